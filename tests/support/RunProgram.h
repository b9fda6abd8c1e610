#pragma once
// Runs the built program with arguments and collects its exit code and output (both streams).
#include <sys/wait.h>

#include <cstdio>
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

}  // namespace test
