#pragma once
// The small reusable pieces levels are wired from: a contact relay, a tag-filtered zone, a
// detector that fires once a body has been brought into place, the list of collected objects
// the gold goal counts, a destroyer with object switches, a blinking marker, a press action and
// a first-touch action. Each runs event lists the level data wires.
// Rules:
// - A body matches a tag when its object's tag equals the tag text exactly.
// - A component with an empty tag list does nothing; `tavrolo check` refuses one. Every matching
//   entry fires separately (two equal entries fire twice).
// - Event lists that pass an argument pass the other object of the report.
// - Distances are world metres; waits are game seconds (they stand still while paused).
// - Fire-once flags are never reset while the object lives.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/data/EventList.h"
#include "game/level/SnackbarMessageController.h"

// Relays the four kinds of report of its object to event lists, for each matching tag. Contact
// begin runs the plain list, then the one given the other object; the other three run the one
// given the other object first, then the plain list.
class CollisionDetecter : public eng::Component {
 public:
  std::vector<std::string> tags;
  eng::EventList onContactBegin, onContactBeginWith;
  eng::EventList onContactEnd, onContactEndWith;
  eng::EventList onOverlapBegin, onOverlapBeginWith;
  eng::EventList onOverlapEnd, onOverlapEndWith;
  eng::Handle<eng::Object> collidedObjTransform;  // the other object of the last report

  void OnContactBegin(const eng::Contact& c) override;
  void OnContactEnd(const eng::Contact& c) override;
  void OnOverlapBegin(const eng::Contact& c) override;
  void OnOverlapEnd(const eng::Contact& c) override;

 private:
  void Relay(const eng::Contact& c, eng::EventList& first, eng::EventList& second);
};

// Runs onEnter once for each of its tags that a body entering the zone matches.
class ActionOnZoneEnter : public eng::Component {
 public:
  std::vector<SnackbarMessageController::Tag> tags;
  eng::EventList onEnter;

  void OnOverlapBegin(const eng::Contact& c) override;
};

// Remembers the last body tagged `tagName` that entered its trigger and runs onObjectFit, once
// for good, as soon as that body's position is within `tolerance` of its own, measured as
// |dx| + |dy| + |dz|. A remembered body that is destroyed is forgotten.
class ObjectDetection : public eng::Component {
 public:
  std::string tagName = "DetectableObject";
  float tolerance = 0;
  eng::EventList onObjectFit;

  void OnOverlapBegin(const eng::Contact& c) override;
  void Update() override;
  bool Fired() const { return !_funcNotRun; }

 private:
  eng::Handle<eng::Object> _objToDetect;
  bool _funcNotRun = true;
};

// The level's list of collected objects (the gold goal counts it). Each object is kept once,
// however often it arrives; the length counts only objects that still exist.
class ObjectsLoop : public eng::Component {
 public:
  static inline ObjectsLoop* Instance = nullptr;

  std::vector<eng::Handle<eng::Object>> listOfObjects;
  eng::EventList inLoop;  // given each entry by LoopObjects

  void Awake() override;
  void OnDestroy() override;

  void AddObjectToList(eng::Object* obj);
  // Runs inLoop for every entry, over a copy, so an action may change the list.
  void LoopObjects();
  void DisableGo(eng::Object* obj);
  void EnableGo(eng::Object* obj);
  int ListLength() const;
};

// Destroys its own object `waitTime` seconds after start (never when 0 or less), and switches
// or destroys the objects event lists hand it. A missing object is skipped.
class Destroyer : public eng::Component {
 public:
  float waitTime = 0;

  void Start() override;
  void DestroyAObject(eng::Object* obj);
  void DeActiveObj(eng::Object* obj);
  void ActiveObj(eng::Object* obj);
};

// Blinks its object's drawing between two alphas for ever, keeping its colour: `maxAlpha` for
// `waitToMin` seconds, then `minAlpha` for `waitToMax` seconds.
class ObjectBlinking : public eng::Component {
 public:
  float waitToMax = 0.5f;
  float waitToMin = 0.5f;
  float minAlpha = 0.5f;
  float maxAlpha = 0.8f;

  void Start() override;

 private:
  eng::Sequence Blink();
  void Apply(float alpha);
  eng::Handle<eng::Component> _getSpriteComponent;
  eng::Color _color;
};

// Runs `function` when a finger or the mouse presses its object in the world.
class OnPressScript : public eng::Component {
 public:
  eng::EventList function;

  void OnPress(const eng::Press& press) override;
};

// Runs onTouchScreen on the first tap or click after it starts, and never again.
class WalkThroughSkip : public eng::Component {
 public:
  eng::EventList onTouchScreen;

  void Update() override;
  bool Invoked() const { return _invoked; }

 private:
  bool _invoked = false;
};
