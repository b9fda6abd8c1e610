#include "game/core/Services.h"

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/DataDir.h"
#include "engine/io/Prefs.h"
#include "engine/render/Application.h"
#include "game/core/PlayGames.h"
#include "platform/ads/DesktopAdvertising.h"
#include "platform/analytics/DesktopAnalytics.h"
#include "platform/clock/DesktopClock.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Settings.h"
#include "platform/crash/CrashReporter.h"
#include "platform/gameservices/DesktopGameServices.h"
#include "platform/net/DesktopHttp.h"
#include "platform/remote/DesktopRemoteSettings.h"
#include "platform/store/DesktopStore.h"

namespace {

// One console line per stand-in and run: enough to explain a silent feature, never a flood.
void SayOnce(bool& said, const std::string& line) {
  if (said) return;
  said = true;
  eng::Console::Log(line);
}

class NullAnalytics : public plat::Analytics {
 public:
  void Initialize() override {
    SayOnce(said_, "analytics: no service installed; events are dropped");
  }

 protected:
  // Events end here, whether or not Initialize was called.
  void Record(const plat::AnalyticsEvent&) override {}

 private:
  bool said_ = false;
};

// Adverts that never load.
class NullBanner : public plat::BannerView {
 public:
  void LoadAd() override {}
  bool IsLoaded() const override { return false; }
  void Show() override {}
  void Hide() override {}
};
// LoadAd changes nothing, so a caller that waits for IsLoaded never reaches Show.
class NullInterstitial : public plat::InterstitialAd {
 public:
  void LoadAd() override {}
  bool IsLoaded() const override { return false; }
  void Show() override {}
};
class NullRewarded : public plat::RewardedAd {
 public:
  void LoadAd() override {}
  bool IsLoaded() const override { return false; }
  void Show() override {}
};

// Never reports ready: without an SDK there are no adverts to load.
class NullAdvertising : public plat::Advertising {
 public:
  // The callback is dropped without being called, so code waiting for it must not hold up anything
  // else.
  void Initialize(InitializedCallback) override {
    SayOnce(said_, "advertising: no service installed; adverts stay off");
  }
  std::shared_ptr<plat::BannerView> CreateBanner(const std::string&, plat::AdSize,
                                                 plat::AdPosition) override {
    // A real object rather than null, so callers can use the view without a test.
    return std::make_shared<NullBanner>();
  }
  std::shared_ptr<plat::InterstitialAd> CreateInterstitial(const std::string&) override {
    return std::make_shared<NullInterstitial>();
  }
  std::shared_ptr<plat::RewardedAd> CreateRewarded(const std::string&) override {
    return std::make_shared<NullRewarded>();
  }

 private:
  bool said_ = false;
};

// Purchases need a store that survives a crash; without one nothing is for sale.
class NullStore : public plat::Store {
 public:
  void Initialize(std::vector<plat::ProductDefinition>, plat::StoreListener* listener) override {
    SayOnce(said_, "store: no service installed; nothing is for sale");
    listener_ = listener;
    Services::mainQueue()->Post([this] {
      // Tested when the task runs: a listener removed in the meantime must not be called.
      if (listener_)
        listener_->OnInitializeFailed(plat::InitializationFailureReason::PurchasingUnavailable);
    });
  }
  void RemoveListener(plat::StoreListener* listener) override {
    // Only the current listener is cleared, so removing an earlier one late does not cut off its
    // successor.
    if (listener_ == listener) listener_ = nullptr;
  }
  const std::vector<plat::Product>& Products() const override { return products_; }
  void InitiatePurchase(const std::string&) override {}
  void ConfirmPendingPurchase(const std::string&) override {}
  void RestoreTransactions() override {}

 private:
  bool said_ = false;
  plat::StoreListener* listener_ = nullptr;
  std::vector<plat::Product> products_;
};

// Answers every fetch as an unconfigured desktop build does, so listeners still hear the end.
class NullRemoteSettings : public plat::RemoteSettings {
 public:
  void FetchAsync() override {
    SayOnce(said_, "remote settings: no service installed; keeping the built-in values");
    // Posted, so a listener that subscribes after the fetch but before the queue is drained still
    // hears the answer.
    Services::mainQueue()->Post([this] {
      Publish({false, false, plat::RemoteSettings::kNotConfigured}, std::nullopt);
    });
  }

