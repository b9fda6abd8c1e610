#pragma once
// Runs the built program with arguments and collects its exit code and output (both streams).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace test {

struct Outcome {
  int code;
  std::string out;
};

// A shell command line, both streams collected.
inline Outcome Run(const std::string& command) {
  std::string cmd = command + " 2>&1";
  Outcome r{0, ""};
  FILE* p = popen(cmd.c_str(), "r");
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) r.out += buf;
  int status = p ? pclose(p) : -1;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline Outcome Tavrolo(const std::string& args) {
  return Run(std::string(TAVROLO_BINARY) + " " + args);
}

// A headless run's report: the JSON object the program prints, found among the console lines
// around it. The run must end with 0 and the report must parse (failures name the output).
inline nlohmann::json HeadlessReport(const std::string& args) {
  auto [code, out] = Tavrolo("--headless " + args);
  EXPECT_EQ(code, 0) << out;
  size_t from = std::min(out.find("{\n"), out.size()), to = out.rfind("\n}");
  auto report = nlohmann::json::parse(
      out.substr(from, to == std::string::npos || to < from ? 0 : to + 2 - from), nullptr, false);
  EXPECT_FALSE(report.is_discarded()) << out;
  return report;
}

}  // namespace test
