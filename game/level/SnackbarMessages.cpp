/*
 * Turns requests for a task's message into label text, following prerequisites, completion links
 * and vehicle needs until one hint, or none, is left to show. ShowTaskMessage, RecoverMessage and
 * MachineChanged lead into Resolve, which updates the task list in place, sets the text and then
 * calls Show. The current task index and each task's current message are the shared state that
 * lets a hint come back after a petrol or vehicle message has replaced it. ScriptProblems checks
 * the same links without running them, and LevelStepEvents separately sends tutorial steps to
 * analytics.
 */
#include "game/level/SnackbarMessages.h"

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/core/World.h"
#include "game/core/Services.h"
#include "game/level/MenuManager.h"
#include "game/machines/CarInputManager.h"
#include "game/machines/MachineController.h"
#include "game/ui/Terms.h"
#include "platform/analytics/Analytics.h"

namespace {

void Warn(const std::string& line) { eng::Console::Warn("guide: " + line); }

void SetActive(const eng::Handle<eng::Object>& object, bool active) {
  if (eng::Object* o = object.get()) o->SetActive(active);
}

}  // namespace

// Clears the shared pointer only while it still points here, so destroying an older guide does not
// unset a newer one.
SnackbarMessages::~SnackbarMessages() {
  if (Instance == this) Instance = nullptr;
}

void SnackbarMessages::Awake() { Instance = this; }

void SnackbarMessages::Start() {
  _carInputManager = CarInputManager::Instance;
  _menuManager = MenuManager::Instance;
  if (tasks.empty()) return;  // a level without guidance
  ShowTaskMessage(0, 0);
}

// The handle taken in Start can be empty or outlive its target, so the current instance is the
// fallback; the result may still be null.
CarInputManager* SnackbarMessages::Cars() const {
  if (CarInputManager* cars = _carInputManager.get()) return cars;
  return CarInputManager::Instance;
}

int SnackbarMessages::GetCurrentVehicleIndex() const {
  CarInputManager* cars = Cars();
  return cars ? cars->currentMachineIndex : 0;
}

bool SnackbarMessages::IsTaskCompleted(const Task& task, int taskMessageIndex) {
  // The cast keeps the subtraction signed. With three messages, index 2 or more completes the task
  // and index 1 does not; a task with one message completes on index 0.
  return taskMessageIndex >= int(task.messages.size()) - 1 || task.isTaskCompleted;
}

std::string SnackbarMessages::Text() const {
  eng::Label* label = textMeshPro.get();
  return label ? label->text : std::string();
}

// SetText and Show both call this for the same request; comparing with the last reported text
// keeps that to one entry.
void SnackbarMessages::NoteShown() {
  std::string text = Text();
  if (text.empty() || text == _lastReported) return;
  _lastReported = text;
  eng::Report::Append("guideText", text);
  eng::Console::Log("guide: " + text);
}

void SnackbarMessages::SetText(const std::string& text) {
  if (eng::Label* label = textMeshPro.get()) label->SetText(text);
  if (isVisible) NoteShown();
}

bool SnackbarMessages::PassesDisplayRule(Message& message, bool recovering) {
  // Recovering overrides the shown-once mark but still sets it below, so an ordinary request stays
  // blocked afterwards.
  if (message.isShownOnce && !message.multipleShow && !recovering) return false;
  if (!message.multipleShow) message.isShownOnce = true;
  return true;
}

void SnackbarMessages::ShowTaskMessage(int taskIndex, int messageIndex) {
  // Runs before the report so that the entry holds the resulting state; an ignored request is
  // recorded too. Recovery calls Resolve directly and adds no entry.
  Resolve(taskIndex, messageIndex, false);
  // What each request asked for and where the task rules left the guide, so a run shows a
  // prerequisite sending the player back.
  int current = -1;
  if (_currentTaskIndex >= 0 && _currentTaskIndex < int(tasks.size()))
    current = tasks[_currentTaskIndex].currentShownTaskMessage;
  eng::Report::Append("guideRequests", {{"asked", {taskIndex, messageIndex}},
                                        {"current", {_currentTaskIndex, current}}});
}

