#pragma once

#include <stdlib.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/io/Log.h"

namespace eng::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrolo-io-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Collects console lines while alive, so a test can check what the player's console would show:
// problems and the lines that only say what happened alike.
class LogCapture {
 public:
  LogCapture() : previous_(GetLogSink()), previousInfo_(GetInfoSink()) {
    {
      std::lock_guard lock(Mutex());
      Lines().clear();
    }
    SetLogSink(&Collect);
    SetInfoSink(&Collect);
  }
  ~LogCapture() {
    SetLogSink(previous_);
    SetInfoSink(previousInfo_);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> Taken() const {
    std::lock_guard lock(Mutex());
    return Lines();
  }
  bool Contains(const std::string& part) const {
    for (const std::string& line : Taken()) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

 private:
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static void Collect(const std::string& line) {
    std::lock_guard lock(Mutex());
    Lines().push_back(line);
  }
  LogSink previous_;
  LogSink previousInfo_;
};

}  // namespace eng::testing
