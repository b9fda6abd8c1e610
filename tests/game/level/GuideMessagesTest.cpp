// The guide's task rules: which message a request shows, when tasks complete and what follows,
// vehicles a task needs, petrol texts, and scripts whose links are broken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/data/Host.h"
#include "engine/data/SceneLoader.h"
#include "game/core/Services.h"
#include "game/level/SnackbarMessages.h"
#include "game/machines/CarInputManager.h"
#include "platform/analytics/FakeAnalytics.h"

namespace {

// Three vehicles (a Truck, a DumpTruck, an Excavator), the guide's label, panel, face and
// bubble, and the guide with the given tasks.
std::string GuideScene(const std::string& tasks, const std::string& guideFields = "") {
  // Each vehicle's text ends in a comma because the fixed objects follow it directly in the array.
  // The list entries take theirs in front, except the first, because nothing follows them.
  std::string cars, list;
  const char* kinds[] = {"Truck", "DumpTruck", "Excavator"};
  for (int i = 0; i < 3; ++i) {
    std::string n = std::to_string(i);
    cars += R"({"id": "car)" + n + R"(", "name": "Car)" + n +
            R"(", "components": [{"type": "MachineController", "vehicleName": ")" + kinds[i] +
            R"("}]},)";
    list += std::string(i ? "," : "") + R"({"carObject": "#car)" + n + R"("})";
  }
  // `guideFields` is pasted straight after the last guide member, so it must be empty or begin
  // with a comma. `tasks` has to be a whole JSON array.
  return R"({"objects": [)" + cars + R"(
    {"name": "Cars", "components": [{"type": "CarInputManager", "cars": [)" +
         list + R"(]}]},
    {"id": "label", "name": "Label", "components": [{"type": "UIRect"}, {"type": "Label"}]},
    {"id": "panel", "name": "Panel"}, {"id": "face", "name": "Face", "active": false},
    {"id": "bubble", "name": "Bubble", "active": false},
    {"name": "Guide", "components": [{"type": "SnackbarMessages", "textMeshPro": "#label",
      "snackbarPanel": "#panel", "pimFace": "#face", "pimDream": "#bubble")" +
         guideFields + R"(, "tasks": )" + tasks + "}]}]}";
}

// A task of n messages "<name>0" ... "<name>n-1", each may repeat unless once is set.
std::string TaskOf(const std::string& name, int n, const std::string& fields = "",
                   bool once = false) {
  // TaskOf("a", 2) gives messages "a0" and "a1", both with multipleShow true. `fields` lands
  // behind the closing bracket of the messages, so it too must be empty or start with a comma.
  std::string msgs;
  for (int i = 0; i < n; ++i)
    msgs += std::string(i ? "," : "") + R"({"msg": ")" + name + std::to_string(i) +
            R"(", "multipleShow": )" + (once ? "false" : "true") + "}";
  return R"({"messages": [)" + msgs + "]" + fields + "}";
}

// A world with one guide scene and an analytics double. The report and the console are shared by
// the whole run, so both are emptied before each test; otherwise a text or warning left by an
// earlier test could satisfy a check.
struct Guide : ::testing::Test {
  void SetUp() override {
    Services::analytics(&analytics);
    eng::Report::Clear();
    eng::Console::Clear();
  }
  // The double dies with the fixture, so the global pointer to it is cleared first.
  void TearDown() override { Services::analytics(nullptr); }
  // Loads the scene and steps once so the guide starts and shows its first hint, then picks up the
  // instances. The scene is named S1L1, which is the name the analytics test expects in its event
  // ids.
  void Load(const std::string& tasks, const std::string& guideFields = "") {
    ASSERT_TRUE(host.LoadText(GuideScene(tasks, guideFields), "S1L1")) << host.errors()[0];
    host.Step(1);
    guide = SnackbarMessages::Instance;
    cars = CarInputManager::Instance;
    ASSERT_NE(guide, nullptr);
  }
  // Counts an object as shown when Find returns it, which rests on Find passing over objects that
  // are switched off, as Face and Bubble are in the scene text.
  bool Shown(const char* name) { return host.world().Find(name) != nullptr; }
  bool Warned(const std::string& part) {
    for (auto& l : eng::Console::Lines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  eng::Host host;
  plat::FakeAnalytics analytics;
  SnackbarMessages* guide = nullptr;
  CarInputManager* cars = nullptr;
};

TEST_F(Guide, TheFirstHintShowsAtStartAndTheLastMessageCompletesTheTask) {
  // With three messages the last index is 2, so asking for message 1 only changes the hint, while
  // asking for message 2 completes the task.
  Load("[" + TaskOf("a", 3, R"(, "showLastMsgOnCompleted": true)") + "]");
  EXPECT_EQ(guide->Text(), "a0");
  EXPECT_TRUE(guide->isVisible);
  EXPECT_TRUE(Shown("Face") && Shown("Bubble") && Shown("Panel"));
  guide->ShowTaskMessage(0, 1);
  EXPECT_EQ(guide->Text(), "a1");
  guide->Hide();
  EXPECT_FALSE(Shown("Face") || Shown("Bubble") || Shown("Panel"));
  guide->ShowTaskMessage(0, 2);  // completes: the text changes, the guide stays off screen
  EXPECT_EQ(guide->Text(), "a2");
  EXPECT_FALSE(guide->isVisible);
  EXPECT_TRUE(guide->tasks[0].isTaskCompleted);
  // Show after Hide brings the whole guide back, panel included.
  guide->Show();
  EXPECT_TRUE(Shown("Face") && Shown("Bubble") && Shown("Panel"));
}

TEST_F(Guide, AnOpenPrerequisiteSendsThePlayerBackToItsCurrentHint) {
  // Task b names no requiredTaskIndex and is held back by task 0. While that is open, a request
  // for b shows the message a had reached, "a1", and leaves a as the current task.
  Load("[" + TaskOf("a", 3) + "," + TaskOf("b", 2, R"(, "isAnyTaskReqBeforeIt": true)") + "]");
  guide->ShowTaskMessage(0, 1);
  guide->ShowTaskMessage(1, 0);
  EXPECT_EQ(guide->Text(), "a1");
  EXPECT_EQ(guide->CurrentTaskIndex(), 0);
  guide->ShowTaskMessage(0, 2);  // task 0 done (None: nothing follows)
  guide->ShowTaskMessage(1, 0);
  EXPECT_EQ(guide->Text(), "b0");
}

TEST_F(Guide, CompletingMovesOnByIndexOrToTheFirstOpenTaskInTheSameCall) {
  // Tasks a to d have indices 0 to 3 and two messages each, so message 1 completes a task.
  // Completing a jumps by index to d and shows "d0" before the call returns.
  Load("[" + TaskOf("a", 2, R"(, "onCompetition": "Index", "afterCompletionIndex": 3)") + "," +
       TaskOf("b", 2) + "," + TaskOf("c", 2, R"(, "onCompetition": "Any")") + "," + TaskOf("d", 2) +
       "]");
  guide->ShowTaskMessage(0, 1);
  EXPECT_EQ(guide->Text(), "d0");
  EXPECT_EQ(guide->CurrentTaskIndex(), 3);
  guide->ShowTaskMessage(2, 5);  // beyond the last message also completes; Any -> task 1
  EXPECT_EQ(guide->Text(), "b0");
  // Tasks 1 and 3 are both still open here, d having shown just its first message, so Any picks
  // the lowest open index and not the one the guide was on.
  EXPECT_EQ(guide->CurrentTaskIndex(), 1);
}

TEST_F(Guide, ATaskNeedingAnotherVehicleSaysWhichAndItsHintReturnsOnTheRightOne) {
  // The hint may not repeat: coming back to the right vehicle still shows it.
  Load("[" + TaskOf("a", 1) + "," +
           TaskOf("lift", 2, R"(, "isRequiredVehicle": true, "requiredVehicleIndex": 2)", true) +
           "]",
       "");
  // Vehicle 0 is being driven, so the notice appears in place of the hint. The task still becomes
  // the current one, which is why a later switch of vehicle can bring its hint up without another
  // request.
  guide->ShowTaskMessage(1, 0);
  EXPECT_EQ(guide->Text(), "You need Excavator To complete current task.");
  // Stepping back from vehicle 0 wraps round to the last one, 2, and stepping on from 2 wraps to
  // 0.
  cars->ControlPreMachine();  // to vehicle 2
  EXPECT_EQ(guide->Text(), "lift0");
  cars->ControlNextMachine();  // to 0
  EXPECT_EQ(guide->Text(), "You need Excavator To complete current task.");
  cars->ControlPreMachine();
  EXPECT_EQ(guide->Text(), "lift0");
}

TEST_F(Guide, TheLongerTextsExplainTheControls) {
  Load("[" + TaskOf("lift", 2, R"(, "isRequiredVehicle": true, "requiredVehicleIndex": 1)") + "]",
       R"(, "guidelineMessages": true)");
  // No request is needed: task 0 wants vehicle 1 while vehicle 0 is driven, so the notice is
  // already up after the first frame. The kind "DumpTruck" is written for the player as "Dump
  // truck".
  EXPECT_EQ(guide->Text(),
            "Press Right/Left arrow key to drive next vehicle! You need Dump truck To complete "
            "current task.");
  guide->PetrolLow();
  EXPECT_EQ(guide->Text(), "Ohh! Petrol tank is empty! Please click on vehicle & fill petrol.");
}

TEST_F(Guide, AMessageThatMayNotRepeatIsRefusedButARefuelBringsTheHintBack) {
  Load("[" + TaskOf("a", 3, "", true) + "]");
  guide->ShowTaskMessage(0, 1);
  // The refused request leaves the label alone but still makes message 0 the current one. That is
  // why the refuel below returns to "a0" and not to "a1", the last hint on the label.
  guide->ShowTaskMessage(0, 0);  // shown once already: refused, the label keeps "a1"
  EXPECT_EQ(guide->Text(), "a1");
  guide->PetrolLow();
  EXPECT_EQ(guide->Text(), "Ohh! Petrol tank is empty! Please fill petrol.");
  guide->PetrolFill();  // the current hint is message 0, once-only: it comes back anyway
  EXPECT_EQ(guide->Text(), "a0");
  // The report keeps the texts in the order they were put up. The refused request adds none, so
  // there are four entries for five calls and a start.
  auto texts = eng::Report::Data()["guideText"];
  EXPECT_EQ(texts,
            nlohmann::json({"a0", "a1", "Ohh! Petrol tank is empty! Please fill petrol.", "a0"}));
}

// One faulty script and the request that runs into it. `tasks` is a JSON array as text, `task` and
// `message` are the arguments of ShowTaskMessage, and `warning` is a part of the console line
// expected.
struct BrokenCase {
  const char* name;
  std::string tasks;
  int task, message;
  const char* warning;
};

class GuideBrokenScripts : public Guide, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(GuideBrokenScripts, AreIgnoredWithAConsoleLineAndNeverHang) {
  const BrokenCase& c = GetParam();
  // Loaded through code, since the loader refuses these scripts.
  Load("[" + TaskOf("ok", 2) + "]");
  // The guide has started on a good script and shows "ok0"; its tasks are then swapped for the
  // faulty ones, read through the same field table as the record type declares.
  eng::LoadContext ctx;
  guide->tasks.clear();
  std::string before = guide->Text();
  auto doc = nlohmann::json::parse(c.tasks);
  for (auto& t : doc) {
    Task task;
    eng::ReadRecordFields("Task", eng::RecordInfo<Task>::fields, &task, t, ctx);
    guide->tasks.push_back(task);
  }
  // Emptied after the swap, so a matching line can come only from the request below.
  eng::Console::Clear();
  guide->ShowTaskMessage(c.task, c.message);
  EXPECT_TRUE(Warned(c.warning)) << c.name;
  // A script that cannot be followed must leave the label as it was, here "ok0", and not half way
  // through the chain of tasks.
  EXPECT_EQ(guide->Text(), before) << c.name;
}

// Each task waits for the other, so looking for an open prerequisite goes 0, 1, 0 and would go on
// for ever without a check for tasks already visited.
const std::string kLoop =
    "[" + TaskOf("a", 2, R"(, "isAnyTaskReqBeforeIt": true, "requiredTaskIndex": 1)") + "," +
    TaskOf("b", 2, R"(, "isAnyTaskReqBeforeIt": true, "requiredTaskIndex": 0)") + "]";
// Each task has a single message, so showing message 0 completes it. Task 0 hands over to 1, which
// completes and hands back to 0, now done. Neither sets showLastMsgOnCompleted, so completing them
// writes nothing on the label.
const std::string kIndexLoop =
    "[" + TaskOf("a", 1, R"(, "onCompetition": "Index", "afterCompletionIndex": 1)") + "," +
    TaskOf("b", 1, R"(, "onCompetition": "Index", "afterCompletionIndex": 0)") + "]";

// Each case breaks one link. In the Any case the only task completes on its only message, so
// nothing is left to move on to; vehicle 7 is asked for where the level has 0 to 2.
INSTANTIATE_TEST_SUITE_P(
    , GuideBrokenScripts,
    ::testing::Values(
        BrokenCase{"prerequisite cycle", kLoop, 0, 0, "loop"},
        BrokenCase{"index cycle of completed tasks", kIndexLoop, 0, 0, "loop"},
        BrokenCase{"Any with no open task",
                   "[" + TaskOf("a", 1, R"(, "onCompetition": "Any")") + "]", 0, 0,
                   "no task is left open"},
        BrokenCase{"task out of range", "[" + TaskOf("a", 2) + "]", 4, 0, "task 4 asked for"},
        BrokenCase{"negative task", "[" + TaskOf("a", 2) + "]", -1, 0, "task -1 asked for"},
        BrokenCase{"negative message", "[" + TaskOf("a", 2) + "]", 0, -1, "message -1"},
        BrokenCase{"no messages", R"([{"messages": []}])", 0, 0, "no messages"},
        BrokenCase{
            "missing vehicle",
            "[" + TaskOf("a", 2, R"(, "isRequiredVehicle": true, "requiredVehicleIndex": 7)") + "]",
            0, 0, "does not have"},
        BrokenCase{
            "after-completion index out of range",
            "[" + TaskOf("a", 1, R"(, "onCompetition": "Index", "afterCompletionIndex": 9)") + "]",
            0, 0, "task 9 asked for"}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "no messages"
      // becomes "no_messages". Names must stay different after that change. The cast is needed
      // because isalnum is undefined for negative char values.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(GuideScriptCheck, NamesEveryBrokenLinkOfAScript) {
  // Four tasks with one fault each: task 0 requires itself, task 1 moves on to 5 where the last
  // index is 3, task 2 wants vehicle 3 of a level with three, and task 3 has no messages.
  std::string text =
      "[" + TaskOf("a", 1, R"(, "isAnyTaskReqBeforeIt": true, "requiredTaskIndex": 0)") + "," +
      TaskOf("b", 1, R"(, "onCompetition": "Index", "afterCompletionIndex": 5)") + "," +
      TaskOf("c", 1, R"(, "isRequiredVehicle": true, "requiredVehicleIndex": 3)") +
      R"(, {"messages": []}])";
  std::vector<Task> tasks;
  eng::LoadContext ctx;
  for (auto& t : nlohmann::json::parse(text)) {
    Task task;
    eng::ReadRecordFields("Task", eng::RecordInfo<Task>::fields, &task, t, ctx);
    tasks.push_back(task);
  }
  // The second argument is the number of vehicles, so with 3 the valid indices are 0 to 2.
  auto problems = SnackbarMessages::ScriptProblems(tasks, 3);
  std::string all;
  for (auto& p : problems) all += p + "\n";
  EXPECT_NE(all.find("task 0: its prerequisites form a cycle"), std::string::npos) << all;
  EXPECT_NE(all.find("task 1: afterCompletionIndex 5"), std::string::npos) << all;
  EXPECT_NE(all.find("task 2: requiredVehicleIndex 3"), std::string::npos) << all;
  EXPECT_NE(all.find("task 3: needs at least one message"), std::string::npos) << all;
  // The exact count matters as much as the texts: it shows that the sound links of these tasks are
  // not reported as well.
  EXPECT_EQ(problems.size(), 4u) << all;
  EXPECT_TRUE(SnackbarMessages::ScriptProblems({}, 0).empty());
}

TEST(GuideScriptCheck, TheCheckerComparesVehicleIndicesWithTheLevelsList) {
  // The checker reads a file, so the scene is written to a directory of its own; the process id
  // keeps test programs running side by side apart.
  auto dir = std::filesystem::temp_directory_path() /
             ("tavrolo-guide-check-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto file = dir / "level.json";
  // The stream is a temporary that closes at the end of this statement, so the whole text is on
  // disk before Check opens the file.
  std::ofstream(file) << GuideScene(
      "[" + TaskOf("a", 2, R"(, "isRequiredVehicle": true, "requiredVehicleIndex": 3)") + "]");
  auto errors = eng::SceneLoader::Get().Check(file);
  // Removed before the assertions, so a failure does not leave the directory behind.
  std::filesystem::remove_all(dir);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("requiredVehicleIndex 3 is not one of the level's 3 vehicles"),
            std::string::npos)
      << errors[0];
}

TEST_F(Guide, TutorialStepsAndViewsGoToAnalyticsUnderTheScenesName) {
  Load("[" + TaskOf("a", 2) + "]");
  // The step events are not part of the guide scene, so the component is added by hand and given a
  // frame to start.
  auto* steps = host.world().CreateObject("Steps")->AddComponent<LevelStepEvents>();
  host.Step(1);
  steps->StepOneCompleted();
  steps->StepFiveCompleted();
  guide->GAViewSnackBarMessage();
  auto events = analytics.EventsOf<plat::DesignEvent>();
  // Exactly three: the first hint, put up when the scene started, sends no design event by itself.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].eventId, "S1L1:Step1");
  EXPECT_EQ(events[1].eventId, "S1L1:Step5");
  // The scene's name comes last in a message view but first in a step event, so the two kinds of
  // id are built in opposite order.
  EXPECT_EQ(events[2].eventId, "PimMsg:S1L1");
}

}  // namespace
