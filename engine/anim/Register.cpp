/*
 * Makes the animator, its fields and its operations known to the data registry, along with three
 * enums whose names data files can use. The field checks get a value and return an error text,
 * empty when the value is fine. One setup hook makes each new world fetch its animation system.
 */
#include "engine/anim/Register.h"

#include "engine/anim/AnimSystem.h"
#include "engine/anim/Animator.h"
#include "engine/data/AssetRef.h"
#include "engine/data/Registry.h"

namespace eng {

namespace {

// A bad controller file is a load error of the scene that names it.
std::string CheckController(const AssetRef& ref) {
  if (ref.empty()) return {};
  std::vector<std::string> errors;
  AnimatorController::Load(ref, errors);
  std::string all;
  // Several problems become one text, as in "first; second"; the controller itself is not kept
  // here.
  for (auto& e : errors) all += (all.empty() ? "" : "; ") + e;
  return all;
}

}  // namespace

void RegisterAnim() {
  auto& r = Registry::Get();
  r.Enum<Ease>("Ease", EaseNames());
  r.Enum<LoopType>("LoopType", {"Restart", "Yoyo"});
  r.Enum<AnimatorUpdateMode>("AnimatorUpdateMode", {"Normal", "UnscaledTime"});
  r.Type<Animator>("Animator")
      .field("controller", &Animator::controller,
             std::function<std::string(const AssetRef&)>(CheckController))
      .field("updateMode", &Animator::updateMode)
      .field("speed", &Animator::speed,
             std::function<std::string(const float&)>([](const float& v) {
               // Zero passes. NaN fails this comparison and is refused with the negatives.
               return v >= 0 ? std::string() : "an animator's speed cannot be negative";
             }))
      .op("SetTrigger", &Animator::SetTriggerOp)
      .op("ResetTrigger", &Animator::ResetTriggerOp)
      .op("Play", &Animator::PlayOp);

  // The hook list only grows, so a second call must not add the hook again.
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    World::SetupHooks().push_back([](World& w) { AnimSystem::Of(w); });
  }
}

}  // namespace eng
