/*
 * Slides an alert panel between a hidden and a visible place, and pulses a button when it is
 * tapped. Play and Close share one tween and the open flag: Stop cancels the running slide before
 * the next begins, so two slides never pull at the object together. The completion callbacks hold
 * handles, so a component destroyed mid-tween is not touched.
 */
#include "game/ui/AlertAnimation.h"

void AlertAnimation::OnEnable() {
  if (autoPlayOnEnable) Play();
}

void AlertAnimation::Stop() {
  if (_tween.IsActive()) _tween.Cancel();
}

void AlertAnimation::Play() {
  // A second Play while already open (switched on and played by hand) keeps the first hidden
  // place, so Close still returns there and not to the middle of the slide.
  if (!_isOpen) _hiddenPosition = object()->localPosition();
  _isOpen = true;
  Stop();
  eng::Handle<AlertAnimation> self(this);
  _tween = eng::Tween::LocalMoveTo(object(), visiblePosition, duration, eng::Ease::OutBack)
               .SetUnscaled()
               .OnComplete([self] {
                 if (AlertAnimation* me = self.get()) me->onOpenCompleted.Invoke();
               });
}

void AlertAnimation::Close() {
  // Without an earlier Play there is no remembered hidden place, so a Close then, or a second
  // Close in a row, neither moves the panel nor fires onCloseCompleted.
  if (!_isOpen) return;
  _isOpen = false;
  Stop();
  eng::Handle<AlertAnimation> self(this);
  _tween = eng::Tween::LocalMoveTo(object(), _hiddenPosition, duration, eng::Ease::InBack)
               .SetUnscaled()
               .OnComplete([self] {
                 if (AlertAnimation* me = self.get()) me->onCloseCompleted.Invoke();
               });
}

void ScaleAnimation::Awake() {
  _button = object()->GetComponent<eng::Button>();
  _defaultScale = object()->localScale();
}

void ScaleAnimation::OnEnable() {
  eng::Button* button = _button.get();
  if (!button || _listening) return;
  eng::Handle<ScaleAnimation> self(this);
  _listener = button->onClick.AddListener([self](const eng::Value&) {
    if (ScaleAnimation* me = self.get()) me->Pulse();
  });
  _listening = true;
}

void ScaleAnimation::OnDisable() {
  if (eng::Button* button = _button.get(); button && _listening)
    button->onClick.RemoveListener(_listener);
  _listening = false;
  // Switched off mid-pulse, it comes back at its own size.
  if (_tween.IsActive()) _tween.Cancel();
  object()->localScale(_defaultScale);
}

// A tap mid-pulse starts the new tween from the current scale, say 1.05, and the yoyo returns to
// that value. Setting _defaultScale on completion keeps quick taps from leaving the button
// enlarged.
void ScaleAnimation::Pulse() {
  if (_tween.IsActive()) _tween.Cancel();
  eng::Handle<ScaleAnimation> self(this);
  _tween = eng::Tween::ScaleTo(object(), eng::Vec3{1, 1, 1} * scaleUp, duration)
               .SetLoops(2, eng::LoopType::Yoyo)
               .SetUnscaled()
               .OnComplete([self] {
                 if (ScaleAnimation* me = self.get()) me->object()->localScale(me->_defaultScale);
               });
}
