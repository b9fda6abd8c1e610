/*
 * Builds a small level scene from JSON text and gives tests a fixture to load it, step it and look
 * into it. SetUp swaps process-wide services, links and counters for doubles or starting values;
 * TearDown puts the earlier preference store back and unhooks the doubles. A test composes its
 * text with LevelObjects, hands it to Load, and then reads the scene through the path helpers and
 * the component pointers, which stay null until Load gets to its end.
 */
#pragma once
// A level scene at a chosen build index and name, built from a small text: the three panels, the
// coin wallet, one vehicle, the guide and an exit. Services are doubles; the preference store
// lives in memory and dies with the test.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/data/Host.h"
#include "engine/data/SceneLoader.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Label.h"
#include "game/core/CloudVariables.h"
#include "game/core/GlobalGameManager.h"
#include "game/core/PlayGames.h"
#include "game/core/Services.h"
#include "game/level/CoinsManager.h"
#include "game/level/ExitScript.h"
#include "game/level/LevelLinks.h"
#include "game/level/MenuManager.h"
#include "game/level/RandomTreasure.h"
#include "game/level/SnackbarMessages.h"
#include "game/machines/MachineController.h"
#include "game/ui/AlertManager.h"
#include "game/ui/AudioManager.h"
#include "platform/analytics/FakeAnalytics.h"

