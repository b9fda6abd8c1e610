/*
 * Passes a component's requests on to the current world: timers and sequences go there with the
 * component as owner, and a change of the enabled flag has its liveness refreshed. Type names come
 * from the installed hook first, then from the C++ type.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/Object.h"
#include "engine/core/TypeNames.h"
#include "engine/core/World.h"

namespace eng {
namespace {
TypeNameHook g_typeNameHook = nullptr;
}

void SetTypeNameHook(TypeNameHook hook) { g_typeNameHook = hook; }

std::string DemangledName(const std::type_info& t) {
  int status = 0;
  char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && d ? d : t.name();
  // The demangler's buffer comes from malloc and has been copied into out by now; free also
  // accepts null.
  std::free(d);
  // Drops the qualifier, so eng::AudioSource becomes AudioSource.
  if (auto p = out.rfind("::"); p != std::string::npos) out = out.substr(p + 2);
  return out;
}

Component::~Component() = default;

std::string Component::TypeName() const {
  if (g_typeNameHook)
    if (const char* n = g_typeNameHook(*this)) return n;
  return DemangledName(typeid(*this));
}

void Component::enabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // Outside a world, or once killed, only the flag changes.
  if (object_ && object_->inWorld() && IsAlive()) World::Current().RefreshLive(this);
}

Component::TimerId Component::Invoke(std::function<void()> fn, float delaySeconds) {
  return World::Current().AddTimer(this, std::move(fn), delaySeconds);
}
void Component::CancelInvoke(TimerId id) { World::Current().CancelTimer(id); }
void Component::CancelInvokes() { World::Current().CancelTimers(this); }
bool Component::IsInvoking() const { return World::Current().HasTimers(this); }

uint64_t Component::StartSequence(Sequence seq) {
  return World::Current().AddSequence(this, std::move(seq));
}
void Component::StopSequence(uint64_t id) { World::Current().StopSequence(id); }
void Component::StopAllSequences() { World::Current().StopSequences(this); }

}  // namespace eng
