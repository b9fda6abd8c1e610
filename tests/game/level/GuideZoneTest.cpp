// Trigger zones of the guide: which bodies fire them, on which event, and how often.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/data/Host.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/level/SnackbarMessageController.h"
#include "game/level/SnackbarMessages.h"

namespace {

using Zone = SnackbarMessageController;

// Stands in for the guide and only notes each (task, message) pair asked for. The base method is
// not called, so no tasks, label or panel are needed.
struct GuideSpy : SnackbarMessages {
  std::vector<std::pair<int, int>> asked;
  void ShowTaskMessage(int t, int m) override { asked.push_back({t, m}); }
};

struct GuideZones : ::testing::Test {
  // A zone at the origin and a body far to its left, weightless so only the test moves it.
  void Load(const std::string& zoneFields, const std::string& bodyTag) {
    // The fixed indices make {2, 1} the pair each firing zone must ask for. `zoneFields` follows
    // them directly and so starts with a comma.
    std::string text = R"({"objects": [
      {"name": "Zone", "components": [{"type": "BoxCollider2D", "size": [2, 2], "isTrigger": true},
        {"type": "SnackbarMessageController", "taskIndex": 2, "messageIndex": 1)" +
                       zoneFields + R"(}]},
      {"name": "Body", "tag": ")" +
                       bodyTag +
                       R"(", "position": [-10, 0, 0], "components": [
        {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "CircleCollider2D", "radius": 0.3}]}]})";
    ASSERT_TRUE(host.LoadText(text)) << host.errors()[0];
    host.Step(1);
    // The scene has no guide of its own; the spy is added once it is loaded and before the body
    // moves.
    spy = host.world().CreateObject("Guide")->AddComponent<GuideSpy>();
    zone = host.world().Find("Zone")->GetComponent<Zone>();
    // The listener holds its own share of the counter, so the count stays valid whichever of the
    // zone and the fixture goes first.
    ran = std::make_shared<int>(0);
    zone->onTrigger.AddListener([r = ran](const eng::Value&) { ++*r; });
  }
  void Enter() { Move(0); }
  void Leave() { Move(-10); }
  // The zone reaches from -1 to 1, so 0 is well inside and -10 well clear. The steps after the
  // jump let physics notice the change and deliver the trigger event.
  void Move(float x) {
    host.world().Find("Body")->position({x, 0, 0});
    host.Step(2);
  }
  eng::Host host;
  GuideSpy* spy = nullptr;
  Zone* zone = nullptr;
  std::shared_ptr<int> ran;
};

using Asked = std::vector<std::pair<int, int>>;

TEST_F(GuideZones, AnEnterZoneAsksOnEveryEntryButRunsItsActionsOnce) {
  // The console is shared between tests, and the lines counted at the end must come from this one.
  eng::Console::Clear();
  Load(R"(, "tags": ["Player", "Machine"])", "Machine");
  Enter();
  Leave();
  Enter();
  EXPECT_EQ(spy->asked, (Asked{{2, 1}, {2, 1}}));
  EXPECT_EQ(*ran, 1);
  int lines = 0;
  for (auto& l : eng::Console::Lines()) lines += l == "Snackbar collider hit tIndex 2 msgIndex 1";
  EXPECT_EQ(lines, 2);
}

TEST_F(GuideZones, AnExitZoneAsksOnLeavingOnlyAndRunsNoActions) {
  Load(R"(, "tags": ["Machine"], "invokeOnSelectedEvent": "TriggerExit")", "Machine");
  Enter();
  EXPECT_TRUE(spy->asked.empty());
  Leave();
  EXPECT_EQ(spy->asked, (Asked{{2, 1}}));
  EXPECT_EQ(*ran, 0);
  // A direct call works only for a zone set to InvokeByUi, so the count stays at 1.
  zone->TriggerMessage();  // not a control's zone
  EXPECT_EQ(spy->asked.size(), 1u);
}

struct TagCase {
  const char* tags;
  const char* bodyTag;
  bool fires;
};

class GuideZoneTags : public GuideZones, public ::testing::WithParamInterface<TagCase> {};

// Matching is by the whole tag and by case: "Machine" does not take "machine", and "Stone" does
// not take "StoneRoller". An empty list matches nothing.
TEST_P(GuideZoneTags, ABodyMatchesOnlyByTheExactName) {
  Load(std::string(R"(, "tags": )") + GetParam().tags, GetParam().bodyTag);
  Enter();
  EXPECT_EQ(spy->asked.size(), GetParam().fires ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(, GuideZoneTags,
                         ::testing::Values(TagCase{R"(["FirstTyre"])", "FirstTyre", true},
                                           TagCase{R"(["stoneCounter"])", "stoneCounter", true},
                                           TagCase{R"(["Machine"])", "machine", false},
                                           TagCase{R"(["Stone"])", "StoneRoller", false},
                                           TagCase{"[]", "Machine", false}));

TEST_F(GuideZones, AControlsZoneAsksOnlyWhenCalled) {
  Load(R"(, "tags": ["Machine"], "invokeOnSelectedEvent": "InvokeByUi")", "Machine");
  // The body enters with a listed tag, yet a zone of this kind ignores trigger events.
  Enter();
  EXPECT_TRUE(spy->asked.empty());
  zone->TriggerMessage();
  EXPECT_EQ(spy->asked, (Asked{{2, 1}}));
}

TEST(GuideTags, EveryTagHasItsNameInValueOrder) {
  auto names = Zone::TagNames();
  ASSERT_EQ(names.size(), 13u);
  EXPECT_EQ(names[0], "Machine");
  EXPECT_EQ(names[3], "btnHit");
  EXPECT_EQ(names[12], "StoneRoller");
  EXPECT_EQ(Zone::TagName(Zone::Tag::stoneCounter), "stoneCounter");
  // The values run from 0 to 12, so 13 is the first one past the end and gives an empty name.
  EXPECT_TRUE(Zone::TagName(static_cast<Zone::Tag>(13)).empty());
}

}  // namespace
