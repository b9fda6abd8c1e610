/*
 * Turns JSON entries into calls on live objects. Reading checks an entry's shape at once but
 * resolves its target, operation and argument in a fixup, because the objects it names may not
 * exist yet. Invoke then walks the entries in order and after them the listeners added from code.
 * An entry whose target or operation is null is passed over, so a half-resolved one does nothing.
 * Writing rebuilds the JSON keys from the resolved pointers.
 */
#include "engine/data/EventList.h"

#include "engine/core/Log.h"

namespace eng {

void EventList::Invoke(const Value& dynamicArg) const {
  // Copy: an action may change this list (a listener removing itself).
  auto entries_copy = entries;
  for (auto& e : entries_copy) {
    Object* target = e.target.get();
    if (!target || !e.op) continue;
    const Value& arg = e.dynamic ? dynamicArg : e.argument;
    if (!e.type) {
      e.op->objectCall(target, arg);
      continue;
    }
    for (auto& c : target->components())
      if (c->IsAlive() && e.type->isInstance(c.get())) {
        e.op->call(c.get(), arg);
        // Only the first live match is called. Leaving the loop here also means that an operation
        // which changes the component list does not disturb this iteration.
        break;
      }
  }
  // Copied after the entries have run, so a listener they add is called in this same Invoke, while
  // one added by a listener waits for the next.
  auto listeners_copy = listeners_;
  for (auto& [id, fn] : listeners_copy) fn(dynamicArg);
}

size_t EventList::AddListener(std::function<void(const Value&)> fn) {
  // Ids start at 1 and keep rising after removals, so an old id does not match a newer listener.
  listeners_.push_back({++nextId_, std::move(fn)});
  return nextId_;
}

void EventList::RemoveListener(size_t id) {
  std::erase_if(listeners_, [id](auto& l) { return l.first == id; });
}

namespace {

// Fills `out` and returns true, or reports and returns false. The JSON type decides: 2 suits both
// Int and Float, 2.5 only Float. A missing argument arrives as null, which only None takes.
bool ArgFromJson(const json& j, ArgKind kind, Value& out, LoadContext& ctx) {
  switch (kind) {
    case ArgKind::None:
      if (!j.is_null()) {
        ctx.Error("this operation takes no argument");
        return false;
      }
      return true;
    case ArgKind::Bool:
      if (j.is_boolean()) return out = j.get<bool>(), true;
      break;
    case ArgKind::Int:
      if (j.is_number_integer()) return out = j.get<int>(), true;
      break;
    case ArgKind::Float:
      if (j.is_number()) return out = j.get<float>(), true;
      break;
    case ArgKind::String:
      if (j.is_string()) return out = j.get<std::string>(), true;
      break;
    case ArgKind::Object:
      if (j.is_string()) return true;  // resolved with the other references
      break;
  }
  ctx.Error(std::string("the operation takes ") + ArgKindName(kind) + ", got " + JsonTypeName(j));
  return false;
}

}  // namespace

void FieldCodec<EventList>::Read(const json& j, EventList& v, LoadContext& ctx) {
  if (!j.is_array())
    return ctx.Error("expected an array of {target, operation}, got " + JsonTypeName(j));
  v.entries.clear();
  // Sized once, before a fixup holds the address of an entry: growing the vector before RunFixups
  // would leave those pointers dangling. A malformed element keeps its default slot, which Invoke
  // skips.
  v.entries.resize(j.size());
  std::string field = ctx.where.field;
  for (size_t i = 0; i < j.size(); ++i) {
    ctx.where.field = field + "[" + std::to_string(i) + "]";
    const json& e = j[i];
    if (!e.is_object() || !e.contains("target") || !e.contains("operation") ||
        !e["target"].is_string() || !e["operation"].is_string()) {
      ctx.Error("expected {\"target\": \"#id\", \"operation\": \"Name\", \"argument\": ...}");
      continue;
    }
    for (auto& [key, _] : e.items())
      if (key != "target" && key != "operation" && key != "argument" && key != "component" &&
          key != "dynamic")
        ctx.Error("unknown key \"" + key + "\" in an event entry");
    if (e.contains("component") && !e["component"].is_string()) {
      ctx.Error("\"component\" must be a type name");
      continue;
    }
    EventList::Entry* entry = &v.entries[i];
    entry->dynamic = e.value("dynamic", false);
    // `e` is copied into the fixup, so the JSON document need not outlive Read.
    ctx.Later([entry, e](LoadContext& c) {
      Object* target = ResolveObjectRef(e["target"], c);
      if (!target) return;
      entry->target = target;
      std::string opName = e["operation"].get<std::string>();
      const json arg = e.contains("argument") ? e["argument"] : json(nullptr);
      auto& reg = Registry::Get();
      if (e.contains("component")) {
        std::string typeName = e["component"].get<std::string>();
        const TypeInfo* t = reg.Find(typeName);
        if (!t) return c.Error("unknown component type \"" + typeName + "\"");
        bool has = false;
        for (auto& comp : target->components()) has = has || t->isInstance(comp.get());
        if (!has) return c.Error(e["target"].get<std::string>() + " has no " + typeName);
        entry->type = t;
        entry->op = t->FindOp(opName);
      } else {
        // Without "component", the first component in order whose type has the operation wins. The
        // object's own operations are tried last and leave `type` null, which sends Invoke to
        // objectCall.
        for (auto& comp : target->components()) {
          const TypeInfo* t = reg.Of(*comp);
          if (t && t->FindOp(opName)) {
            entry->type = t;
            entry->op = t->FindOp(opName);
            break;
          }
        }
        if (!entry->op) entry->op = reg.ObjectOps().FindOp(opName);
      }
      if (!entry->op)
        return c.Error("unknown operation \"" + opName + "\" on " + e["target"].get<std::string>());
      if (entry->dynamic) return;
      if (!ArgFromJson(arg, entry->op->arg, entry->argument, c)) return;
      if (entry->op->arg == ArgKind::Object)
        if (Object* o = ResolveObjectRef(arg, c)) entry->argument = Handle<Object>(o);
    });
  }
  ctx.where.field = field;
}

json FieldCodec<EventList>::Write(const EventList& v) {
  json a = json::array();
  for (auto& e : v.entries) {
    json o = {{"target", WriteObjectRef(e.target.get())}, {"operation", e.op ? e.op->name : ""}};
    // Written even when the data left it out, so reading it back need not search the components
    // for the operation.
    if (e.type) o["component"] = e.type->name;
    if (e.dynamic) o["dynamic"] = true;
    std::visit(
        [&](auto& x) {
          using X = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<X, Handle<Object>>)
            o["argument"] = WriteObjectRef(x.get());
          else if constexpr (!std::is_same_v<X, std::monostate>)
            o["argument"] = x;
        },
        e.argument);
    a.push_back(o);
  }
  return a;
}

}  // namespace eng