namespace leveltest {

// The objects of a small level; `extra` adds objects (each ending with a comma).
inline std::string LevelObjects(const std::string& exitFields = "", const std::string& extra = "") {
  // `extra` goes in front of the first object, which is why it must end with a comma. `exitFields`
  // lands right after the endingCar value inside ExitScript, so a non-empty one must begin with a
  // comma.
  return extra + R"(
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"id": "play", "name": "PlayPanel", "active": false, "children": [
        {"id": "counter", "name": "Counter", "components": [{"type": "UIRect"}, {"type": "Label"}]}]},
      {"id": "paused", "name": "PausedPanel", "active": false, "children": [
        {"id": "pausedTitle", "name": "Title", "components": [{"type": "UIRect"}, {"type": "Label"}]}]},
      {"id": "end", "name": "EndPanel", "active": false, "children": [
        {"name": "Coins", "children": [{"id": "endCoins", "name": "Value", "components": [{"type": "UIRect"}, {"type": "Label"}]}]},
        {"id": "endTitle", "name": "Title", "components": [{"type": "UIRect"}, {"type": "Label"}]}]}]},
    {"id": "menu", "name": "Menu", "components": [
      {"type": "MenuManager", "playPanel": "#play", "pausedPanel": "#paused", "endPanel": "#end",
       "pausedMenuLevelName": "#pausedTitle", "gameOverMenuLevelName": "#endTitle"},
      {"type": "CoinsManager", "coinsText": "#counter",
       "coinTypes": [{"name": "Coin", "increment": 10, "sound": "sounds/coin.wav", "effectTemplate": "effects/coin-burst"},
                     {"name": "Chest", "increment": 5, "sound": "sounds/chest.wav", "effectTemplate": "effects/coin-burst"}]}]},
    {"name": "Guide", "components": [{"type": "SnackbarMessages"}]},
    {"id": "car", "name": "Car", "components": [
      {"type": "MachineController", "vehicleName": "Truck", "engineSound": "sounds/engine-small.wav"}]},
    {"name": "Cars", "components": [{"type": "CarInputManager", "cars": [{"carObject": "#car"}]}]},
    {"id": "exit", "name": "Exit", "layer": "Ground", "components": [
      {"type": "BoxCollider2D", "size": [6, 1]},
      {"type": "ExitScript", "endingCar": "#car")" +
         exitFields + R"(}]})";
}

class LevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Replace hands back the store that was in use; it is kept so TearDown can restore it for
    // whatever runs next in the process.
    previousPrefs_ = eng::Prefs::Replace(eng::PrefStore::OpenInMemory());
    PlayGames::SetServices(nullptr);
    Services::analytics(&analytics);
    LevelLinks::Clear();
    // Both hooks capture this fixture, so TearDown has to clear them before the fixture dies.
    LevelLinks::loadInterstitial = [this] { ++interstitialsLoaded; };
    LevelLinks::showInterstitial = [this] { ++interstitialsShown; };
    // These are statics that outlive a test; without the reset, one test's values would leak into
    // the next.
    LowCoinsAlert::ResetCount();
    RandomTreasure::ChestReward = 0;
    GlobalGameManager::ShouldOpenLevels = false;
    eng::Audio::SetHeadless(true);
    AudioManager::IsSoundOpen(true);
    eng::Report::Clear();
    eng::Console::Clear();
  }
  void TearDown() override {
    LevelLinks::Clear();
    Services::analytics(nullptr);
    PlayGames::SetServices(nullptr);
    eng::Prefs::Replace(std::move(previousPrefs_));
  }

  // Builds `objects` as the scene with this build index and name (also when the level later
  // reloads or changes scene), then runs the first frame so every component has started.
  void Load(const std::string& objects, int buildIndex = 1, const std::string& name = "S1L1") {
    std::string text = R"({"objects": [)" + objects + "]}";
    // The text is captured by value because the world keeps the builder after Load returns and
    // calls it again on a reload or scene change.
    host.world().SetSceneBuilder([text](const eng::SceneInfo& scene,
                                        std::vector<std::unique_ptr<eng::Object>>& roots,
                                        eng::LoadErrors& errors) {
      return eng::SceneLoader::Get().BuildText(text, scene.name, roots, errors);
    });
    // The builder above makes any scene, so every scene of the build list counts as built.
    std::vector<eng::SceneInfo> scenes = host.world().buildList();
    for (auto& scene : scenes) scene.built = true;
    host.world().SetBuildList(std::move(scenes));
    eng::LoadErrors errors;
    // A failed ASSERT returns from Load alone, not from the calling test, so the pointers below
    // then keep their old values.
    ASSERT_TRUE(host.world().LoadSceneNow({buildIndex, name, ""}, &errors)) << eng::Text(errors);
    host.Step(1);
    ASSERT_NE(MenuManager::Instance, nullptr);
    // Taken once, after the first frame. A later reload does not refresh them, so read Instance
    // again after one.
    menu = MenuManager::Instance;
    coins = CoinsManager::Instance;
    exit = ExitScript::Instance;
  }

  CloudVariables& Profile() { return *CloudVariables::Instance(); }
  // The profile as the preference store holds it.
  nlohmann::json Stored() {
    // With nothing saved yet this gives an empty object, so callers can look up keys without
    // parsing an empty string, which would throw.
    std::string text = eng::Prefs::GetString(PlayGames::SaveFileName);
    return text.empty() ? nlohmann::json::object() : nlohmann::json::parse(text);
  }
  // Counts 60 frames to the second and rounds to the nearest: 0.29 s is 17.4 frames, so 17. The
  // added half keeps a product just under a whole number from losing a frame.
  void StepSeconds(float seconds) { host.Step(int(seconds * 60.f + 0.5f)); }
  eng::Object* Find(const std::string& path) {
    // The first part of the path must be a root's name; the rest is looked up below it.
    // "Canvas/PlayPanel" strips "Canvas/" and asks that root for "PlayPanel". A root that lacks
    // the child does not end the search, since another root may share its name.
    for (auto& root : host.world().roots()) {
      if (root->name == path) return root.get();
      std::string prefix = root->name + "/";
      if (path.rfind(prefix, 0) == 0)
        if (eng::Object* o = root->FindChild(path.substr(prefix.size()))) return o;
    }
    return nullptr;
  }
  bool Active(const std::string& path) {
    eng::Object* o = Find(path);
    // A missing object also reads as inactive, so a false here does not prove that the object
    // exists.
    return o && o->activeInHierarchy();
  }
  std::string Text(const std::string& path) {
    eng::Object* o = Find(path);
    eng::Label* label = o ? o->GetComponent<eng::Label>() : nullptr;
    // The marker keeps a missing object or label apart from a label whose text is empty.
    return label ? label->text : "<no label>";
  }
  // Needs a root named Car in the loaded scene; there is no null check.
  MachineController* Car() { return Find("Car")->GetComponent<MachineController>(); }
  template <class T>
  std::vector<T> Events() {
    return analytics.EventsOf<T>();
  }

  eng::Host host;
  plat::FakeAnalytics analytics;
  int interstitialsLoaded = 0;
  int interstitialsShown = 0;
  MenuManager* menu = nullptr;
  CoinsManager* coins = nullptr;
  ExitScript* exit = nullptr;

 private:
  std::unique_ptr<eng::PrefStore> previousPrefs_;
};

}  // namespace leveltest
