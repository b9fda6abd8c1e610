#pragma once
// The engine console: every line the game writes goes here. The headless report and the
// crash reporter read the lines back; listeners can mirror them elsewhere.
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Console {
 public:
  static void Log(const std::string& line);
  static void Warn(const std::string& line);
  static void Error(const std::string& line);
  static const std::vector<std::string>& Lines();
  static void Clear();
  static void SetEcho(bool echo);  // also print to stderr
  static void AddListener(std::function<void(const std::string&)> fn);
  static void ClearListeners();
};

}  // namespace eng
