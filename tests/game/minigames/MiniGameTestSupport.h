#pragma once
// A mini-games scene (build index 81) built from a small text: the hub, one game's panel from
// its shipped template, a free-reward alert and the alert window. Services are doubles, the
// preference store lives in memory, the device clock is a manual one and the random source is
// seeded, so every draw repeats.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Report.h"
#include "engine/data/Host.h"
#include "engine/data/SceneLoader.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Label.h"
#include "game/core/CloudVariables.h"
#include "game/core/PlayGames.h"
#include "game/core/Services.h"
#include "game/minigames/Cards.h"
#include "game/minigames/MiniGamesManager.h"
#include "game/minigames/Spinner.h"
#include "game/ui/AlertManager.h"
#include "game/ui/BackManager.h"
#include "platform/analytics/FakeAnalytics.h"
#include "platform/clock/ManualClock.h"

namespace minigametest {

// `panel` is a template name ("minigames/spinner-panel"); `overrides` a JSON array for it.
inline std::string HubObjects(const std::string& panel, const std::string& overrides = "[]") {
  return R"(
    {"id": "hub", "name": "Hub", "components": [
      {"type": "MiniGamesManager", "spinPanelInfo": "#spinInfo", "cardPanelInfo": "#cardInfo",
       "claimRewardAlertAnimation": "#freeAlert", "claimRewardMsgText": "#freeMsg"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"id": "spinInfo", "name": "SpinInfo", "components": [{"type": "UIRect"}, {"type": "Label"}]},
      {"id": "cardInfo", "name": "CardInfo", "components": [{"type": "UIRect"}, {"type": "Label"}]},
      {"id": "freeAlert", "name": "FreeAlert", "active": false, "components": [
        {"type": "UIRect"}, {"type": "AlertAnimation"}], "children": [
        {"id": "freeMsg", "name": "Msg", "components": [{"type": "UIRect"}, {"type": "Label"}]}]},
      {"template": ")" +
         panel + R"(", "overrides": )" + overrides + R"(}]},
    {"template": "ui/alert-window", "name": "AlertWindow"})";
}

class MiniGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousPrefs_ = eng::Prefs::Replace(eng::PrefStore::OpenInMemory());
    PlayGames::SetServices(nullptr);
    Services::analytics(&analytics);
    ASSERT_TRUE(clock.Set("2026-05-01T10:00:00+00:00"));
    Services::clock(&clock);
    eng::Audio::SetHeadless(true);
    eng::Random::Seed(1);
    BackManager::UnRegisterAll();
    Spinner::LinkToHub();
    Cards::LinkToHub();
    eng::Report::Clear();
    eng::Console::Clear();
  }
  void TearDown() override {
    BackManager::UnRegisterAll();
    Services::clock(nullptr);
    Services::analytics(nullptr);
    PlayGames::SetServices(nullptr);
    eng::Prefs::Replace(std::move(previousPrefs_));
  }

  // Builds the scene at build index 81 and runs its first frame; later loads of any index get
  // a plain empty scene, so leaving can be played.
  void Load(const std::string& objects) {
    std::string text = R"({"objects": [)" + objects + "]}";
    host.world().SetSceneBuilder([text](const eng::SceneInfo& scene,
                                        std::vector<std::unique_ptr<eng::Object>>& roots,
                                        eng::LoadErrors& errors) {
      std::string body = scene.buildIndex == 81 ? text : R"({"objects": []})";
      return eng::SceneLoader::Get().BuildText(body, scene.name, roots, errors);
    });
    std::vector<eng::SceneInfo> scenes = host.world().buildList();
    for (auto& scene : scenes) scene.built = true;
    host.world().SetBuildList(std::move(scenes));
    ASSERT_TRUE(host.LoadScene({81, "MiniGames", ""})) << eng::Text(host.loadErrors());
    host.Step(1);
  }
  void Leave() {
    host.world().LoadScene(0);
    host.Step(1);
  }

  CloudVariables& Profile() { return *CloudVariables::Instance(); }
  nlohmann::json Stored() {
    std::string text = eng::Prefs::GetString(PlayGames::SaveFileName);
    return text.empty() ? nlohmann::json::object() : nlohmann::json::parse(text);
  }
  // Whole frames of 1/60 s; `seconds` is rounded to the nearest frame.
  void StepSeconds(float seconds) { host.Step(int(seconds * 60.f + 0.5f)); }
  eng::Object* Find(const std::string& path) {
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
    return o && o->activeInHierarchy();
  }
  std::string Text(const std::string& path) {
    eng::Object* o = Find(path);
    eng::Label* label = o ? o->GetComponent<eng::Label>() : nullptr;
    return label ? label->text : "<no label>";
  }
  // The facts a game appended under `key` whose "did" is `did`.
  std::vector<nlohmann::json> Facts(const std::string& key, const std::string& did) {
    std::vector<nlohmann::json> out;
    for (auto& f : eng::Report::Data().value(key, nlohmann::json::array()))
      if (f.value("did", "") == did) out.push_back(f);
    return out;
  }
  bool ConsoleHas(const std::string& part) {
    for (const std::string& line : eng::Console::Lines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<nlohmann::json> Alerts() {
    std::vector<nlohmann::json> out;
    for (auto& f : eng::Report::Data().value("alerts", nlohmann::json::array())) out.push_back(f);
    return out;
  }

  eng::Host host;
  plat::FakeAnalytics analytics;
  plat::ManualClock clock;

 private:
  std::unique_ptr<eng::PrefStore> previousPrefs_;
};

}  // namespace minigametest
