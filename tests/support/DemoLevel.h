#pragma once
// Demonstration scenes that keep an early layout of the first levels (a truck, a fork lift and a
// crane on one road; a truck on a long drive with a short tank), loaded in a level's place: the
// build index and name decide the level's season, number, unlock and next scene, as a shipped
// level's would. Tests of level flow use them so that new level designs never move their ground.
#include <string>

#include "engine/core/World.h"
#include "engine/data/Host.h"

namespace demolevel {

constexpr const char* kDrive = "scenes/demo-drive.json";  // truck, fork lift, crane; exit left
constexpr const char* kRefuel =
    "scenes/demo-refuel.json";  // fork lift, truck; exit right; next S2L1

// The demo `file` played as the scene with this build index and name.
inline bool Load(eng::Host& host, const std::string& file, int buildIndex = 1,
                 const std::string& name = "S1L1") {
  return host.LoadScene({buildIndex, name, file});
}

}  // namespace demolevel