// Each pass applies the rules to one task and either returns or replaces t and m and loops, so a
// task reached through a link is checked as strictly as the one asked for.
void SnackbarMessages::Resolve(int t, int m, bool recovering) {
  const int count = int(tasks.size());
  // Every legal resolution visits each task at most twice (once blocked, once completing);
  // more hops than that can only be a loop in the script's links.
  const int hopLimit = 2 * count + 1;
  for (int hops = 0;; ++hops) {
    if (t < 0 || t >= count) {
      Warn("task " + std::to_string(t) + " asked for, but the level has " + std::to_string(count) +
           " task(s); ignored");
      return;
    }
    if (hops > hopLimit) {
      Warn("the task links loop (stopped at task " + std::to_string(t) + "); ignored");
      return;
    }
    Task& task = tasks[t];
    if (task.messages.empty()) {
      Warn("task " + std::to_string(t) + " has no messages; ignored");
      return;
    }
    if (task.isAnyTaskReqBeforeIt) {
      int r = task.requiredTaskIndex;
      if (r < 0 || r >= count) {
        Warn("task " + std::to_string(t) + " needs task " + std::to_string(r) +
             ", which does not exist; ignored");
        return;
      }
      // If task 2 needs open task 1, whose current message is 1, a request for (2, 0) becomes (1,
      // 1). The next pass then checks task 1's own prerequisite.
      if (!tasks[r].isTaskCompleted) {
        t = r;
        m = tasks[r].currentShownTaskMessage;
        continue;
      }
    }
    // Completion leaves the current task index alone; it changes only when a pass reaches an
    // unfinished task below.
    if (IsTaskCompleted(task, m)) {
      task.isTaskCompleted = true;
      if (task.showLastMsgOnCompleted) {
        object()->SetActive(true);
        // A completion message already marked as shown and not repeatable ends the request here,
        // so onCompetition is not followed again.
        if (!PassesDisplayRule(task.messages.back(), false)) return;
        SetText(task.messages.back().msg);
      }
      switch (task.onCompetition) {
        case NextTaskStates::None:
          return;
        case NextTaskStates::Index:
          t = task.afterCompletionIndex;
          m = 0;
          continue;
        case NextTaskStates::Any: {
          int open = -1;
          for (int i = 0; i < count && open < 0; ++i)
            if (!tasks[i].isTaskCompleted) open = i;
          if (open < 0) {
            Warn("task " + std::to_string(t) + " is done and no task is left open");
            return;
          }
          t = open;
          m = 0;
          continue;
        }
      }
      return;
    }
    // Only the lower bound needs a test: the completion branch has already taken every index from
    // the last message upwards, so messages[m] is in range below.
    if (m < 0) {
      Warn("message " + std::to_string(m) + " of task " + std::to_string(t) +
           " asked for; ignored");
      return;
    }
    // Recorded before the vehicle test, so that MachineChanged can find this task and bring back
    // its hint once the needed vehicle is driven.
    _currentTaskIndex = t;
    task.currentShownTaskMessage = m;
    if (task.isRequiredVehicle) {
      CarInputManager* cars = Cars();
      int v = task.requiredVehicleIndex;
      MachineController* needed =
          cars && v >= 0 && v < int(cars->cars.size()) ? cars->cars[v].carObject.get() : nullptr;
      if (!needed) {
        Warn("task " + std::to_string(t) + " needs vehicle " + std::to_string(v) +
             ", which the level does not have; ignored");
        return;
      }
      // Stored before the message is built, because ShowMessageVehicleIsChanged takes the
      // vehicle's name from this handle.
      _requiredMachineController = needed;
      if (v != GetCurrentVehicleIndex()) {
        ShowMessageVehicleIsChanged();
        return;
      }
    }
    if (PassesDisplayRule(task.messages[m], recovering)) {
      SetText(task.messages[m].msg);
      Show();
    }
    return;
  }
}

void SnackbarMessages::Show() {
  MenuManager* menu = _menuManager.get();
  if (!menu) menu = MenuManager::Instance;
  // Returns with isVisible unchanged, so text set while the play panel is down is not reported as
  // seen. Without a menu manager the guide shows anyway.
  if (menu && !menu->IsPlayPanelActive()) return;
  if (!isVisible) SetActive(pimDream, true);
  isVisible = true;
  SetActive(pimFace, true);
  // Hide takes the panel away too; showing again must bring all of him back.
  SetActive(snackbarPanel, true);
  NoteShown();
}

void SnackbarMessages::Hide() {
  isVisible = false;
  SetActive(pimFace, false);
  SetActive(pimDream, false);
  SetActive(snackbarPanel, false);
}

