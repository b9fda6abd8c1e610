#pragma once
// Shared by the boot tests: service doubles installed through Services, a preference store of
// the test's own, the run-wide statics of a fresh start, and scenes by build index from texts.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/Host.h"
#include "engine/data/SceneLoader.h"
#include "engine/io/Prefs.h"
#include "engine/render/Application.h"
#include "game/core/GlobalGameManager.h"
#include "game/core/MainLoadingBar.h"
#include "game/core/PlayGames.h"
#include "game/core/Services.h"
#include "platform/ads/FakeAdvertising.h"
#include "platform/analytics/FakeAnalytics.h"
#include "platform/core/Settings.h"
#include "platform/gameservices/FakeGameServices.h"
#include "platform/remote/FakeRemoteSettings.h"

namespace boottest {

inline constexpr const char* kDomain = "players.example.test";

// A short save text with the members start-up looks at.
inline std::string SaveText(int coins, int sessions) {
  return R"({"Coins":)" + std::to_string(coins) + R"(,"LevelsUnlocked":5,"GameSessions":)" +
         std::to_string(sessions) + "}";
}

inline const char* kManager =
    R"({"name":"GlobalGameManager","components":[{"type":"GlobalGameManager"}]})";
inline std::string Controller(int autoSignInAfter = 3) {
  return R"({"name":"PlayGames","components":[{"type":"PlayGames","autoSignInAfter":)" +
         std::to_string(autoSignInAfter) + "}]}";
}
inline std::string SceneOf(const std::vector<std::string>& objects) {
  std::string all;
  for (const std::string& o : objects) all += (all.empty() ? "" : ",") + o;
  return R"({"objects":[)" + all + "]}";
}

class BootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousPrefs_ = eng::Prefs::Replace(eng::PrefStore::OpenInMemory());
    previousFrameRate_ = eng::Application::targetFrameRate();
    eng::Console::Clear();
    settings.emailDomain = kDomain;
    Services::settings(&settings);
    Services::analytics(&analytics);
    Services::advertising(&advertising);
    Services::remoteSettings(&remoteSettings);
    Services::gameServices(&gameServices);
    GlobalGameManager::ResetRunState();
    MainLoadingBar::ResetRunState();
    GlobalGameManager::ShowLowCoinsAlert = [this] { alerts.push_back("low"); };
    GlobalGameManager::ShowFreeCoinsAlert = [this] { alerts.push_back("free"); };
    host = std::make_unique<eng::Host>();
    host->frameTime = 1.f / 30.f;
  }
  void TearDown() override {
    host.reset();  // the world goes before the doubles it may still use
    Services::Shutdown();
    GlobalGameManager::ShowLowCoinsAlert = nullptr;
    GlobalGameManager::ShowFreeCoinsAlert = nullptr;
    GlobalGameManager::ResetRunState();
    MainLoadingBar::ResetRunState();
    eng::Application::targetFrameRate(previousFrameRate_);
    eng::Prefs::Replace(std::move(previousPrefs_));
  }

  // The program quits and starts again: a new world and the statics of a fresh start; the
  // preference store and the services stay.
  void NewRun() {
    host.reset();
    GlobalGameManager::ResetRunState();
    MainLoadingBar::ResetRunState();
    host = std::make_unique<eng::Host>();
    host->frameTime = 1.f / 30.f;
  }

  eng::World& world() { return host->world(); }
  // Game time passes in whole frames.
  void Run(float seconds) { host->Step(static_cast<int>(std::lround(seconds / host->frameTime))); }

  // The build list: scene i is built from texts[i] whenever it is loaded.
  void SetScenes(std::vector<std::pair<std::string, std::string>> namesAndTexts) {
    std::vector<eng::SceneInfo> list;
    std::map<int, std::string> texts;
    for (size_t i = 0; i < namesAndTexts.size(); ++i) {
      list.push_back({static_cast<int>(i), namesAndTexts[i].first, ""});
      texts[static_cast<int>(i)] = namesAndTexts[i].second;
    }
    world().SetBuildList(std::move(list));
    world().SetSceneBuilder([texts](const eng::SceneInfo& scene,
                                    std::vector<std::unique_ptr<eng::Object>>& roots,
                                    eng::LoadErrors& errors) {
      return eng::SceneLoader::Get().BuildText(texts.at(scene.buildIndex), scene.name, roots,
                                               errors);
    });
  }
  // Opens a scene of the build list between frames, as the program does at launch.
  void Open(int buildIndex) {
    eng::LoadErrors errors;
    ASSERT_TRUE(world().LoadSceneNow(world().buildList().at(buildIndex), &errors))
        << eng::Text(errors);
  }

  bool ConsoleMentions(const std::string& text) const {
    for (const std::string& line : eng::Console::Lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  plat::Settings settings;
  plat::FakeAnalytics analytics;
  plat::FakeAdvertising advertising;
  plat::FakeRemoteSettings remoteSettings;
  plat::FakeGameServices gameServices;
  std::vector<std::string> alerts;
  std::unique_ptr<eng::Host> host;

 private:
  std::unique_ptr<eng::PrefStore> previousPrefs_;
  int previousFrameRate_ = 60;
};

}  // namespace boottest
