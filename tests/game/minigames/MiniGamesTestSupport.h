#pragma once
// Shared by the hub tests: the boot fixture with a manual device clock, the message alert and a
// hub scene of the objects under test.
#include <chrono>
#include <string>
#include <vector>

#include "../economy/EconomyTestSupport.h"
#include "game/minigames/MiniGamesManager.h"
#include "platform/analytics/FakeAnalytics.h"
#include "platform/clock/ManualClock.h"

namespace minigamestest {

class MiniGamesTest : public economytest::EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    ASSERT_TRUE(clock.Set("2026-05-01T10:00:00+00:00"));
    Services::clock(&clock);
    settings.ads.miniGamesRewardedUnit = "hub-video";
    settings.ads.miniGamesCoinsUnit = "hub-coins";
    MiniGamesManager::ResetRunState();
  }
  void TearDown() override {
    EconomyTest::TearDown();
    MiniGamesManager::ResetRunState();
    MiniGamesManager::SpinnerHooks = {};
    MiniGamesManager::CardsHooks = {};
  }
  int DesignEvents(const std::string& id) {
    int n = 0;
    for (const auto& e : analytics.EventsOf<plat::DesignEvent>()) n += e.eventId == id;
    return n;
  }
  int ResourceEvents(const std::string& currency, float amount, const std::string& itemId) {
    int n = 0;
    for (const auto& e : analytics.EventsOf<plat::ResourceEvent>())
      n += e.flow == plat::ResourceFlow::Source && e.currency == currency && e.amount == amount &&
           e.itemType == "MiniGames" && e.itemId == itemId;
    return n;
  }
  // The profile as last saved in the preference store.
  int StoredInt(const std::string& member) {
    std::string text = eng::Prefs::GetString(PlayGames::SaveFileName);
    auto at = text.find("\"" + member + "\":");
    return at == std::string::npos ? -1 : std::stoi(text.substr(at + member.size() + 3));
  }
  eng::Label* LabelAt(const std::string& path) {
    eng::Object* o = world().Find(path);
    return o ? o->GetComponent<eng::Label>() : nullptr;
  }

  plat::ManualClock clock;
};

// A label object with an id, for wiring.
inline std::string LabelObject(const std::string& id) {
  return R"({"id":")" + id + R"(","name":")" + id + R"(","components":[{"type":"Label"}]})";
}

}  // namespace minigamestest
