/*
 * Keeps the descriptions through which JSON reaches C++ types by name, and reads number lists,
 * colours and object references. One process-wide Registry owns the TypeInfo objects and indexes
 * them by name and by C++ type. ReadRecordFields matches each JSON key to a field and hands the
 * value to that field's reader. Object references are only queued while reading, since their
 * target may not exist yet.
 */
#include "engine/data/Registry.h"

#include <cmath>

#include "engine/core/TypeNames.h"
#include "engine/core/World.h"

namespace eng {

// clang-format off
const char* ArgKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None:
      return "no argument";
    case ArgKind::Bool:
      return "a bool";
    case ArgKind::Int:
      return "a whole number";
    case ArgKind::Float:
      return "a number";
    case ArgKind::String:
      return "a string";
    case ArgKind::Object:
      return "an object reference";
  }
  return "?";
}
// clang-format on

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}
const OpInfo* TypeInfo::FindOp(std::string_view n) const {
  for (auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

Registry& Registry::Get() {
  static Registry r;
  return r;
}

Registry::Registry() {
  objectOps_.name = "Object";
  // Only the object call is set, the one EventList::Invoke uses when an entry has no type.
  // std::get<bool> needs a bool in the argument; ArgFromJson stores one for ArgKind::Bool.
  OpInfo setActive{"SetActive", ArgKind::Bool, nullptr,
                   [](Object* o, const Value& v) { o->SetActive(std::get<bool>(v)); }};
  OpInfo destroy{"Destroy", ArgKind::None, nullptr,
                 [](Object* o, const Value&) { World::Current().Destroy(o); }};
  objectOps_.ops = {setActive, destroy};
  SetTypeNameHook([](const Component& c) -> const char* {
    const TypeInfo* t = Registry::Get().Of(c);
    return t ? t->name.c_str() : nullptr;
  });
}

TypeInfo* Registry::Add(std::unique_ptr<TypeInfo> info) {
  // Registering again (tests, reloads) replaces the earlier description.
  if (auto it = byName_.find(info->name); it != byName_.end()) {
    TypeInfo* old = it->second;
    // The old type key has to go before the move overwrites cppType. Moving into the existing
    // object keeps its address, so TypeInfo pointers held elsewhere, as in event entries, stay
    // valid.
    byType_.erase(old->cppType);
    *old = std::move(*info);
    byType_[old->cppType] = old;
    return old;
  }
  TypeInfo* raw = info.get();
  byName_[info->name] = raw;
  byType_[info->cppType] = raw;
  types_.push_back(std::move(info));
  return raw;
}

namespace {
// The entry under `key`, or null.
template <class Map, class Key>
auto Lookup(const Map& map, const Key& key) -> decltype(&*map.begin()->second) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &*it->second;
}
}  // namespace

const TypeInfo* Registry::Find(std::string_view name) const { return Lookup(byName_, name); }
const TypeInfo* Registry::Find(const std::type_info& t) const {
  return Lookup(byType_, std::type_index(t));
}
const TypeInfo* Registry::FindBase(const std::type_info& t) const {
  return Lookup(bases_, std::type_index(t));
}

void ReadRecordFields(const std::string& recordName, const std::vector<FieldInfo>& fields,
                      void* owner, const json& j, LoadContext& ctx) {
  if (!j.is_object())
    return ctx.Error("expected a " + recordName + " object, got " + JsonTypeName(j));
  std::string base = ctx.where.field;
  for (auto& [key, value] : j.items()) {
    // Lets the reader's errors name the full path: base "motor" and key "speed" give
    // "motor.speed". An unknown key is reported and the rest are still read; a field without a key
    // keeps its value.
    ctx.where.field = base + "." + key;
    const FieldInfo* f = nullptr;
    for (auto& fi : fields)
      if (fi.name == key) f = &fi;
    if (!f) {
      ctx.Error("unknown field of " + recordName);
      continue;
    }
    f->read(owner, value, ctx);
  }
  ctx.where.field = base;
}

// `j` must already be a number, or get throws. The bound itself passes. The message spells out the
// limits, so it has to change along with kMaxSceneNumber.
bool WithinSceneLimits(const json& j, LoadContext& ctx) {
  double d = j.get<double>();
  if (std::isfinite(d) && std::abs(d) <= kMaxSceneNumber) return true;
  ctx.Error("expected a number between -1000000 and 1000000, got " +
            j.dump(-1, ' ', false, json::error_handler_t::replace));
  return false;
}

// `out` needs room for maxCount values. Slots past the array's length keep what the caller put
// there, which is how a colour of three numbers gets alpha 1.
void ReadFloats(const json& j, float* out, size_t minCount, size_t maxCount, LoadContext& ctx,
                const char* what) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount)
    return ctx.Error(std::string("expected ") + what + ", got " + JsonTypeName(j));
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return ctx.Error(std::string("expected ") + what + " of numbers");
    if (!WithinSceneLimits(j[i], ctx)) return;
    out[i] = j[i].get<float>();
  }
}

void FieldCodec<Color>::Read(const json& j, Color& v, LoadContext& ctx) {
  if (j.is_string()) {
    // "#rrggbb" or "#rrggbbaa"
    std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
        s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
      // The digits were checked above, so stoi cannot throw. "#ff8800" gives 255/255 = 1, 136/255
      // = about 0.53 and 0, with alpha 1.
      auto byte = [&](size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.f; };
      v = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.f};
      return;
    }
    return ctx.Error("expected a colour like \"#ff8800\", got \"" + s + "\"");
  }
  float f[4] = {v.r, v.g, v.b, 1.f};
  ReadFloats(j, f, 3, 4, ctx, "[r, g, b] or [r, g, b, a] or \"#rrggbb\"");
  v = {f[0], f[1], f[2], f[3]};
}

void FieldCodec<Handle<Object>, void>::Read(const json& j, Handle<Object>& v, LoadContext& ctx) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) return ctx.Error("expected a reference like \"#id\", got " + JsonTypeName(j));
  // The fixup writes through this address, so `v` must stay where it is until RunFixups. A
  // dangling reference leaves its earlier value.
  Handle<Object>* target = &v;
  ctx.Later([target, j](LoadContext& c) {
    if (Object* o = ResolveObjectRef(j, c)) *target = o;
  });
}

json FieldCodec<Handle<Object>, void>::Write(const Handle<Object>& v) {
  return v ? WriteObjectRef(v.get()) : json(nullptr);
}

// `j` must be a string, which the callers check first; a null result has already been reported.
Object* ResolveObjectRef(const json& j, LoadContext& ctx) {
  std::string ref = j.get<std::string>();
  Object* o = ctx.ResolveObject(ref);
  if (!o) ctx.Error("dangling reference \"" + ref + "\": no such object");
  return o;
}

// The leading slash selects the path-from-root form of ResolveObject.
json WriteObjectRef(const Object* o) { return o ? json("/" + o->Path()) : json(nullptr); }

}  // namespace eng
