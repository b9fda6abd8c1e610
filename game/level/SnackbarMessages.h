#pragma once
// The guide, Pim, and his task messages for one level. The level's guidance script is a list
// of tasks, each an ordered list of messages whose last one is the completion message; trigger
// zones (SnackbarMessageController) and controls ask for a message of a task, and the task's
// rules decide what is shown.
// Rules:
// - A task with a prerequisite sends the player back to the prerequisite's current hint while
//   it is open. Asking for a task's last message (or beyond) completes it; onCompetition then
//   moves on at once (None stops, Index goes to afterCompletionIndex, Any to the first open
//   task). Moving on is bounded: a script whose links loop, or an Any with no open task, stops
//   after one pass over the tasks with a console line, never hangs and never reads index -1.
// - A task bound to a vehicle shows "You need <vehicle> To complete current task." while
//   another vehicle is driven, and its hint again once that vehicle is driven.
// - A message that may not repeat is shown once; RecoverMessage (after a refuel or a switch
//   back to the needed vehicle) re-shows the current hint even so, as the player must see
//   what to do next.
// - Out-of-range task or message indices, a task without messages or a missing vehicle are
//   ignored with a console line (`tavrolo check` reports them in the level data).
// - The guide only appears while the play panel is up; requests meanwhile still set the label.
// - Every text that appears on screen is appended to the run report as "guideText" (a text
//   shown again right after itself counts once), and every request as "guideRequests" with
//   the task and message it asked for and the ones current after it.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Label.h"
#include "game/ui/Terms.h"

class CarInputManager;
class MachineController;
class MenuManager;

// One hint.
struct Message {
  std::string msg;
  bool isShownOnce = false;  // set when shown, for a message that may not repeat
  bool multipleShow = false;
};

// One step of the level's guidance.
struct Task;

class SnackbarMessages : public eng::Component {
 public:
  enum class NextTaskStates { None = 0, Index = 1, Any = 2 };

  static inline SnackbarMessages* Instance = nullptr;
  SnackbarMessages();
  ~SnackbarMessages() override;

  static constexpr const char* PetrolEmptyGuided =
      N_("Ohh! Petrol tank is empty! Please click on vehicle & fill petrol.");
  static constexpr const char* PetrolEmpty = N_("Ohh! Petrol tank is empty! Please fill petrol.");
  static constexpr const char* NeedVehicleGuided =
      "Press Right/Left arrow key to drive next vehicle! You need ";
  static constexpr const char* NeedVehicle = "You need ";
  static constexpr const char* NeedVehicleEnd = " To complete current task.";
  // The whole message with the vehicle's name at {0}: languages order their words their own way.
  static constexpr const char* NeedVehicleGuidedText = N_(
      "Press Right/Left arrow key to drive next vehicle! You need {0} To complete current task.");
  static constexpr const char* NeedVehicleText = N_("You need {0} To complete current task.");

  bool isVisible = false;
  eng::Handle<eng::Label> textMeshPro;
  eng::Handle<eng::Object> snackbarPanel, pimFace, pimDream;
  bool guidelineMessages = false;
  std::vector<Task> tasks;

  void Awake() override;
  void Start() override;

  virtual void ShowTaskMessage(int taskIndex, int messageIndex);
  virtual void Show();
  virtual void Hide();
  void PetrolLow();
  void PetrolFill();
  virtual void MachineChanged(int currentIndex);
  void RecoverMessage();
  void ShowMessageVehicleIsChanged();
  int GetCurrentVehicleIndex() const;
  static bool IsTaskCompleted(const Task& task, int taskMessageIndex);
  void GAViewSnackBarMessage();

  int CurrentTaskIndex() const { return _currentTaskIndex; }
  // What the label says now ("" without one).
  std::string Text() const;
  // The problems of a guidance script given the level's vehicle count (-1: unknown), one line
  // each; empty when it is sound.
  static std::vector<std::string> ScriptProblems(const std::vector<Task>& tasks, int vehicles);

 private:
  void Resolve(int t, int m, bool recovering);
  bool PassesDisplayRule(Message& message, bool recovering);
  void SetText(const std::string& text);
  void NoteShown();
  CarInputManager* Cars() const;

  eng::Handle<CarInputManager> _carInputManager;
  eng::Handle<MenuManager> _menuManager;
  int _currentTaskIndex = 0;
  eng::Handle<MachineController> _requiredMachineController;
  std::string _lastReported;  // the last text put in the report while on screen
  bool _reportedVisible = false;
};

struct Task {
  bool isAnyTaskReqBeforeIt = false;
  int requiredTaskIndex = 0;
  SnackbarMessages::NextTaskStates onCompetition = SnackbarMessages::NextTaskStates::None;
  int afterCompletionIndex = 0;
  bool isRequiredVehicle = false;
  int requiredVehicleIndex = 0;
  bool showLastMsgOnCompleted = false;
  std::vector<Message> messages;
  bool isTaskCompleted = false;
  int currentShownTaskMessage = 0;
};

// Defined once Task is complete: clang builds the member vector's destructor here.
inline SnackbarMessages::SnackbarMessages() { Instance = this; }

// Reports the level's tutorial steps to analytics ("<scene>:Step1" ... ":Step5").
class LevelStepEvents : public eng::Component {
 public:
  void Start() override;
  void StepOneCompleted() { Send(1); }
  void StepTwoCompleted() { Send(2); }
  void StepThreeCompleted() { Send(3); }
  void StepFourCompleted() { Send(4); }
  void StepFiveCompleted() { Send(5); }

 private:
  void Send(int step);
  std::string _sceneName;
};
