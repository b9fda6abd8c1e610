/*
 * Delivers made-up remote values to a RemoteVariables component in a one-object scene and checks
 * which of its numbers change, which entries are refused and when an update alert appears. The
 * fixture opens the scene, takes the component's instance and hands it two vehicle records that
 * the tests keep pointers to. Each delivery goes through the fake remote settings, and the results
 * are read back from the component's getters, the records, the console lines and the list of
 * recorded alerts. The alert hook and the application version are global, so the fixture puts them
 * back after each test.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BootTestSupport.h"
#include "game/core/RemoteVariables.h"

namespace {

using boottest::SceneOf;

const char* kRemote = R"({"name":"RemoteVariables","components":[{"type":"RemoteVariables"}]})";

plat::RemoteValues V(std::map<std::string, std::string> strings, std::map<std::string, int> ints) {
  plat::RemoteValues values;
  values.strings = std::move(strings);
  values.ints = std::move(ints);
  return values;
}

struct Shown {
  bool closeNeeded;
  std::string text;
};

class RemoteVariablesTest : public boottest::BootTest {
 protected:
  // The order matters: the hook and the version are set before the scene opens, and the instance
  // is taken after the first frame. The vehicle records are replaced last, so each test starts
  // from Truck 120, 60, 30 and Crane 200, 70, 40.
  void SetUp() override {
    BootTest::SetUp();
    // The hook captures this fixture, so TearDown must clear it before the fixture is destroyed.
    RemoteVariables::ShowUpdateAlert = [this](bool closeNeeded, const std::string& text) {
      shown.push_back({closeNeeded, text});
    };
    previousVersion = eng::Application::version();
    eng::Application::version("1.1");
    SetScenes({{"Home", SceneOf({kRemote})}});
    Open(0);
    host->Step(1);
    remote = RemoteVariables::Instance();
    truck = std::make_shared<EfficiencyData>(EfficiencyData{"Truck", 1, 120, 60, 30});
    crane = std::make_shared<EfficiencyData>(EfficiencyData{"Crane", 2, 200, 70, 40});
    // The component shares these records with the fixture, so what an update writes can be read
    // through truck and crane.
    remote->efficiencyData = {truck, crane};
  }
  void TearDown() override {
    RemoteVariables::ShowUpdateAlert = nullptr;
    eng::Application::version(previousVersion);
    BootTest::TearDown();
  }
  // The first field tells whether the fetch succeeded and is true for code 200 alone; a delivery
  // with 304 still carries its values but counts as not successful.
  void Deliver(plat::RemoteValues values, int code = 200) {
    remoteSettings.Deliver({code == 200, true, code}, std::move(values));
  }
  // The expected lists in the tests follow this order: petrol price, hourly reward, chest wait
  // minimum and maximum, chest coins minimum and maximum.
  std::vector<int> Values() const {
    return {remote->CoinsForPetrol(),     remote->HourlyRewardCoins(),
            remote->GiveChestAfterMin(),  remote->GiveChestAfterMax(),
            remote->GiveChestRewardMin(), remote->GiveChestRewardMax()};
  }
  std::vector<int> Record(const EfficiencyData& r) const {
    return {r.petrolTime, r.serviceTime, r.serviceCharges};
  }

  RemoteVariables* remote = nullptr;
  std::shared_ptr<EfficiencyData> truck, crane;
  std::vector<Shown> shown;
  std::string previousVersion;
};

TEST_F(RemoteVariablesTest, BuiltInValuesHoldUntilAnUpdate) {
  EXPECT_EQ(Values(), (std::vector<int>{8, 100, 2, 4, 40, 120}));
}

// A vehicle's text fills petrol time, service time and service charges in that order, so
// "90,50,20" becomes 90, 50 and 20. The Crane entry shows that spaces around the numbers are
// accepted.
TEST_F(RemoteVariablesTest, ASuccessfulUpdateReplacesEveryValueItCarries) {
  Deliver(V({{"Truck", "90,50,20"}, {"Crane", " 300 , 80 ,45 "}, {"treasureData", "3,6,50,150"}},
            {{"PetrolCoins", 12}, {"HourlyRewardCoins", 150}}));
  EXPECT_EQ(Values(), (std::vector<int>{12, 150, 3, 6, 50, 150}));
  EXPECT_EQ(Record(*truck), (std::vector<int>{90, 50, 20}));
  EXPECT_EQ(Record(*crane), (std::vector<int>{300, 80, 45}));
  EXPECT_TRUE(shown.empty());
}

// StopVersion names the installed 1.1, so a version check would have raised an alert; the empty
// list proves that it did not run.
TEST_F(RemoteVariablesTest, AnUpdateThatDidNotSucceedChangesNothingAndChecksNoVersion) {
  Deliver(V({{"StopVersion", "1.1"}, {"treasureData", "3,6,50,150"}}, {{"PetrolCoins", 12}}), 304);
  EXPECT_EQ(Values(), (std::vector<int>{8, 100, 2, 4, 40, 120}));
  EXPECT_TRUE(shown.empty());
}

// The second delivery has no PetrolCoins, and the price stays at the 12 from the first one instead
// of going back to the built-in 8.
TEST_F(RemoteVariablesTest, MissingValuesKeepTheCurrentOnes) {
  Deliver(V({}, {{"PetrolCoins", 12}}));
  Deliver(V({{"Crane", "300,80,45"}}, {}));
  EXPECT_EQ(Values(), (std::vector<int>{12, 100, 2, 4, 40, 120}));
  EXPECT_EQ(Record(*truck), (std::vector<int>{120, 60, 30}));
  EXPECT_EQ(Record(*crane), (std::vector<int>{300, 80, 45}));
}

// Each case spoils one entry and sends good ones beside it. The bad entry must leave its old value
// and be named in quotes on the console, while Crane, the chest ranges and the version check still
// go through.
TEST_F(RemoteVariablesTest, ABadEntryIsRefusedWithALineAndTheRestStillApply) {
  struct Case {
    const char* name;
    plat::RemoteValues values;
    const char* refusedKey;
  };
  // Both chest pairs need a minimum of at least 1 that is below the maximum, so "4,4" fails as
  // well as "150,50". Vehicle entries need exactly three whole numbers, with a petrol time above
  // 0.
  const std::vector<Case> cases = {
      {"price of 0", V({}, {{"PetrolCoins", 0}}), "PetrolCoins"},
      {"negative reward", V({}, {{"HourlyRewardCoins", -5}}), "HourlyRewardCoins"},
      {"reward as a word", V({{"HourlyRewardCoins", "lots"}}, {}), "HourlyRewardCoins"},
      {"two numbers for a vehicle", V({{"Truck", "90,50"}}, {}), "Truck"},
      {"a vehicle number in words", V({{"Truck", "90,fifty,20"}}, {}), "Truck"},
      {"a zero petrol time", V({{"Truck", "0,50,20"}}, {}), "Truck"},
      {"a decimal point", V({{"Truck", "90.5,50,20"}}, {}), "Truck"},
      {"chest refills min = max", V({{"treasureData", "4,4,50,150"}}, {}), "treasureData"},
      {"chest coins min > max", V({{"treasureData", "2,4,150,50"}}, {}), "treasureData"},
      {"chest range of 3 numbers", V({{"treasureData", "2,4,50"}}, {}), "treasureData"},
      {"chest minimum of 0", V({{"treasureData", "0,4,50,150"}}, {}), "treasureData"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Console::Clear();
    shown.clear();
    // Start from the built-in values each time.
    remote->CoinsForPetrol(8);
    remote->HourlyRewardCoins(100);
    remote->GiveChestAfterMin(2);
    remote->GiveChestAfterMax(4);
    remote->GiveChestRewardMin(40);
    remote->GiveChestRewardMax(120);
    *truck = {"Truck", 1, 120, 60, 30};
    *crane = {"Crane", 2, 200, 70, 40};
    plat::RemoteValues values = c.values;
    // A good entry of every other kind, and the version check, alongside the bad one.
    values.strings.emplace("Crane", "300,80,45");
    values.strings.emplace("StopVersion", "1.1");
    // When the chest entry is the one under test it must stay as the case wrote it; in the other
    // cases a good one is added, and its 3 is looked for below.
    if (std::string(c.refusedKey) != "treasureData")
      values.strings.emplace("treasureData", "3,6,50,150");
    Deliver(values);
    EXPECT_TRUE(ConsoleMentions(std::string("'") + c.refusedKey + "'") &&
                ConsoleMentions("refused"));
    EXPECT_EQ(Record(*crane), (std::vector<int>{300, 80, 45}));
    ASSERT_EQ(shown.size(), 1u) << "the version check still ran";
    const std::string key = c.refusedKey;
    // A refused entry is dropped whole: "90,50" has two readable numbers, yet the petrol time
    // stays 120 and the service time 60.
    if (key == "Truck") {
      EXPECT_EQ(Record(*truck), (std::vector<int>{120, 60, 30}));
    }
    // One value from each pair is checked, because one bad pair refuses the other too:
    // "4,4,50,150" has a good coin range, but the coin maximum stays 120.
    if (key == "treasureData") {
      EXPECT_EQ(remote->GiveChestAfterMin(), 2);
      EXPECT_EQ(remote->GiveChestRewardMax(), 120);
    } else {
      EXPECT_EQ(remote->GiveChestAfterMin(), 3);
    }
    if (key == "PetrolCoins") {
      EXPECT_EQ(remote->CoinsForPetrol(), 8);
    }
    if (key == "HourlyRewardCoins") {
      EXPECT_EQ(remote->HourlyRewardCoins(), 100);
    }
  }
}

// A match in StopVersion gives an alert that cannot be closed, a match in NeedUpdateVersion gives
// one that can, and the stop list wins when both match. Entries are compared whole, so installed
// "1.10" does not match "1.1".
TEST_F(RemoteVariablesTest, TheVersionGateMatchesWholeListEntriesExactly) {
  struct Case {
    const char* installed;
    const char* stop;
    const char* needUpdate;
    std::optional<bool> closeNeeded;  // none: no alert
  };
  const std::vector<Case> cases = {
      {"1.1", "1.0,1.1", "", false},
      {"1.10", "1.0,1.1", "", std::nullopt},
      {"1.1", "1.1", "1.1", false},  // in both lists: the forced notice only
      {"1.1", "", "1.0,1.1,1.2", true},
      {"1.1", " 1.1", "1.1 ", std::nullopt},  // spaces are part of the entry
      {"1.1", "", "", std::nullopt},
      {"1.1", "1.0,,", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.installed) + " / stop '" + c.stop + "' / need '" + c.needUpdate +
                 "'");
    shown.clear();
    eng::Application::version(c.installed);
    // Events from earlier cases are cleared, so the single event expected below belongs to this
    // one.
    analytics.Clear();
    Deliver(V({{"StopVersion", c.stop}, {"NeedUpdateVersion", c.needUpdate}}, {}));
    if (!c.closeNeeded) {
      EXPECT_TRUE(shown.empty());
      EXPECT_TRUE(analytics.EventsOf<plat::DesignEvent>().empty());
      continue;
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].closeNeeded, *c.closeNeeded);
    EXPECT_EQ(shown[0].text, *c.closeNeeded ? RemoteVariables::OptionalUpdateText
                                            : RemoteVariables::ForcedUpdateText);
    auto design = analytics.EventsOf<plat::DesignEvent>();
    ASSERT_EQ(design.size(), 1u);
    EXPECT_EQ(design[0].eventId, "UpdateAlertShown");
    // The event's value is 1 for the forced notice and 0 for the optional one.
    EXPECT_EQ(design[0].value, std::optional<float>(*c.closeNeeded ? 0.f : 1.f));
  }
}

// Spaces around a number are dropped, but a space inside it, a suffix, hex, an exponent or a value
// too large for int is refused. List pieces keep their spaces and empty pieces stay, so "a,,b "
// gives three.
TEST_F(RemoteVariablesTest, NumbersAndListsFollowTheirTextRules) {
  int v = 0;
  EXPECT_TRUE(RemoteVariables::ParseInt(" 42 ", v));
  EXPECT_EQ(v, 42);
  EXPECT_TRUE(RemoteVariables::ParseInt("-7", v));
  EXPECT_EQ(v, -7);
  for (const char* bad : {"", " ", "4 2", "12x", "0x10", "1e3", "99999999999"})
    EXPECT_FALSE(RemoteVariables::ParseInt(bad, v)) << bad;
  EXPECT_EQ(RemoteVariables::SplitList("a,,b "), (std::vector<std::string>{"a", "", "b "}));
}

}  // namespace
