#pragma once
#include "engine/core/Component.h"

// The guide's task messages of a level. The vehicle switch tells it which vehicle is now
// driven; the messages themselves come with the task-guidance rules. Level flow hides the
// guide when the play panel goes away and shows him again when it returns.
class SnackbarMessages : public eng::Component {
 public:
  static inline SnackbarMessages* Instance = nullptr;
  SnackbarMessages() { Instance = this; }
  ~SnackbarMessages() override {
    if (Instance == this) Instance = nullptr;
  }
  // Asks for message messageIndex of task taskIndex; the task rules come with the guide.
  virtual void ShowTaskMessage(int taskIndex, int messageIndex) {
    lastTaskIndex = taskIndex;
    lastMessageIndex = messageIndex;
  }
  int lastTaskIndex = -1, lastMessageIndex = -1;
  virtual void MachineChanged(int machineIndex) { lastMachineIndex = machineIndex; }
  int lastMachineIndex = -1;

  // The guide and his message are on screen.
  bool isVisible = false;
  // Puts the guide on screen, but only while the play panel is up.
  virtual void Show();
  virtual void Hide() { isVisible = false; }
};
