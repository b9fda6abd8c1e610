/*
 * Every console call ends in Write, which stores the line, echoes it if asked, then calls the
 * listeners in the order they were added.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace eng {
namespace {
struct ConsoleState {
  std::vector<std::string> lines;
  std::vector<std::function<void(const std::string&)>> listeners;
  bool echo = false;
};
ConsoleState& State() {
  static ConsoleState s;
  return s;
}
constexpr size_t kMaxLines = 5000;

void Write(const std::string& line) {
  auto& s = State();
  if (s.lines.size() >= kMaxLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxLines / 2);
  s.lines.push_back(line);
  if (s.echo) std::fprintf(stderr, "%s\n", line.c_str());
  // The line is already stored, so a listener finds it last in Lines().
  for (auto& fn : s.listeners) fn(line);
}
}  // namespace

void Console::Log(const std::string& line) { Write(line); }
void Console::Warn(const std::string& line) { Write("warning: " + line); }
void Console::Error(const std::string& line) { Write("error: " + line); }
const std::vector<std::string>& Console::Lines() { return State().lines; }
void Console::Clear() { State().lines.clear(); }
void Console::SetEcho(bool echo) { State().echo = echo; }
void Console::AddListener(std::function<void(const std::string&)> fn) {
  State().listeners.push_back(std::move(fn));
}
void Console::ClearListeners() { State().listeners.clear(); }

}  // namespace eng
