#pragma once
// One registry describes every component type: its name, how to create it, its fields
// (name, type, how to read and write them) and its public operations. Scene loading,
// template copies, event lists and the level checker all go through it.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TypeNames.h"
#include "engine/data/LoadContext.h"
#include "engine/data/Value.h"

namespace eng {

using json = nlohmann::json;

struct FieldInfo {
  std::string name;
  std::string type;  // for messages and tools: "float", "Handle<Joystick>", "array<Car>" ...
  std::function<void(void* owner, const json&, LoadContext&)> read;
  std::function<json(const void* owner)> write;
};

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component*, const Value&)> call;
  std::function<void(Object*, const Value&)> objectCall;  // built-in operations on objects
};

struct TypeInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  std::type_index cppType = typeid(void);
  std::function<bool(const Component*)> isInstance;  // true for this type and types derived from it
  std::function<void*(Component*)> owner;            // the pointer the field readers expect
  // A rule over the whole component (fields together, its object's pose), checked once the
  // file is built and its references resolved; a non-empty answer is a load error.
  std::function<std::string(const Component&)> check;
  const FieldInfo* FindField(std::string_view n) const;
  const OpInfo* FindOp(std::string_view n) const;
};

// Value codecs --------------------------------------------------------------------------------
// FieldCodec<T>::Read(json, T&, ctx) reads a value, reporting errors to ctx; Write gives json;
// Name() names the type. Modules add their own (assets, physics settings) by specialisation.
template <class T, class Enable = void>
struct FieldCodec;

// An enum's values and the names scene data uses for them, in the order registered. Values
// need not be consecutive nor start at zero.
template <class E>
struct EnumInfo {
  static inline std::string name;
  static inline std::vector<std::pair<E, std::string>> values;
};

template <class R>
struct RecordInfo {
  static inline std::string name;
  static inline std::vector<FieldInfo> fields;
};

void ReadRecordFields(const std::string& recordName, const std::vector<FieldInfo>& fields,
                      void* owner, const json& j, LoadContext& ctx);

template <>
struct FieldCodec<bool> {
  static std::string Name() { return "bool"; }
  static void Read(const json& j, bool& v, LoadContext& ctx) {
    if (!j.is_boolean()) return ctx.Error("expected true or false, got " + JsonTypeName(j));
    v = j.get<bool>();
  }
  static json Write(const bool& v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static std::string Name() { return "int"; }
  static void Read(const json& j, T& v, LoadContext& ctx) {
    if (!j.is_number_integer()) return ctx.Error("expected a whole number, got " + JsonTypeName(j));
    v = j.get<T>();
  }
  static json Write(const T& v) { return v; }
};

// Every number a scene gives (positions, sizes, densities, offsets, speeds) stays within this:
// past it a float loses all precision, and at 3.4e38 it becomes infinite, which the physics
// engine asserts on. `check` reads files through the same loader, so it applies the same limit.
inline constexpr double kMaxSceneNumber = 1e6;
bool WithinSceneLimits(const json& j, LoadContext& ctx);

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static std::string Name() { return "float"; }
  static void Read(const json& j, T& v, LoadContext& ctx) {
    if (!j.is_number()) return ctx.Error("expected a number, got " + JsonTypeName(j));
    if (!WithinSceneLimits(j, ctx)) return;
    v = j.get<T>();
  }
  static json Write(const T& v) { return v; }
};

template <>
struct FieldCodec<std::string> {
  static std::string Name() { return "string"; }
  static void Read(const json& j, std::string& v, LoadContext& ctx) {
    if (!j.is_string()) return ctx.Error("expected a string, got " + JsonTypeName(j));
    v = j.get<std::string>();
  }
  static json Write(const std::string& v) { return v; }
};

void ReadFloats(const json& j, float* out, size_t minCount, size_t maxCount, LoadContext& ctx,
                const char* what);

