#pragma once
// A component that writes every callback it receives to one shared log, for order tests.
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace test {

std::vector<std::string>& CallLog();

class Recorder : public eng::Component {
 public:
  std::string label = "?";
  std::string destroyOnUpdate;  // name of an object to destroy during this one's Update
  std::string spawnOnUpdate;    // template to copy during Update (once)
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override;
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  void Log(const std::string& what) { CallLog().push_back(label + "." + what); }
  int updates = 0;
};

void RegisterTestTypes();

}  // namespace test