 private:
  bool said_ = false;
};

// Services this device does not have: sign-in fails, saved games cannot be opened.
class NullGameServices : public plat::GameServices {
 public:
  bool IsSupported() const override { return false; }
  void Initialize(const plat::GameServicesConfig&) override {}
  void SignIn(SignInCallback done) override {
    // Answers later through the queue, as the saved-game calls below do, so a caller's callback
    // never runs inside its own call.
    Services::mainQueue()->Post([done = std::move(done)] { done(false); });
  }
  bool IsAuthenticated() const override { return false; }
  std::string Email() const override { return {}; }
  void OpenSavedGame(const std::string&, OpenCallback done) override {
    Services::mainQueue()->Post(
        [done = std::move(done)] { done(plat::OpenStatus::AuthenticationError, {}); });
  }
  void ReadSavedGame(const plat::SavedGameHandle&, ReadCallback done) override {
    Services::mainQueue()->Post(
        [done = std::move(done)] { done(plat::ReadStatus::AuthenticationError, {}); });
  }
  void CommitSavedGame(const plat::SavedGameHandle&, const plat::Bytes&, const std::string&,
                       CommitCallback done = {}) override {
    // This callback is optional, and an empty one must not be posted to be called later.
    if (done) Services::mainQueue()->Post([done = std::move(done)] { done(false); });
  }
  // Scores are dropped without a console line.
  void ReportScore(const std::string&, std::int64_t) override {}
  void ShowAllLeaderboards() override { Unavailable(); }
  void ShowLeaderboard(const std::string&) override { Unavailable(); }
  void ShowAchievements() override { Unavailable(); }

 private:
  void Unavailable() { SayOnce(said_, "game services: no service installed; nothing to show"); }
  bool said_ = false;
};

class NullHttp : public plat::Http {
 public:
  void PostForm(const std::string&, const plat::FormFields&, ReplyCallback done) override {
    Services::mainQueue()->Post([done = std::move(done)] {
      // The status -1 and the error text mark a request that was never sent; the body is empty.
      done({-1, "", "no HTTP service installed"});
    });
  }
};

struct Installed {
  plat::Analytics* analytics = nullptr;
  plat::Advertising* advertising = nullptr;
  plat::RemoteSettings* remoteSettings = nullptr;
  plat::Store* store = nullptr;
  plat::GameServices* gameServices = nullptr;
  plat::Http* http = nullptr;
  plat::DeviceClock* clock = nullptr;
  plat::MainThreadQueue* mainQueue = nullptr;
  const plat::Settings* settings = nullptr;
};

// What InstallDesktop built. Members are freed in reverse order, so at exit too the services go
// before the queue they post to.
struct Owned {
  std::unique_ptr<plat::MainThreadQueue> mainQueue;
  std::unique_ptr<plat::Settings> settings;
  std::unique_ptr<plat::DesktopAnalytics> analytics;
  std::unique_ptr<plat::DesktopAdvertising> advertising;
  std::unique_ptr<plat::DesktopGameServices> gameServices;
  std::unique_ptr<plat::DesktopRemoteSettings> remoteSettings;
  std::unique_ptr<plat::DesktopStore> store;
  std::unique_ptr<plat::DesktopHttp> http;
};

// A static inside a function is built on first use, so a getter works however early it is called.
Installed& Current() {
  static Installed installed;
  return installed;
}

Owned& Built() {
  static Owned owned;
  return owned;
}

template <class T, class S>
T* Or(T* installed, S& standIn) {
  return installed ? installed : &standIn;
}

}  // namespace

// Ask again for each use instead of keeping the pointer: an install or a shutdown changes the
// answer, and a kept pointer may refer to a freed service.
plat::Analytics* Services::analytics() {
  static NullAnalytics standIn;
  return Or(Current().analytics, standIn);
}
void Services::analytics(plat::Analytics* service) { Current().analytics = service; }

plat::Advertising* Services::advertising() {
  static NullAdvertising standIn;
  return Or(Current().advertising, standIn);
}
void Services::advertising(plat::Advertising* service) { Current().advertising = service; }

plat::RemoteSettings* Services::remoteSettings() {
  static NullRemoteSettings standIn;
  return Or(Current().remoteSettings, standIn);
}
void Services::remoteSettings(plat::RemoteSettings* service) { Current().remoteSettings = service; }

plat::Store* Services::store() {
  static NullStore standIn;
  return Or(Current().store, standIn);
}
void Services::store(plat::Store* service) { Current().store = service; }

plat::GameServices* Services::gameServices() {
  static NullGameServices standIn;
  return Or(Current().gameServices, standIn);
}
void Services::gameServices(plat::GameServices* service) {
  Current().gameServices = service;
  // The controller treats none as a device without the services, which the stand-in also is.
  PlayGames::SetServices(service);
}

plat::Http* Services::http() {
  static NullHttp standIn;
  return Or(Current().http, standIn);
}
void Services::http(plat::Http* service) { Current().http = service; }

plat::DeviceClock* Services::clock() {
  // A working clock rather than an empty one. InstallDesktop installs no clock of its own, so the
  // game runs on this one unless another is set.
  static plat::DesktopClock standIn;
  return Or(Current().clock, standIn);
}
void Services::clock(plat::DeviceClock* service) { Current().clock = service; }

plat::MainThreadQueue* Services::mainQueue() {
  static plat::MainThreadQueue standIn;
  return Or(Current().mainQueue, standIn);
}
void Services::mainQueue(plat::MainThreadQueue* queue) { Current().mainQueue = queue; }

