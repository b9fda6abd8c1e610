#pragma once
// An animator's data (content/anim/*.json): parameters, states playing clips, transitions
// between states on conditions of the parameters, and the clips themselves as keyframed
// tracks with events.
//
// {"parameters": [{"name": "Exit", "type": "trigger"},
//                 {"name": "Run", "type": "bool", "default": false},
//                 {"name": "Speed", "type": "float", "default": 0}],           // or "int"
//  "defaultState": "Idle",                                                 // else the first
//  "states": [{"name": "Idle", "clip": "idle", "loop": true, "speed": 1}],
//  "transitions": [{"from": "Idle", "to": "FadeOut",                       // "from": "any"
//                   "conditions": [{"parameter": "Exit"},                  // trigger set
//                                  {"parameter": "Run", "equals": true},   // bool
//                                  {"parameter": "Speed", "greater": 0.5}],// or "less",
//                                                                           // "equals" (int)
//                   "hasExitTime": false, "exitTime": 1, "toSelf": false}],
//  "clips": {"idle": {"length": 0.5,                                       // else last key
//                     "tracks": [{"path": "Panel", "property": "alpha",
//                                 "keys": [[0, 0], [0.5, 1]]}],
//                     "events": [{"time": 0.5, "operation": "OnFadeCompleted",
//                                 "argument": 1}]}}}
//
// Track properties: localPosition.x/.y, position.x/.y, scale (x and y), scale.x/.y,
// rotation, color ([r, g, b] or [r, g, b, a]), alpha, active (true/false, steps).
// A track's path names a child of the animator's object ("" is the object itself).
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/data/AssetRef.h"
#include "engine/data/Value.h"

namespace eng {

struct AnimatorController {
  enum class ParamType { Bool, Float, Int, Trigger };
  struct Parameter {
    std::string name;
    int id = 0;  // Animator::StringToHash(name)
    ParamType type = ParamType::Bool;
    float number = 0;   // default of a number
    bool flag = false;  // default of a bool
  };
  struct Condition {
    enum class Test { IsTrue, IsFalse, Greater, Less, Equals, TriggerSet };
    int parameter = 0;  // index into parameters
    Test test = Test::TriggerSet;
    float threshold = 0;
  };
  struct Transition {
    int from = -1;  // -1: any state
    int to = 0;
    std::vector<Condition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;   // in lengths of the clip
    bool toSelf = false;  // an any-state transition may restart the state it is in
  };
  enum class Property {
    LocalPositionX,
    LocalPositionY,
    PositionX,
    PositionY,
    Scale,
    ScaleX,
    ScaleY,
    Rotation,
    Color,
    Alpha,
    Active
  };
  struct Key {
    float time = 0;
    float v[4] = {0, 0, 0, 1};
  };
  struct Track {
    std::string path;
    Property property = Property::Alpha;
    std::vector<Key> keys;
  };
  struct Event {
    float time = 0;
    std::string operation;
    Value argument;
  };
  struct Clip {
    std::string name;
    float length = 0;
    std::vector<Track> tracks;
    std::vector<Event> events;  // by time
  };
  struct State {
    std::string name;
    int clip = -1;  // none: the state holds still
    bool loop = false;
    float speed = 1;
  };

  std::string file;  // for messages: "content/anim/fade.json"
  std::vector<Parameter> parameters;
  std::vector<State> states;
  std::vector<Transition> transitions;
  std::vector<Clip> clips;
  int defaultState = 0;

  int FindState(std::string_view name) const;
  int FindParameter(int id) const;

  // Reads and checks a controller; on bad data returns null and every problem, each starting
  // with the file's name.
  static std::shared_ptr<const AnimatorController> FromJson(const nlohmann::json& doc,
                                                            const std::string& file,
                                                            std::vector<std::string>& errors);
  static std::shared_ptr<const AnimatorController> FromText(const std::string& text,
                                                            const std::string& file,
                                                            std::vector<std::string>& errors);
  // A controller file, read once and shared by path.
  static std::shared_ptr<const AnimatorController> Load(const AssetRef& ref,
                                                        std::vector<std::string>& errors);
  static void ClearCache();
};

}  // namespace eng
