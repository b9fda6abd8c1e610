/*
 * Imitates an advertising SDK with timers instead of real adverts. Load decides at once whether an
 * advert is filled and reports it through the queue after a delay; Begin puts one interstitial or
 * video on show, Tick counts it down and grants the reward, and CloseShowing ends it. The adverts
 * belong to the game: the provider holds them weakly, and they hold a plain pointer to the
 * provider beside a weak token that expires with it. That token must be tested before the pointer
 * is used.
 */
#include "platform/ads/DesktopAdvertising.h"

#include <algorithm>
#include <utility>

#include "engine/io/Log.h"
#include "platform/core/Settings.h"

namespace plat {

namespace {
void Log(const std::string& line) { eng::Log("adverts: " + line); }
}  // namespace

// What the three kinds share: a load in progress or done, and the provider they came from.
struct DesktopAdvertising::Loadable {
  virtual ~Loadable() = default;
  bool loading = false;
  bool loaded = false;
  virtual void Earned() {}
  virtual void Closed() = 0;
};

// Must be owned by a shared_ptr, since LoadAd calls shared_from_this; CreateBanner makes it that
// way.
class DesktopAdvertising::Banner : public BannerView,
                                   public DesktopAdvertising::Loadable,
                                   public std::enable_shared_from_this<Banner> {
 public:
  Banner(DesktopAdvertising* owner, std::weak_ptr<int> alive, std::string unit, AdPosition position)
      : owner_(owner), alive_(std::move(alive)), unit_(std::move(unit)), position_(position) {}
  void LoadAd() override {
    if (!alive_.expired()) owner_->Load(shared_from_this(), unit_);
  }
  // Showing a banner does not use it up: loaded stays true, and later LoadAd calls then change
  // nothing.
  bool IsLoaded() const override { return loaded; }
  // Only records the wish. A banner shown before its load is done becomes visible once it is
  // loaded.
  void Show() override { visible = true; }
  void Hide() override { visible = false; }
  void Closed() override {}
  const std::string& unit() const { return unit_; }
  AdPosition position() const { return position_; }
  bool visible = false;

 private:
  DesktopAdvertising* owner_;
  std::weak_ptr<int> alive_;
  std::string unit_;
  AdPosition position_;
};

class DesktopAdvertising::Interstitial : public InterstitialAd,
                                         public DesktopAdvertising::Loadable,
                                         public std::enable_shared_from_this<Interstitial> {
 public:
  Interstitial(DesktopAdvertising* owner, std::weak_ptr<int> alive, std::string unit)
      : owner_(owner), alive_(std::move(alive)), unit_(std::move(unit)) {}
  void LoadAd() override {
    if (!alive_.expired()) owner_->Load(shared_from_this(), unit_);
  }
  bool IsLoaded() const override { return loaded; }
  void Show() override {
    // The advert is spent only if Begin accepts it. When another one is on show, it stays loaded
    // and can be shown later.
    if (loaded && !alive_.expired() && owner_->Begin(shared_from_this(), unit_, false))
      loaded = false;
  }
  void Closed() override { OnAdClosed.Invoke(); }

 private:
  DesktopAdvertising* owner_;
  std::weak_ptr<int> alive_;
  std::string unit_;
};

class DesktopAdvertising::Rewarded : public RewardedAd,
                                     public DesktopAdvertising::Loadable,
                                     public std::enable_shared_from_this<Rewarded> {
 public:
  Rewarded(DesktopAdvertising* owner, std::weak_ptr<int> alive, std::string unit)
      : owner_(owner), alive_(std::move(alive)), unit_(std::move(unit)) {}
  void LoadAd() override {
    if (!alive_.expired()) owner_->Load(shared_from_this(), unit_);
  }
  bool IsLoaded() const override { return loaded; }
  void Show() override {
    if (loaded && !alive_.expired() && owner_->Begin(shared_from_this(), unit_, true))
      loaded = false;
  }
  void Earned() override { OnUserEarnedReward.Invoke(); }
  void Closed() override { OnAdClosed.Invoke(); }

 private:
  DesktopAdvertising* owner_;
  std::weak_ptr<int> alive_;
  std::string unit_;
};

DesktopAdsOptions DesktopAdsOptions::From(const Settings& settings) {
  DesktopAdsOptions o;
  o.initDelay = std::chrono::milliseconds(settings.ads.desktopInitDelayMs);
  o.loadDelay = std::chrono::milliseconds(settings.ads.desktopLoadMs);
  o.fillPercent = settings.ads.desktopFillPercent;
  o.interstitialSeconds = float(settings.ads.desktopInterstitialSeconds);
  o.videoSeconds = float(settings.ads.desktopVideoSeconds);
  o.failLoads = settings.ads.desktopFailLoads;
  return o;
}

DesktopAdvertising::DesktopAdvertising(MainThreadQueue& queue, DesktopAdsOptions options)
    : queue_(queue), options_(options) {}

// Sets only the start-up delay; the other options keep their defaults.
DesktopAdvertising::DesktopAdvertising(MainThreadQueue& queue, std::chrono::milliseconds initDelay)
    : queue_(queue) {
  options_.initDelay = initDelay;
}

DesktopAdvertising::~DesktopAdvertising() = default;

// Turning this on removes the delays and lets Tick close showings at the end of their time.
// Turning it off does not bring the earlier delays back.
void DesktopAdvertising::SetWatchesByItself(bool value) {
  watchesByItself_ = value;
  if (!value) return;
  options_.initDelay = std::chrono::milliseconds(0);
  options_.loadDelay = std::chrono::milliseconds(0);
  // Forgets the planned start-up time, so the next Initialize computes it without the old delay.
  readyAt_.reset();
}

void DesktopAdvertising::Initialize(InitializedCallback done) {
  // Started once; a later caller hears when that one start-up is done, never before.
  const auto now = MainThreadQueue::Clock::now();
  if (!readyAt_) readyAt_ = now + options_.initDelay;
  // With a delay of 500 ms, a second call 200 ms after the first waits 300 ms, and one after 900
  // ms waits zero rather than a negative time. Even then the callback goes through the queue and
  // does not run inside this call.
  queue_.PostAfter(std::max(MainThreadQueue::Clock::duration::zero(), *readyAt_ - now),
                   [alive = std::weak_ptr<int>(alive_), done = std::move(done)] {
                     if (!alive.expired()) done();
                   });
}

std::shared_ptr<BannerView> DesktopAdvertising::CreateBanner(const std::string& unit, AdSize,
                                                             AdPosition position) {
  auto made = std::make_shared<Banner>(this, alive_, unit, position);
  // The list is for VisibleBanner and does not keep the banner alive; Tick removes entries whose
  // banner is gone.
  banners_.push_back(made);
  return made;
}

std::shared_ptr<InterstitialAd> DesktopAdvertising::CreateInterstitial(const std::string& unit) {
  return std::make_shared<Interstitial>(this, alive_, unit);
}

std::shared_ptr<RewardedAd> DesktopAdvertising::CreateRewarded(const std::string& unit) {
  return std::make_shared<Rewarded>(this, alive_, unit);
}

void DesktopAdvertising::Load(const std::shared_ptr<Loadable>& ad, const std::string& unit) {
  // A repeated request during a load, or with an advert ready, is dropped, so one advert has at
  // most one load pending.
  if (ad->loading || ad->loaded) return;
  ad->loading = true;
  // The draw runs from 0 to 99, so a fill of 30 accepts 0 to 29, which is 30 in 100; 0 accepts
  // none and 100 accepts each draw.
  const bool filled = !options_.failLoads &&
                      int(std::uniform_int_distribution<int>(0, 99)(fill_)) < options_.fillPercent;
  queue_.PostAfter(options_.loadDelay, [alive = std::weak_ptr<int>(alive_),
                                        weak = std::weak_ptr<Loadable>(ad), filled, unit] {
    std::shared_ptr<Loadable> target = weak.lock();
    // Either side may have gone during the delay; the advert is held only weakly, so a pending
    // load does not prolong its life.
    if (alive.expired() || !target) return;
    target->loading = false;
    // After an unfilled load both flags are false, so the game may call LoadAd again.
    target->loaded = filled;
    if (!filled) Log("no advert for " + unit);
  });
}

bool DesktopAdvertising::Begin(const std::shared_ptr<Loadable>& ad, const std::string& unit,
                               bool rewarded) {
  if (current_) return false;  // one full-window advert at a time
  Showing s;
  s.unit = unit;
  s.rewarded = rewarded;
  s.seconds = rewarded ? options_.videoSeconds : options_.interstitialSeconds;
  s.remaining = s.seconds;
  // The showing has its own unit and times, so it runs on and blocks others even if the game drops
  // the advert meanwhile.
  current_ = Current{ad, s};
  Log(std::string("showing ") + (rewarded ? "a video" : "an interstitial") + " for " + unit);
  return true;
}

std::optional<DesktopAdvertising::BannerState> DesktopAdvertising::VisibleBanner() const {
  // When several banners are loaded and visible, the one created first is reported.
  for (const std::weak_ptr<Banner>& weak : banners_) {
    std::shared_ptr<Banner> banner = weak.lock();
    if (banner && banner->loaded && banner->visible)
      return BannerState{banner->unit(), banner->position()};
  }
  return std::nullopt;
}

std::optional<DesktopAdvertising::Showing> DesktopAdvertising::CurrentShowing() const {
  if (!current_) return std::nullopt;
  return current_->showing;
}

void DesktopAdvertising::Tick(float seconds) {
  // Stands before the early return so that dead banners are removed even when no advert is on
  // show.
  std::erase_if(banners_, [](const std::weak_ptr<Banner>& b) { return b.expired(); });
  if (!current_) return;
  Showing& s = current_->showing;
  s.remaining = std::max(0.f, s.remaining - seconds);
  if (s.remaining > 0) return;
  // Later ticks come here again with remaining at 0 until the showing is closed; the flag, set
  // before the event, keeps the reward to one.
  if (s.rewarded && !s.earned) {
    s.earned = true;
    if (std::shared_ptr<Loadable> ad = current_->ad.lock()) ad->Earned();
  }
  // current_ is tested again because a reward handler may have closed the showing. Without
  // watchesByItself_ a finished showing stays until CloseShowing is called.
  if (watchesByItself_ && current_) CloseShowing();
}

// Closing a video before its time runs out raises the closed event without a reward.
void DesktopAdvertising::CloseShowing() {
  if (!current_) return;
  std::weak_ptr<Loadable> weak = current_->ad;
  // Cleared before the event, so a handler of OnAdClosed can show another advert at once; Begin
  // would refuse it otherwise. The advert is copied out first because the reset destroys the
  // entry.
  current_.reset();
  if (std::shared_ptr<Loadable> ad = weak.lock()) ad->Closed();
}

}  // namespace plat
