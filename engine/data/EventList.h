#pragma once
// A designer-wired list of actions: entries {target, operation, argument} resolved through
// the registry at load time and run in order. Code may add listeners too.
#include <functional>
#include <string>
#include <vector>

#include "engine/data/Registry.h"

namespace eng {

class EventList {
 public:
  struct Entry {
    Handle<Object> target;
    const TypeInfo* type = nullptr;  // null for an operation on the object itself
    const OpInfo* op = nullptr;
    Value argument;
    bool dynamic = false;  // takes the argument the event is raised with
  };

  void Invoke() const { Invoke(Value{}); }
  void Invoke(const Value& dynamicArg) const;
  size_t AddListener(std::function<void(const Value&)> fn);
  void RemoveListener(size_t id);
  void RemoveAllListeners() { listeners_.clear(); }
  bool empty() const { return entries.empty() && listeners_.empty(); }

  std::vector<Entry> entries;

 private:
  std::vector<std::pair<size_t, std::function<void(const Value&)>>> listeners_;
  size_t nextId_ = 0;
};

template <>
struct FieldCodec<EventList> {
  static std::string Name() { return "event list"; }
  static void Read(const json& j, EventList& v, LoadContext& ctx);
  static json Write(const EventList& v);
};

}  // namespace eng
