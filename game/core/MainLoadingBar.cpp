#include "game/core/MainLoadingBar.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/core/PlayGames.h"
#include "game/core/Services.h"

namespace {
constexpr float kStartSpeed = 0.7f;
constexpr float kStartPercentage = 10.f;
constexpr float kRemoteSpeed = 2.f;
constexpr float kRemotePercentage = 35.f;
constexpr float kProfileSpeed = 6.5f;
constexpr float kProfilePercentage = 55.f;
constexpr float kCancelSpeed = 9.f;
}  // namespace

void MainLoadingBar::Awake() {
  isActive = true;
  _barSpeed = kStartSpeed;
  _percentage = kStartPercentage;
  if (_remoteSettingsCompleted) {
    _barSpeed += kRemoteSpeed;
    _percentage += kRemotePercentage;
  }
  if (_playGamesLoadingCompleted) {
    _barSpeed += kProfileSpeed;
    _percentage += kProfilePercentage;
  }
  // Subscribed at creation, not at start: the save controller may announce the profile in its
  // own start, and every creation comes before any start.
  eng::Handle<MainLoadingBar> self(this);
  _remoteSettings = Services::remoteSettings();
  _remoteSettingsId = _remoteSettings->Completed().Add([self](const plat::RemoteSettingsUpdate&) {
    if (MainLoadingBar* me = self.get()) me->RemoteSettingsOnCompleted();
  });
  _loadingCompletedId = PlayGames::OnLoadingCompleted.Add([self] {
    if (MainLoadingBar* me = self.get()) me->PlayGamesOnLoadingCompleted();
  });
  Invoke([this] { CancelLoading(); }, CancelLoadingAfter);
}

void MainLoadingBar::RemoteSettingsOnCompleted() {
  // Any finished update counts, successful or not: the bar waits for the answer, not its content.
  _remoteSettingsCompleted = true;
  _barSpeed += kRemoteSpeed;
  _percentage += kRemotePercentage;
}

void MainLoadingBar::PlayGamesOnLoadingCompleted() {
  _playGamesLoadingCompleted = true;
  _barSpeed += kProfileSpeed;
  _percentage += kProfilePercentage;
}

void MainLoadingBar::CancelLoading() {
  _barSpeed = kCancelSpeed;
  _percentage = 100.f;
}

void MainLoadingBar::Update() {
  if (!isActive) return;
  eng::Object* fill = bar.get();
  if (!fill) return;
  eng::Vec3 scale = fill->localScale();
  // Completions after the timer push the target past 100 %; the bar stops at full rather than
  // outgrowing its frame.
  const float target = std::min(_percentage, 100.f) / 100.f;
  if (target - scale.x > 0.01f) {
    scale.x = std::min(scale.x + _barSpeed / 33.f * eng::Time().deltaTime, target);
    fill->localScale(scale);
  } else if (scale.x >= 0.99f) {
    isActive = false;
    if (eng::Object* frame = fill->parent())
      if (eng::Object* overlay = frame->parent()) overlay->SetActive(false);
  }
}

void MainLoadingBar::OnDestroy() {
  // A service swapped out meanwhile may be gone already; its handlers hold us only weakly.
  if (_remoteSettings && _remoteSettings == Services::remoteSettings())
    _remoteSettings->Completed().Remove(_remoteSettingsId);
  _remoteSettings = nullptr;
  if (_loadingCompletedId) PlayGames::OnLoadingCompleted.Remove(_loadingCompletedId);
  _loadingCompletedId = 0;
}

void MainLoadingBar::ResetRunState() {
  _remoteSettingsCompleted = false;
  _playGamesLoadingCompleted = false;
}
