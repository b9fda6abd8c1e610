/*
 * Turns controller JSON into a shared, read-only AnimatorController and resolves the names in it
 * to indices. Load finds the file and keeps its result by path, FromText parses the text, and
 * FromJson walks the document with a Reader. The Reader's sections run in a fixed order, because
 * states look up clips, and transitions look up both states and parameters. Problems are collected
 * as messages instead of stopping at the first, and a document that adds even one message yields
 * null. Failures are kept in the cache like successes, so a file is read again only after
 * ClearCache.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/anim/Animator.h"
#include "engine/data/LoadContext.h"
#include "engine/data/SceneLoader.h"

namespace eng {

using json = nlohmann::json;
using AC = AnimatorController;

namespace {

// Ties a property's spelling in JSON to its enum value. Track searches the table and also builds
// its list of accepted names from it, so a property without a row cannot be used in a file.
struct PropertyName {
  const char* name;
  AC::Property property;
};
constexpr PropertyName kProperties[] = {
    {"localPosition.x", AC::Property::LocalPositionX},
    {"localPosition.y", AC::Property::LocalPositionY},
    {"position.x", AC::Property::PositionX},
    {"position.y", AC::Property::PositionY},
    {"scale", AC::Property::Scale},
    {"scale.x", AC::Property::ScaleX},
    {"scale.y", AC::Property::ScaleY},
    {"rotation", AC::Property::Rotation},
    {"color", AC::Property::Color},
    {"alpha", AC::Property::Alpha},
    {"active", AC::Property::Active},
};

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Reads one controller document, collecting every problem with where it sits in the file.
class Reader {
 public:
  // Holds a reference to the caller's error list, which must outlive the Reader; messages go
  // straight into it.
  Reader(std::string file, std::vector<std::string>& errors)
      : file_(std::move(file)), errors_(errors) {}

  // Builds messages such as "content/anim/door.json: states[0].clip: no clip named ...", leaving
  // out the middle part when where is empty. Returning void lets the void parsers write "return
  // Error(...)" to report and give up in one statement.
  void Error(const std::string& where, const std::string& what) {
    errors_.push_back(file_ + (where.empty() ? "" : ": " + where) + ": " + what);
  }

  // Unknown keys are typing mistakes; say which keys there are.
  bool Keys(const json& j, const std::string& where, std::initializer_list<const char*> allowed) {
    // Only a non-object returns false. An unknown key is reported but still returns true, so the
    // caller goes on to check the rest of the object and one load shows more of the mistakes.
    if (!j.is_object()) {
      Error(where, "expected an object, got " + JsonTypeName(j));
      return false;
    }
    for (auto& [key, value] : j.items()) {
      bool known = false;
      std::string all;
      for (const char* a : allowed) {
        known = known || key == a;
        all += (all.empty() ? "" : ", ") + std::string(a);
      }
      if (!known) Error(where, "unknown key " + Quote(key) + " (one of: " + all + ")");
    }
    return true;
  }

  // Accepts whole numbers as well as fractions. On failure out is left alone, so a field keeps the
  // default it had; Bool and Name behave the same way.
  bool Number(const json& j, const std::string& where, float& out) {
    if (!j.is_number()) {
      Error(where, "expected a number, got " + JsonTypeName(j));
      return false;
    }
    out = j.get<float>();
    return true;
  }

  // Takes only true and false; 0 and 1 are reported as errors.
  bool Bool(const json& j, const std::string& where, bool& out) {
    if (!j.is_boolean()) {
      Error(where, "expected true or false, got " + JsonTypeName(j));
      return false;
    }
    out = j.get<bool>();
    return true;
  }

  bool Name(const json& j, const std::string& where, std::string& out) {
    // The type test has to come first: get<std::string>() throws on a value that is not a string.
    if (!j.is_string() || j.get<std::string>().empty()) {
      Error(where, "expected a name, got " + JsonTypeName(j));
      return false;
    }
    out = j.get<std::string>();
    return true;
  }

  // Null means either that the key is absent, which is not reported, or that the value has the
  // wrong type, which is. Callers that require the array must tell these apart to avoid reporting
  // twice.
  const json* Array(const json& parent, const char* key, const std::string& where) {
    // Indexing a const json object with a missing key is undefined, so this test must stay ahead
    // of parent[key].
    if (!parent.contains(key)) return nullptr;
    const json& a = parent[key];
    if (!a.is_array()) {
      Error(where, "expected an array, got " + JsonTypeName(a));
      return nullptr;
    }
    return &a;
  }

  // Fills c.parameters in file order. Conditions later store positions in this vector, so it must
  // be complete before Transitions runs.
  void Parameters(const json& doc, AC& c) {
    const json* list = Array(doc, "parameters", "parameters");
    if (!list) return;
    std::set<std::string> seen;
    for (size_t i = 0; i < list->size(); ++i) {
      const json& j = (*list)[i];
      std::string at = "parameters[" + std::to_string(i) + "]";
      if (!Keys(j, at, {"name", "type", "default"})) continue;
      AC::Parameter p;
      if (!j.contains("name") || !Name(j["name"], at + ".name", p.name)) {
        // Name has already reported a bad value; only a missing key still needs a message here.
        if (!j.contains("name")) Error(at, "a parameter needs a \"name\"");
        continue;
      }
      // A repeated name is reported but parsing carries on, as the error alone is enough to make
      // FromJson reject the document.
      if (!seen.insert(p.name).second)
        Error(at, "parameter " + Quote(p.name) + " is declared twice");
      p.id = Animator::StringToHash(p.name);
      // A missing or non-string type becomes "", which matches none of the names below and ends in
      // the error branch.
      std::string type =
          j.contains("type") && j["type"].is_string() ? j["type"].get<std::string>() : "";
      if (type == "bool")
        p.type = AC::ParamType::Bool;
      else if (type == "float")
        p.type = AC::ParamType::Float;
      else if (type == "int")
        p.type = AC::ParamType::Int;
      else if (type == "trigger")
        p.type = AC::ParamType::Trigger;
      else {
        Error(at + ".type", "expected \"bool\", \"float\", \"int\" or \"trigger\", got " +
                                (j.contains("type") ? JsonTypeName(j["type"]) : "nothing"));
        continue;
      }
      // Bool defaults go into flag; int and float defaults both go into number, which is a float.
      if (j.contains("default")) {
        if (p.type == AC::ParamType::Trigger)
          Error(at + ".default", "a trigger has no default");
        else if (p.type == AC::ParamType::Bool)
          Bool(j["default"], at + ".default", p.flag);
        else
          Number(j["default"], at + ".default", p.number);
      }
      c.parameters.push_back(p);
    }
  }

  // The shape of a value depends on the property: active takes a bool stored as 1 or 0 in v[0],
  // color takes three or four numbers, and everything else takes one number in v[0]. A new
  // property that is not a single number needs its own case here.
  bool KeyValue(const json& v, AC::Property prop, const std::string& where, AC::Key& k) {
    if (prop == AC::Property::Active) {
      bool b = false;
      if (!Bool(v, where, b)) return false;
      k.v[0] = b ? 1.f : 0.f;
      return true;
    }
    if (prop == AC::Property::Color) {
      if (!v.is_array() || v.size() < 3 || v.size() > 4) {
        Error(where, "expected a colour [r, g, b] or [r, g, b, a], got " + JsonTypeName(v));
        return false;
      }
      // With [r, g, b] only v[0] to v[2] are written, and v[3] keeps the value a new Key starts
      // with.
      for (size_t i = 0; i < v.size(); ++i)
        if (!Number(v[i], where + "[" + std::to_string(i) + "]", k.v[i])) return false;
      return true;
    }
    return Number(v, where, k.v[0]);
  }

  // Adds the track only if all of it is valid; one bad key drops the whole track. A track in a
  // clip therefore has at least one key, with times that are not negative and never go backwards.
  // Clips relies on this when it calls keys.back().
  void Track(const json& j, const std::string& at, AC::Clip& clip) {
    if (!Keys(j, at, {"path", "property", "keys"})) return;
    AC::Track t;
    if (j.contains("path")) {
      if (!j["path"].is_string())
        return Error(at + ".path", "expected a child path, got " + JsonTypeName(j["path"]));
      t.path = j["path"].get<std::string>();
    }
    std::string prop =
        j.contains("property") && j["property"].is_string() ? j["property"].get<std::string>() : "";
    bool found = false;
    std::string all;
    // Runs on after a match so that the list of names is complete if it is needed for the message.
    for (auto& p : kProperties) {
      all += (all.empty() ? "" : ", ") + std::string(p.name);
      if (prop == p.name) {
        t.property = p.property;
        found = true;
      }
    }
    if (!found)
      return Error(at + ".property", "unknown property " +
                                         (j.contains("property") ? JsonTypeName(j["property"])
                                                                 : std::string("(none given)")) +
                                         " (one of: " + all + ")");
    const json* keys = Array(j, "keys", at + ".keys");
    if (!keys || keys->empty()) {
      // Array has already reported a value of the wrong type, so only a missing or empty list is
      // reported here.
      if (!j.contains("keys") || (keys && keys->empty())) Error(at, "a track needs some \"keys\"");
      return;
    }
    for (size_t i = 0; i < keys->size(); ++i) {
      const json& kj = (*keys)[i];
      std::string kat = at + ".keys[" + std::to_string(i) + "]";
      if (!kj.is_array() || kj.size() != 2) {
        Error(kat, "expected [time, value], got " + JsonTypeName(kj));
        return;
      }
      AC::Key k;
      if (!Number(kj[0], kat + "[0]", k.time) || !KeyValue(kj[1], t.property, kat + "[1]", k))
        return;
      if (k.time < 0) return Error(kat, "a key's time cannot be negative");
      // Equal times are allowed: after a key at 0.5, another at 0.5 passes, while one at 0.4 is an
      // error.
      if (!t.keys.empty() && k.time < t.keys.back().time)
        return Error(kat, "keys must be in order of time");
      t.keys.push_back(k);
    }
    clip.tracks.push_back(std::move(t));
  }

  // Events may be written in any order, since Clips sorts them afterwards. Without an argument,
  // the event keeps the one it is constructed with.
  void Event(const json& j, const std::string& at, AC::Clip& clip) {
    if (!Keys(j, at, {"time", "operation", "argument"})) return;
    AC::Event e;
    if (!j.contains("time")) return Error(at, "an event needs a \"time\"");
    if (!Number(j["time"], at + ".time", e.time)) return;
    if (e.time < 0) return Error(at + ".time", "an event's time cannot be negative");
    if (!j.contains("operation")) return Error(at, "an event needs an \"operation\"");
    if (!Name(j["operation"], at + ".operation", e.operation)) return;
    if (j.contains("argument")) {
      const json& a = j["argument"];
      // Integers must be tested before numbers in general, because is_number() is true for both.
      // Thus 3 is stored as an int and 3.0 as a float.
      if (a.is_boolean())
        e.argument = a.get<bool>();
      else if (a.is_number_integer())
        e.argument = a.get<int>();
      else if (a.is_number())
        e.argument = a.get<float>();
      else if (a.is_string())
        e.argument = a.get<std::string>();
      else
        return Error(at + ".argument", "expected a bool, number or string, got " + JsonTypeName(a));
    }
    clip.events.push_back(std::move(e));
  }

  // Clips are visited in the json object's own order, which is sorted by name, not in file order.
  // States refer to clips by their position in c.clips, so the vector must not be reordered once
  // states are read.
  void Clips(const json& doc, AC& c) {
    if (!doc.contains("clips")) return;
    const json& clips = doc["clips"];
    if (!clips.is_object())
      return Error("clips", "expected an object of clips by name, got " + JsonTypeName(clips));
    for (auto& [name, j] : clips.items()) {
      std::string at = "clips." + name;
      if (!Keys(j, at, {"length", "tracks", "events"})) continue;
      AC::Clip clip;
      clip.name = name;
      if (const json* tracks = Array(j, "tracks", at + ".tracks"))
        for (size_t i = 0; i < tracks->size(); ++i)
          Track((*tracks)[i], at + ".tracks[" + std::to_string(i) + "]", clip);
      if (const json* events = Array(j, "events", at + ".events"))
        for (size_t i = 0; i < events->size(); ++i)
          Event((*events)[i], at + ".events[" + std::to_string(i) + "]", clip);
      // The stable sort keeps events that share a time in the order they were written.
      std::stable_sort(clip.events.begin(), clip.events.end(),
                       [](const AC::Event& a, const AC::Event& b) { return a.time < b.time; });
      // The latest key or event sets the smallest length allowed. With a last key at 0.5 and an
      // event at 0.8, last is 0.8: a written length of 0.6 is an error, and an omitted one becomes
      // 0.8. A clip with no keys, events or written length gets length 0.
      float last = 0;
      for (auto& t : clip.tracks) last = std::max(last, t.keys.back().time);
      for (auto& e : clip.events) last = std::max(last, e.time);
      if (j.contains("length")) {
        if (Number(j["length"], at + ".length", clip.length)) {
          if (clip.length <= 0)
            Error(at + ".length", "a clip's length must be more than 0");
          else if (last > clip.length)
            Error(at + ".length",
                  "a key or event at " + std::to_string(last) + " s lies past the clip's length");
        }
      } else {
        clip.length = last;
      }
      c.clips.push_back(std::move(clip));
    }
  }

  // Needs c.clips filled, since clip names become indices here. A state may leave out its clip.
  void States(const json& doc, AC& c) {
    const json* list = Array(doc, "states", "states");
    if (!list || list->empty()) {
      if (!doc.contains("states") || (list && list->empty()))
        Error("states", "a controller needs at least one state");
      return;
    }
    for (size_t i = 0; i < list->size(); ++i) {
      const json& j = (*list)[i];
      std::string at = "states[" + std::to_string(i) + "]";
      if (!Keys(j, at, {"name", "clip", "loop", "speed"})) continue;
      AC::State s;
      if (!j.contains("name")) {
        Error(at, "a state needs a \"name\"");
        continue;
      }
      if (!Name(j["name"], at + ".name", s.name)) continue;
      // Looks only at the states added so far, so the message points at the later of two equal
      // names.
      if (c.FindState(s.name) >= 0) Error(at, "state " + Quote(s.name) + " is declared twice");
      if (j.contains("clip")) {
        std::string clip;
        if (Name(j["clip"], at + ".clip", clip)) {
          for (size_t k = 0; k < c.clips.size(); ++k)
            if (c.clips[k].name == clip) s.clip = int(k);
          // Detects a failed search by s.clip still being negative, which counts on a new State
          // starting without a clip index.
          if (s.clip < 0) Error(at + ".clip", "no clip named " + Quote(clip) + " in \"clips\"");
        }
      }
      if (j.contains("loop")) Bool(j["loop"], at + ".loop", s.loop);
      if (j.contains("speed") && Number(j["speed"], at + ".speed", s.speed) && s.speed < 0)
        Error(at + ".speed", "a state's speed cannot be negative");
      // The state is added even if its clip, loop or speed was wrong, so that transitions naming
      // it do not cause further "unknown state" messages.
      c.states.push_back(s);
    }
  }

  // Returns a state's index, -1 for "any" where allowAny permits it, or -2 after reporting an
  // error. With allowAny, the word "any" is taken before the state names are searched.
  int StateRef(const json& j, const std::string& at, const AC& c, bool allowAny) {
    std::string name;
    if (!Name(j, at, name)) return -2;
    if (allowAny && name == "any") return -1;
    int s = c.FindState(name);
    if (s < 0) {
      std::string all;
      for (auto& st : c.states) all += (all.empty() ? "" : ", ") + st.name;
      Error(at, "unknown state " + Quote(name) + " (states: " + all + ")");
      return -2;
    }
    return s;
  }

  // Turns one test into a parameter index, a test kind and, for numbers, a threshold. The
  // parameter's declared type decides which keys are valid, which is why parameters are read
  // first.
  void Condition(const json& j, const std::string& at, const AC& c, AC::Transition& t) {
    if (!Keys(j, at, {"parameter", "equals", "greater", "less"})) return;
    AC::Condition cond;
    std::string name;
    if (!j.contains("parameter")) return Error(at, "a condition needs a \"parameter\"");
    if (!Name(j["parameter"], at + ".parameter", name)) return;
    cond.parameter = -1;
    for (size_t i = 0; i < c.parameters.size(); ++i)
      if (c.parameters[i].name == name) cond.parameter = int(i);
    if (cond.parameter < 0) return Error(at + ".parameter", "unknown parameter " + Quote(name));
    auto type = c.parameters[size_t(cond.parameter)].type;
    // Counts the test keys present. Triggers need 0 and the other types exactly 1, so "greater"
    // and "less" together count 2 and are refused.
    int tests = int(j.contains("equals")) + int(j.contains("greater")) + int(j.contains("less"));
    switch (type) {
      case AC::ParamType::Trigger:
        if (tests) return Error(at, "trigger " + Quote(name) + " takes no test: it is set or not");
        cond.test = AC::Condition::Test::TriggerSet;
        break;
      case AC::ParamType::Bool: {
        bool want = false;
        if (tests != 1 || !j.contains("equals"))
          return Error(at, "bool " + Quote(name) + " needs \"equals\": true or false");
        if (!Bool(j["equals"], at + ".equals", want)) return;
        cond.test = want ? AC::Condition::Test::IsTrue : AC::Condition::Test::IsFalse;
        break;
      }
      case AC::ParamType::Float:
      case AC::ParamType::Int: {
        bool isInt = type == AC::ParamType::Int;
        if (tests != 1 || (!isInt && j.contains("equals")))
          return Error(
              at, std::string(isInt ? "int " : "float ") + Quote(name) + " needs one of " +
                      (isInt ? "\"greater\", \"less\" or \"equals\"" : "\"greater\" or \"less\""));
        // After the count check exactly one key is present, so "equals" is what remains when the
        // other two are absent. For a float that case has already been refused.
        const char* key = j.contains("greater") ? "greater"
                          : j.contains("less")  ? "less"
                                                : "equals";
        if (!Number(j[key], at + "." + key, cond.threshold)) return;
        // The three keys differ in their first letter, so that letter is enough to choose the
        // test.
        cond.test = key[0] == 'g'   ? AC::Condition::Test::Greater
                    : key[0] == 'l' ? AC::Condition::Test::Less
                                    : AC::Condition::Test::Equals;
        break;
      }
    }
    t.conditions.push_back(cond);
  }

  // Keeps transitions in file order. Both ends are resolved even if the first fails, so a single
  // load reports both.
  void Transitions(const json& doc, AC& c) {
    const json* list = Array(doc, "transitions", "transitions");
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
      const json& j = (*list)[i];
      std::string at = "transitions[" + std::to_string(i) + "]";
      if (!Keys(j, at, {"from", "to", "conditions", "hasExitTime", "exitTime", "toSelf"})) continue;
      AC::Transition t;
      if (!j.contains("from") || !j.contains("to")) {
        Error(at, "a transition needs \"from\" and \"to\"");
        continue;
      }
      t.from = StateRef(j["from"], at + ".from", c, true);
      t.to = StateRef(j["to"], at + ".to", c, false);
      if (const json* conds = Array(j, "conditions", at + ".conditions"))
        for (size_t k = 0; k < conds->size(); ++k)
          Condition((*conds)[k], at + ".conditions[" + std::to_string(k) + "]", c, t);
      if (j.contains("hasExitTime")) Bool(j["hasExitTime"], at + ".hasExitTime", t.hasExitTime);
      if (j.contains("exitTime") && Number(j["exitTime"], at + ".exitTime", t.exitTime) &&
          t.exitTime < 0)
        Error(at + ".exitTime", "an exit time cannot be negative");
      if (j.contains("toSelf")) Bool(j["toSelf"], at + ".toSelf", t.toSelf);
      // Accepts -1 as "any" for from, but to must be a real state. This keeps the -2 error value
      // out of the controller.
      if (t.from >= -1 && t.to >= 0) c.transitions.push_back(std::move(t));
    }
  }

 private:
  std::string file_;
  std::vector<std::string>& errors_;
};

// One load's full outcome: a null controller comes with the messages explaining it.
struct Cached {
  std::shared_ptr<const AC> controller;
  std::vector<std::string> errors;
};

// The static local is built on first use, so the cache does not depend on the order in which other
// globals are initialised.
std::map<std::string, Cached>& Cache() {
  static std::map<std::string, Cached> cache;
  return cache;
}

}  // namespace

int AC::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return int(i);
  return -1;
}

// Takes a hashed id from Animator::StringToHash and returns a position in parameters, or -1 if
// none has that id.
int AC::FindParameter(int id) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].id == id) return int(i);
  return -1;
}

std::shared_ptr<const AC> AC::FromJson(const json& doc, const std::string& file,
                                       std::vector<std::string>& errors) {
  // The caller's list may already hold messages from other files, so success is judged by growth.
  // With 2 on entry, ending at 2 returns the controller and ending at 3 returns null.
  size_t before = errors.size();
  Reader r(file, errors);
  auto c = std::make_shared<AC>();
  c->file = file;
  if (!r.Keys(doc, "", {"parameters", "defaultState", "states", "transitions", "clips"}))
    return nullptr;
  r.Parameters(doc, *c);
  r.Clips(doc, *c);
  r.States(doc, *c);
  // Read after the states so that the name can be resolved. If it is left out, defaultState keeps
  // its initial value.
  if (doc.contains("defaultState")) {
    int s = r.StateRef(doc["defaultState"], "defaultState", *c, false);
    if (s >= 0) c->defaultState = s;
  }
  r.Transitions(doc, *c);
  if (errors.size() != before) return nullptr;
  return c;
}

std::shared_ptr<const AC> AC::FromText(const std::string& text, const std::string& file,
                                       std::vector<std::string>& errors) {
  json doc;
  std::string error;
  if (!ParseJsonText(text, doc, error)) {
    errors.push_back(file + ": " + error);
    return nullptr;
  }
  return FromJson(doc, file, errors);
}

std::shared_ptr<const AC> AC::Load(const AssetRef& ref, std::vector<std::string>& errors) {
  // An empty reference gives null without a message, so callers can tell "no controller" from a
  // failed load by the error list.
  if (ref.empty()) return nullptr;
  std::filesystem::path full = ref.full.empty() ? std::filesystem::path(ref.path) : ref.full;
  // Normalising the path as text lets "anim/./door.json" and "anim/door.json" share one entry,
  // without touching the disk.
  std::string key = full.lexically_normal().string();
  auto& cache = Cache();
  auto it = cache.find(key);
  if (it == cache.end()) {
    Cached entry;
    std::string label = "content/" + ref.path;
    std::ifstream in(full, std::ios::binary);
    if (!in) {
      entry.errors.push_back(label + ": cannot read the file");
    } else {
      std::ostringstream text;
      text << in.rdbuf();
      entry.controller = FromText(text.str(), label, entry.errors);
    }
    // Stored whether or not the load worked, so a missing or faulty file is not tried again on the
    // next call.
    it = cache.emplace(key, std::move(entry)).first;
  }
  // Cached messages are added on every call, so each caller that asks for a broken controller gets
  // the reasons, not just the first.
  errors.insert(errors.end(), it->second.errors.begin(), it->second.errors.end());
  return it->second.controller;
}

// Controllers already handed out live on through their shared_ptr; the next Load reads the file
// again and makes a new object.
void AC::ClearCache() { Cache().clear(); }

}  // namespace eng
