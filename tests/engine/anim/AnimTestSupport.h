#pragma once
// Small components the animation tests animate and call.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Tintable.h"
#include "engine/data/Registry.h"

namespace animtest {

// Something drawn in a colour, as sprites and interface images are.
class Tint : public eng::Component, public eng::Tintable {
 public:
  eng::Color color{1, 1, 1, 1};
  eng::Color GetColor() const override { return color; }
  void SetColor(eng::Color c) override { color = c; }
};

// Counts the operations clip events call on it.
class Receiver : public eng::Component {
 public:
  int fadeCompleted = 0;
  std::vector<int> hits;
  void OnFadeCompleted() { ++fadeCompleted; }
  void Hit(int n) { hits.push_back(n); }
};

inline void RegisterTypes() {
  auto& r = eng::Registry::Get();
  r.Type<Tint>("AnimTestTint");
  r.Type<Receiver>("AnimTestReceiver")
      .op("OnFadeCompleted", &Receiver::OnFadeCompleted)
      .op("Hit", &Receiver::Hit);
}

// A content folder of its own, for controller files written by a test.
class TempContent {
 public:
  TempContent() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrolo-anim-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(root_ / "anim");
  }
  ~TempContent() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  const std::filesystem::path& root() const { return root_; }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(root_ / "anim" / name) << text;
  }

 private:
  std::filesystem::path root_;
};

}  // namespace animtest