template <>
struct FieldCodec<Vec2> {
  static std::string Name() { return "vec2"; }
  static void Read(const json& j, Vec2& v, LoadContext& ctx) {
    float f[2] = {v.x, v.y};
    ReadFloats(j, f, 2, 2, ctx, "[x, y]");
    v = {f[0], f[1]};
  }
  static json Write(const Vec2& v) { return json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vec3> {
  static std::string Name() { return "vec3"; }
  static void Read(const json& j, Vec3& v, LoadContext& ctx) {
    float f[3] = {v.x, v.y, 0};
    ReadFloats(j, f, 2, 3, ctx, "[x, y] or [x, y, z]");
    v = {f[0], f[1], f[2]};
  }
  static json Write(const Vec3& v) { return json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldCodec<Color> {
  static std::string Name() { return "color"; }
  static void Read(const json& j, Color& v, LoadContext& ctx);
  static json Write(const Color& v) { return json::array({v.r, v.g, v.b, v.a}); }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string Name() { return EnumInfo<E>::name.empty() ? "enum" : EnumInfo<E>::name; }
  static void Read(const json& j, E& v, LoadContext& ctx) {
    auto& values = EnumInfo<E>::values;
    if (j.is_string()) {
      for (auto& [value, name] : values)
        if (name == j.get<std::string>()) {
          v = value;
          return;
        }
      std::string all;
      for (auto& [value, name] : values) all += (all.empty() ? "" : ", ") + name;
      return ctx.Error("unknown " + Name() + " \"" + j.get<std::string>() + "\" (one of: " + all +
                       ")");
    }
    if (j.is_number_integer()) {
      auto i = j.get<long long>();
      bool known = values.empty();
      for (auto& [value, name] : values) known |= static_cast<long long>(value) == i;
      if (!known) return ctx.Error(Name() + " value " + std::to_string(i) + " is out of range");
      v = static_cast<E>(i);
      return;
    }
    ctx.Error("expected a " + Name() + " name, got " + JsonTypeName(j));
  }
  static json Write(const E& v) {
    for (auto& [value, name] : EnumInfo<E>::values)
      if (value == v) return name;
    return static_cast<long long>(v);
  }
};

template <>
struct FieldCodec<Handle<Object>, void> {
  static std::string Name() { return "object"; }
  static void Read(const json& j, Handle<Object>& v, LoadContext& ctx);
  static json Write(const Handle<Object>& v);
};

Object* ResolveObjectRef(const json& j, LoadContext& ctx);  // reports and returns null on error
json WriteObjectRef(const Object* o);

// A reference to a component: the object's path; the component is found on it by type.
template <class T>
struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static std::string Name() { return "component " + DemangledName(typeid(T)); }
  static void Read(const json& j, Handle<T>& v, LoadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    if (!j.is_string())
      return ctx.Error("expected a reference like \"#id\", got " + JsonTypeName(j));
    Handle<T>* target = &v;
    ctx.Later([target, j](LoadContext& c) {
      Object* o = ResolveObjectRef(j, c);
      if (!o) return;
      T* comp = o->GetComponent<T>();
      if (!comp) return c.Error(j.get<std::string>() + " has no " + DemangledName(typeid(T)));
      *target = comp;
    });
  }
  static json Write(const Handle<T>& v) { return v ? WriteObjectRef(v->object()) : json(nullptr); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static std::string Name() { return "array<" + FieldCodec<T>::Name() + ">"; }
  static void Read(const json& j, std::vector<T>& v, LoadContext& ctx) {
    if (!j.is_array()) return ctx.Error("expected an array, got " + JsonTypeName(j));
    // Elements live in their final place before any reference into them is recorded.
    v.clear();
    v.resize(j.size());
    std::string field = ctx.where.field;
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.where.field = field + "[" + std::to_string(i) + "]";
      FieldCodec<T>::Read(j[i], v[i], ctx);
    }
    ctx.where.field = field;
  }
  static json Write(const std::vector<T>& v) {
    json a = json::array();
    for (auto& e : v) a.push_back(FieldCodec<T>::Write(e));
    return a;
  }
};

template <class T>
struct IsSpecialValue : std::false_type {};
template <class T>
struct IsSpecialValue<std::vector<T>> : std::true_type {};
template <class T>
struct IsSpecialValue<Handle<T>> : std::true_type {};

// Records: plain structs registered with Registry::Record<T>.
template <class R>
struct FieldCodec<R, std::enable_if_t<std::is_class_v<R> && !IsSpecialValue<R>::value &&
                                      !std::is_base_of_v<Component, R>>> {
  static std::string Name() { return RecordInfo<R>::name.empty() ? "record" : RecordInfo<R>::name; }
  static void Read(const json& j, R& v, LoadContext& ctx) {
    ReadRecordFields(Name(), RecordInfo<R>::fields, &v, j, ctx);
  }
  static json Write(const R& v) {
    json o = json::object();
    for (auto& f : RecordInfo<R>::fields) o[f.name] = f.write(&v);
    return o;
  }
};

// Builders ------------------------------------------------------------------------------------

template <class Owner, class M>
FieldInfo MakeField(std::string name, M Owner::*member,
                    std::function<std::string(const M&)> check = nullptr) {
  FieldInfo f;
  f.name = std::move(name);
  f.type = FieldCodec<M>::Name();
  f.read = [member, check](void* owner, const json& j, LoadContext& ctx) {
    M value = static_cast<Owner*>(owner)->*member;
    size_t before = ctx.errors.size();
    FieldCodec<M>::Read(j, static_cast<Owner*>(owner)->*member, ctx);
    if (check && ctx.errors.size() == before) {
      std::string problem = check(static_cast<Owner*>(owner)->*member);
      if (!problem.empty()) {
        static_cast<Owner*>(owner)->*member = value;
        ctx.Error(problem);
      }
    }
  };
  f.write = [member](const void* owner) {
    return FieldCodec<M>::Write(static_cast<const Owner*>(owner)->*member);
  };
  return f;
}

template <class A>
struct ArgOf;
template <>
struct ArgOf<bool> {
  static constexpr ArgKind kind = ArgKind::Bool;
  static bool From(const Value& v) { return std::get<bool>(v); }
};
template <>
struct ArgOf<int> {
  static constexpr ArgKind kind = ArgKind::Int;
  static int From(const Value& v) { return std::get<int>(v); }
};
template <>
struct ArgOf<float> {
  static constexpr ArgKind kind = ArgKind::Float;
  static float From(const Value& v) {
    if (auto* i = std::get_if<int>(&v)) return float(*i);
    return std::get<float>(v);
  }
};
template <>
struct ArgOf<std::string> {
  static constexpr ArgKind kind = ArgKind::String;
  static std::string From(const Value& v) { return std::get<std::string>(v); }
};
template <>
struct ArgOf<Object*> {
  static constexpr ArgKind kind = ArgKind::Object;
  static Object* From(const Value& v) { return std::get<Handle<Object>>(v).get(); }
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo* info) : info_(info) {}
  template <class M>
  TypeBuilder& field(std::string name, M T::*member,
                     std::function<std::string(const M&)> check = nullptr) {
    info_->fields.push_back(MakeField<T, M>(std::move(name), member, std::move(check)));
    return *this;
  }
  // Members declared in a base class read through the derived type.
  template <class M, class B>
  TypeBuilder& field(std::string name, M B::*member,
                     std::function<std::string(const M&)> check =
                         nullptr) requires(!std::is_same_v<B, T> && std::is_base_of_v<B, T>) {
    info_->fields.push_back(
        MakeField<T, M>(std::move(name), static_cast<M T::*>(member), std::move(check)));
    return *this;
  }
  // The fields and operations registered once for base class B (Registry::Base), here.
  template <class B>
  TypeBuilder& base() requires(!std::is_same_v<B, T> && std::is_base_of_v<B, T>);
  template <class C>
  TypeBuilder& op(std::string name, void (C::*fn)()) {
    info_->ops.push_back({std::move(name), ArgKind::None,
                          [fn](Component* c, const Value&) { (static_cast<T*>(c)->*fn)(); },
                          nullptr});
    return *this;
  }
  template <class C, class A>
  TypeBuilder& op(std::string name, void (C::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    info_->ops.push_back(
        {std::move(name), ArgOf<Arg>::kind,
         [fn](Component* c, const Value& v) { (static_cast<T*>(c)->*fn)(ArgOf<Arg>::From(v)); },
         nullptr});
    return *this;
  }
  TypeBuilder& check(std::function<std::string(const T&)> rule) {
    info_->check = [rule = std::move(rule)](const Component& c) {
      return rule(static_cast<const T&>(c));
    };
    return *this;
  }
  const TypeInfo* info() const { return info_; }

 private:
  TypeInfo* info_;
};

template <class R>
class RecordBuilder {
 public:
  template <class M>
  RecordBuilder& field(std::string name, M R::*member,
                       std::function<std::string(const M&)> check = nullptr) {
    RecordInfo<R>::fields.push_back(MakeField<R, M>(std::move(name), member, std::move(check)));
    return *this;
  }
};

class Registry {
 public:
  static Registry& Get();

  template <class T>
  TypeBuilder<T> Type(std::string name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    if constexpr (!std::is_abstract_v<T>) info->create = [] { return std::make_unique<T>(); };
    info->cppType = typeid(T);
    info->isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    info->owner = [](Component* c) -> void* { return static_cast<T*>(c); };
    return TypeBuilder<T>(Add(std::move(info)));
  }
  template <class R>
  RecordBuilder<R> Record(std::string name) {
    RecordInfo<R>::name = std::move(name);
    RecordInfo<R>::fields.clear();
    return {};
  }
  // What a base class declares, described once; each type derived from it takes the
  // description with TypeBuilder::base<B>(). A base is not a component type scene data can name.
  template <class B>
  TypeBuilder<B> Base() {
    auto& info = bases_[typeid(B)];
    if (!info) info = std::make_unique<TypeInfo>();
    info->name = DemangledName(typeid(B));
    info->cppType = typeid(B);
    return TypeBuilder<B>(info.get());
  }
  const TypeInfo* FindBase(const std::type_info& t) const;

  template <class E>
  void Enum(std::string name, std::initializer_list<std::pair<E, const char*>> values) {
    EnumInfo<E>::name = std::move(name);
    EnumInfo<E>::values.assign(values.begin(), values.end());
  }
  // An enum numbered 0, 1, 2 ... in the order of `names`.
  template <class E>
  void Enum(std::string name, const std::vector<std::string>& names) {
    EnumInfo<E>::name = std::move(name);
    EnumInfo<E>::values.clear();
    for (size_t i = 0; i < names.size(); ++i)
      EnumInfo<E>::values.emplace_back(static_cast<E>(i), names[i]);
  }

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(const std::type_info& t) const;
  const TypeInfo* Of(const Component& c) const { return Find(typeid(c)); }
  template <class T>
  const TypeInfo* Of() const {
    return Find(typeid(T));
  }
  const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }
  // Built-in operations on objects themselves ("SetActive", "Destroy").
  const TypeInfo& ObjectOps() const { return objectOps_; }

 private:
  Registry();
  TypeInfo* Add(std::unique_ptr<TypeInfo> info);  // the description kept
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::map<std::string, TypeInfo*, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
  std::map<std::type_index, std::unique_ptr<TypeInfo>> bases_;
  TypeInfo objectOps_;
};

template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::base() requires(!std::is_same_v<B, T> && std::is_base_of_v<B, T>) {
  const TypeInfo* b = Registry::Get().FindBase(typeid(B));
  if (!b) return *this;
  for (const FieldInfo& f : b->fields) {
    // The base's readers expect a B*; this type's owner pointer is a T*.
    FieldInfo copy = f;
    copy.read = [read = f.read](void* owner, const json& j, LoadContext& ctx) {
      read(static_cast<B*>(static_cast<T*>(owner)), j, ctx);
    };
    copy.write = [write = f.write](const void* owner) {
      return write(static_cast<const B*>(static_cast<const T*>(owner)));
    };
    info_->fields.push_back(std::move(copy));
  }
  for (const OpInfo& o : b->ops) info_->ops.push_back(o);
  return *this;
}

}  // namespace eng