// Replaces only the label; the current task and message stay as they were, which is what
// PetrolFill relies on to restore the hint.
void SnackbarMessages::PetrolLow() {
  SetText(guidelineMessages ? PetrolEmptyGuided : PetrolEmpty);
  Show();
}

void SnackbarMessages::PetrolFill() { RecoverMessage(); }

void SnackbarMessages::RecoverMessage() {
  // The index starts at 0 even in a level without tasks, so it must be checked before use.
  if (_currentTaskIndex < 0 || _currentTaskIndex >= int(tasks.size())) return;
  Resolve(_currentTaskIndex, tasks[_currentTaskIndex].currentShownTaskMessage, true);
}

void SnackbarMessages::MachineChanged(int currentIndex) {
  if (_currentTaskIndex < 0 || _currentTaskIndex >= int(tasks.size())) return;
  const Task& task = tasks[_currentTaskIndex];
  if (!task.isRequiredVehicle) return;
  if (currentIndex == task.requiredVehicleIndex)
    RecoverMessage();
  else
    ShowMessageVehicleIsChanged();
}

void SnackbarMessages::ShowMessageVehicleIsChanged() {
  MachineController* needed = _requiredMachineController.get();
  // MachineChanged can arrive with no live vehicle in the handle; it is then looked up from the
  // current task's index and kept.
  if (!needed) {
    if (_currentTaskIndex >= 0 && _currentTaskIndex < int(tasks.size()))
      if (CarInputManager* cars = Cars()) {
        int v = tasks[_currentTaskIndex].requiredVehicleIndex;
        if (v >= 0 && v < int(cars->cars.size())) needed = cars->cars[v].carObject.get();
      }
    if (!needed) {
      Warn("the vehicle the task needs is missing");
      return;
    }
    _requiredMachineController = needed;
  }
  SetText(TermFormat(guidelineMessages ? NeedVehicleGuidedText : NeedVehicleText,
                     {Term(DisplayName(needed->vehicleName))}));
  Show();
}

void SnackbarMessages::GAViewSnackBarMessage() {
  Services::analytics()->Design("PimMsg:" + eng::World::Current().activeScene().name);
}

// With an unknown vehicle count (-1), only negative vehicle indices are reported.
std::vector<std::string> SnackbarMessages::ScriptProblems(const std::vector<Task>& tasks,
                                                          int vehicles) {
  std::vector<std::string> out;
  const int n = int(tasks.size());
  auto in = [n](int i) { return i >= 0 && i < n; };
  for (int i = 0; i < n; ++i) {
    const Task& t = tasks[i];
    std::string at = "task " + std::to_string(i) + ": ";
    if (t.messages.empty()) out.push_back(at + "needs at least one message");
    if (t.isAnyTaskReqBeforeIt && !in(t.requiredTaskIndex))
      out.push_back(at + "requiredTaskIndex " + std::to_string(t.requiredTaskIndex) +
                    " is not a task");
    if (t.onCompetition == NextTaskStates::Index && !in(t.afterCompletionIndex))
      out.push_back(at + "afterCompletionIndex " + std::to_string(t.afterCompletionIndex) +
                    " is not a task");
    if (t.isRequiredVehicle &&
        (t.requiredVehicleIndex < 0 || (vehicles >= 0 && t.requiredVehicleIndex >= vehicles)))
      out.push_back(at + "requiredVehicleIndex " + std::to_string(t.requiredVehicleIndex) +
                    " is not one of the level's " +
                    (vehicles >= 0 ? std::to_string(vehicles) + " " : std::string()) + "vehicles");
  }
  // Prerequisite chains must end at a task without one.
  for (int i = 0; i < n; ++i) {
    int at = i;
    // The walk ends at a bad index, at a task without a prerequisite, or after n + 1 steps. The
    // step limit matters when task 0 leads to task 1 and task 1 needs itself: the walk from 0
    // never returns to 0, and the cycle is reported for task 1 alone.
    for (int steps = 0; steps <= n && in(at) && tasks[at].isAnyTaskReqBeforeIt; ++steps) {
      at = tasks[at].requiredTaskIndex;
      if (at == i) {
        out.push_back("task " + std::to_string(i) + ": its prerequisites form a cycle");
        break;
      }
    }
  }
  return out;
}

// The scene name is cached here and prefixes each step event, so Start has to run before a step is
// sent.
void LevelStepEvents::Start() { _sceneName = eng::World::Current().activeScene().name; }

void LevelStepEvents::Send(int step) {
  Services::analytics()->Design(_sceneName + ":Step" + std::to_string(step));
}
