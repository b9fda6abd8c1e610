#pragma once
#include "engine/core/Component.h"

// The guide's task messages of a level. The vehicle switch tells it which vehicle is now
// driven; the messages themselves come with the task-guidance rules.
class SnackbarMessages : public eng::Component {
 public:
  static inline SnackbarMessages* Instance = nullptr;
  SnackbarMessages() { Instance = this; }
  ~SnackbarMessages() override {
    if (Instance == this) Instance = nullptr;
  }
  virtual void MachineChanged(int machineIndex) { lastMachineIndex = machineIndex; }
  int lastMachineIndex = -1;
};
