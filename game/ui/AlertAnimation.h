#pragma once
// Interface animations of alert panels and buttons. Both run on real (unscaled) time, so a
// panel opened while the level is paused still slides in.
//
// AlertAnimation: Play() slides the object from where it is (remembered as the hidden place)
// to visiblePosition in `duration` seconds with a back-out ease (overshoots, then settles);
// Close() slides it back with a back-in ease. Positions are local, in the parent's units.
// With autoPlayOnEnable it plays whenever the object is switched on.
//
// ScaleAnimation: a tap on the button of the same object pulses it to scaleUp × (1, 1, 1) and
// back in 2 × duration seconds, then sets the scale it had at creation.
#include <cstdint>

#include "engine/anim/Tween.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/EventList.h"
#include "engine/ui/Button.h"

class AlertAnimation : public eng::Component {
 public:
  float duration = 0.5f;  // seconds
  bool autoPlayOnEnable = true;
  eng::Vec3 visiblePosition;
  eng::EventList onOpenCompleted;
  eng::EventList onCloseCompleted;

  void OnEnable() override;
  void Play();
  void Close();

  bool IsOpen() const { return _isOpen; }
  eng::Vec3 HiddenPosition() const { return _hiddenPosition; }

 private:
  void Stop();
  eng::Vec3 _hiddenPosition;
  bool _isOpen = false;  // played and not closed since
  eng::Tween _tween;
};

class ScaleAnimation : public eng::Component {
 public:
  float duration = 0.2f;  // seconds each way
  float scaleUp = 1.1f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Pulse();
  eng::Handle<eng::Button> _button;
  eng::Vec3 _defaultScale{1, 1, 1};
  std::size_t _listener = 0;
  bool _listening = false;
  eng::Tween _tween;
};
