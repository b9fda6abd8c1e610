#pragma once
// World-wide physics settings: gravity, solver iterations, the named layers and which pairs of
// layers collide. Read from content/settings/physics.json:
//   {"gravity": [0, -9.81], "velocityIterations": 8, "positionIterations": 3,
//    "layers": ["Default", "Ground", ...],
//    "ignore": [["UI", "*"], ["Trigger", "Trigger"]]}     pairs that never touch; "*" is any layer
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

struct PhysicsSettings {
  static constexpr int kMaxLayers = 32;  // one bit each in a collision mask

  Vec2 gravity{0, -9.81f};
  int velocityIterations = 8;
  int positionIterations = 3;
  std::vector<std::string> layers{"Default"};
  std::vector<uint32_t> collides{~0u};  // per layer: bit j set when it meets layer j

  // Every layer meets every other.
  static PhysicsSettings AllCollide(std::vector<std::string> layerNames);

  bool Collide(int a, int b) const {
    if (a < 0 || b < 0 || a >= int(collides.size()) || b >= int(collides.size())) return true;
    return (collides[a] >> b) & 1u;
  }
  void SetCollide(int a, int b, bool collide);

  // Replaces these settings with the document's; on error leaves them as they were.
  bool Parse(const nlohmann::json& doc, const std::string& label, std::string& error);
  bool LoadFile(const std::filesystem::path& file, std::string& error);
};

}  // namespace eng
