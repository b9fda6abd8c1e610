#pragma once
// The loading overlay's bar in the home scene: it fills as the remote settings and the profile
// finish loading, is sent to full 7 seconds after it starts whatever has arrived, and hides the
// overlay once full.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "platform/remote/RemoteSettings.h"

class MainLoadingBar : public eng::Component {
 public:
  static constexpr float CancelLoadingAfter = 7.f;  // game seconds

  // Its horizontal scale is the fill (0 empty, 1 full); the overlay is the parent of its parent.
  eng::Handle<eng::Object> bar;
  bool isActive = false;  // still filling

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void RemoteSettingsOnCompleted();
  void PlayGamesOnLoadingCompleted();
  void CancelLoading();

  // Forgets the completions seen so far, as at a fresh start of the program (tests, tools).
  static void ResetRunState();

 private:
  // Shared by the handlers: the speed in whole bars per 33 seconds, the target fill in percent.
  static inline float _barSpeed = 0;
  static inline float _percentage = 0;
  // A completion comes once a run; a bar made on a later return home counts it at once instead
  // of waiting out the timer for news that already came.
  static inline bool _remoteSettingsCompleted = false;
  static inline bool _playGamesLoadingCompleted = false;

  plat::RemoteSettings* _remoteSettings = nullptr;
  plat::RemoteSettings::CompletedEvent::Id _remoteSettingsId = 0;
  eng::Event<>::Id _loadingCompletedId = 0;
};
