#pragma once
// Plays an animator controller (content/anim/*.json, see AnimatorController.h) on its object:
// named parameters drive transitions between states, each state plays a clip of keyframed
// tracks on the object and its children, and clip events call public operations of the
// object's components (a fade's end calls the scene changer, for example).
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Object.h"
#include "engine/data/AssetRef.h"

namespace eng {

enum class AnimatorUpdateMode {
  Normal,        // game time: stands still at time scale 0
  UnscaledTime,  // the real clock: runs while the game is paused (fades, pause menus)
};

class AnimSystem;

class Animator : public Component {
 public:
  AssetRef controller;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  float speed = 1;

  // Parameter ids, for code that looks a name up once.
  static int StringToHash(std::string_view name);

  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  void SetBool(int id, bool value);
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  bool GetBool(int id) const;
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  void SetFloat(int id, float value);
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  float GetFloat(int id) const;
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
  void SetInteger(int id, int value);
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
  int GetInteger(int id) const;
  // A trigger stays set until a transition that tests it is taken, or it is reset.
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  void ResetTrigger(int id);
  bool HasParameter(std::string_view name) const;

  // Jumps to a state, from the start of its clip.
  void Play(std::string_view state);
  std::string currentState() const;
  bool IsInState(std::string_view state) const;
  float stateTime() const { return stateTime_; }  // seconds into the state's clip
  float normalizedTime() const;                   // in clip lengths, counting loops

  // A controller made in code; replaces the one named by the controller field.
  void SetController(std::shared_ptr<const AnimatorController> c);
  const AnimatorController* controllerData() const { return data_.get(); }

  // Moves the animator on by dt seconds of its own time; the animation system calls it.
  void Tick(float dt);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend void RegisterAnim();
  // For event lists, whose arguments are strings.
  void SetTriggerOp(std::string name) { SetTrigger(name); }
  void ResetTriggerOp(std::string name) { ResetTrigger(name); }
  void PlayOp(std::string state) { Play(state); }

  struct Param {
    float number = 0;
    bool flag = false;  // bools and triggers
  };
  struct Target {
    Handle<Object> object;
    bool missing = false;
  };
  Param* FindParam(int id, AnimatorController::ParamType type, const char* what);
  const Param* FindParam(int id, AnimatorController::ParamType type, const char* what) const;
  void Reset();
  void Enter(int state);
  bool TryTransitions();
  bool Holds(const AnimatorController::Transition& t) const;
  void FireEvents(const AnimatorController::Clip& clip, float after, float upTo);
  void CallEvent(const AnimatorController::Event& e);
  void Apply();
  Object* TrackTarget(size_t clip, size_t track);
  void WarnOnce(const std::string& key, const std::string& message) const;

  std::shared_ptr<const AnimatorController> data_;
  std::vector<Param> params_;
  std::vector<std::vector<Target>> targets_;  // by clip, by track
  int state_ = -1;
  float stateTime_ = 0;   // inside the clip
  float totalTime_ = 0;   // since the state was entered, for exit times
  bool fresh_ = true;     // no time has passed in this state: events at 0 are still due
  uint64_t entries_ = 0;  // counts state changes, so an event that changes state stops the rest
  mutable std::set<std::string> warned_;
  AnimSystem* system_ = nullptr;  // the system ticking this animator while it is on
};

}  // namespace eng