const plat::Settings* Services::settings() {
  // Default settings, in force until InstallDesktop has loaded a file and again after Shutdown.
  static const plat::Settings standIn;
  return Current().settings ? Current().settings : &standIn;
}
void Services::settings(const plat::Settings* value) { Current().settings = value; }

std::filesystem::path Services::InstallDesktop(const std::filesystem::path& dataDir,
                                               const std::filesystem::path& settingsFile,
                                               const std::filesystem::path& remoteSettingsFile) {
  // Makes a repeated install start clean: the earlier services are gone before new ones are built.
  Shutdown();
  Owned& built = Built();
  // Comes first because most services built below take a reference to this queue.
  built.mainQueue = std::make_unique<plat::MainThreadQueue>();
  mainQueue(built.mainQueue.get());
  built.settings = std::make_unique<plat::Settings>(plat::Settings::Load(settingsFile));
  if (!remoteSettingsFile.empty()) {
    // A file given by the caller must be the only source, so the configured address is cleared.
    // The absolute path keeps its meaning if the working directory changes later.
    built.settings->remoteSettings.url.clear();
    built.settings->remoteSettings.file = std::filesystem::absolute(remoteSettingsFile).string();
  }
  // Refers to the object held in Owned, so the pointer registered on the next line stays valid
  // until Shutdown frees it.
  const plat::Settings& config = *built.settings;
  settings(&config);

  std::filesystem::path folder = eng::DataDir::Resolve(dataDir);
  if (folder.empty()) {
    eng::Console::Error(
        "no data folder: progress, analytics and cloud saves are not kept after this run");
    eng::Prefs::Replace(eng::PrefStore::OpenInMemory());
  } else {
    // Saves commit on a worker thread so no frame waits for the disk; whatever depends on a
    // save waits for its ticket instead (see PlayGames::LastLocalSave).
    eng::Prefs::Open(folder).CommitInBackground();
    // The listener is not removed by Shutdown, so a second install must not add another, or each
    // console line would be noted twice.
    static bool feedingCrashReports = false;
    if (!feedingCrashReports) {
      feedingCrashReports = true;
      eng::Console::AddListener(
          [](const std::string& line) { plat::CrashReporter::NoteConsoleLine(line); });
    }
    plat::CrashReporter::Install(folder, eng::Application::version());

    built.analytics = std::make_unique<plat::DesktopAnalytics>(folder);
    analytics(built.analytics.get());
    built.gameServices = std::make_unique<plat::DesktopGameServices>(
        *built.mainQueue, plat::DesktopGameServicesOptions::From(config, folder));
    gameServices(built.gameServices.get());
    built.store = std::make_unique<plat::DesktopStore>(
        *built.mainQueue, plat::DesktopStoreOptions::From(config, folder));
    store(built.store.get());
  }
  // Set with or without a data folder.
  PlayGames::SetLeaderboards(config.leaderboards);

  built.advertising = std::make_unique<plat::DesktopAdvertising>(
      *built.mainQueue, plat::DesktopAdsOptions::From(config));
  advertising(built.advertising.get());
  built.remoteSettings = std::make_unique<plat::DesktopRemoteSettings>(
      *built.mainQueue,
      plat::DesktopRemoteSettings::Source{config.remoteSettings.url, config.remoteSettings.file});
  remoteSettings(built.remoteSettings.get());
  built.http = std::make_unique<plat::DesktopHttp>(*built.mainQueue);
  http(built.http.get());

  // Remote settings are fetched once when the game starts, as the engine's own service does.
  built.remoteSettings->FetchAsync();
  // An empty path tells the caller that nothing is kept after this run.
  return folder;
}

// May be called with nothing installed, as InstallDesktop does on its first run: the pointers are
// already null and resetting an empty unique_ptr does nothing.
void Services::Shutdown() {
  // Saves still on their way reach the disk first, while what waits on them can still post.
  eng::Prefs::Flush();
  // Nothing may reach a service while it is being freed.
  analytics(nullptr);
  advertising(nullptr);
  remoteSettings(nullptr);
  store(nullptr);
  gameServices(nullptr);
  http(nullptr);
  // Cleared too although Owned holds no clock, so one set from elsewhere does not stay in use.
  clock(nullptr);
  Owned& built = Built();
  // Frees in the reverse of the order in which Owned declares them, the same order as at exit.
  built.http.reset();
  built.store.reset();
  built.remoteSettings.reset();
  built.gameServices.reset();
  built.advertising.reset();
  built.analytics.reset();
  // The queue stays registered until the services are gone, since one that is being freed may
  // still post to it.
  mainQueue(nullptr);
  settings(nullptr);
  built.mainQueue.reset();
  built.settings.reset();
}

// Runs before the update so the whole frame sees the new time. The unscaled step keeps the device
// clock going when game time is slowed or stopped.
void ServicesPump::BeforeUpdate() { Services::clock()->Advance(eng::Time().unscaledDeltaTime); }

// Completions posted during the frame run here together, after the update, and not in the middle
// of a component's own code.
void ServicesPump::AfterUpdate() { Services::mainQueue()->Drain(); }
