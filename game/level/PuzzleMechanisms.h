#pragma once
// The level's puzzle mechanisms: portals, bombs, the cement spout and its tank, breakable
// objects, spring traps, stone counting and rolling, collapsing walls and the magnet holder.
// Each is placed and wired in level data; tags are matched exactly. Units: world metres,
// metres per second for hit speeds, newtons for forces, game seconds for waits.
//
// Rules:
// - Portal: the entering body's parent object is moved so that the body lands exactly on the
//   exit; a body without a parent is moved itself. The loads in the portal's zone all land on
//   exit + objOffset; loads destroyed meanwhile are skipped.
// - Cement: one spout sequence at most (a second StartCement is ignored); the spout stops once
//   its tank (`collector`, optional) is full; every drop is removed after `dropLifetime`, so
//   the number of bodies stays bounded. A tank with maxCementDrops below 1 is refused by the
//   checker and counts nothing at run time.
// - A breakable object, a bomb and a wall each break once, however many contacts or calls
//   arrive in the frame; a rolled stone is counted and removed once.
// - Growth and counters act per frame, not per second.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/EventList.h"
#include "game/core/TemplateRef.h"

class LoadingBar;

class BlackHoleObjects : public eng::Component {
 public:
  static inline BlackHoleObjects* Instance = nullptr;
  std::string holdableObjTag;

  BlackHoleObjects();
  ~BlackHoleObjects() override;
  void Awake() override { Instance = this; }
  void OnOverlapBegin(const eng::Contact& c) override;
  void OnOverlapEnd(const eng::Contact& c) override;
  // Every load still in the zone lands on `position`.
  void ShiftObjectsToBlackHoleOutput(eng::Vec3 position);
  size_t LoadCount() const { return _holedObjectsTransform.size(); }

 private:
  std::vector<eng::Handle<eng::Object>> _holedObjectsTransform;
};

class BlackHole : public eng::Component {
 public:
  std::string teg;
  eng::Handle<eng::Object> blackHoleOutput;
  eng::Vec3 objOffset;
  void OnOverlapBegin(const eng::Contact& c) override;
};

class BombDestroy : public eng::Component {
 public:
  TemplateRef bombDestructTemplate;
  TemplateRef effect;
  eng::EventList onDestroyInRange;
  void DestroyBomb();
  bool InRange() const { return _inRange; }
  void OnOverlapBegin(const eng::Contact& c) override;
  void OnOverlapEnd(const eng::Contact& c) override;

 private:
  bool _inRange = false;
  bool _destroyed = false;
};

class CementCollector : public eng::Component {
 public:
  bool isActive = true;
  bool convertTrigger = true;
  float maxYAxis = 1;
  int maxCementDrops = 1;
  eng::EventList onFull;
  float upSpeed = 0.3f;

  void SetActive(bool active) { isActive = active; }
  int CurrentDrops() const { return _currentDrops; }
  bool IsFull() const { return maxCementDrops >= 1 && _currentDrops >= maxCementDrops; }
  void Start() override;
  void Update() override;
  void OnOverlapBegin(const eng::Contact& c) override;

 private:
  int _currentDrops = 0;
  float minY = 1;
};

class CementGenerator : public eng::Component {
 public:
  TemplateRef cementDrop;
  float waitInstantiate = 0.5f;
  eng::Handle<CementCollector> collector;  // the tank it fills; it stops once that is full
  float dropLifetime = 8;                  // seconds a drop lives

  void StartCement();
  bool Running() const { return _running; }
  int DropsMade() const { return _made; }

 private:
  eng::Sequence Spout();
  bool _running = false;
  int _made = 0;
};

class DestructObject : public eng::Component {
 public:
  float health = 10;
  float decreaseIntensity = 2.5f;
  float neglectMagnitude = 1.0f;
  eng::EventList onLow;
  TemplateRef destructTemplate;
  eng::Handle<LoadingBar> loadingBar;
  void OnContactBegin(const eng::Contact& c) override;

 private:
  bool _broken = false;
};

class SpringTrap : public eng::Component {
 public:
  std::string detectableTag = "DetectableObject";
  eng::Vec2 upForce;
  // The force a spring of upForce gives.
  static eng::Vec2 Push(eng::Vec2 upForce) { return {-3000 * upForce.x, 10000 * upForce.y}; }
  void OnOverlapBegin(const eng::Contact& c) override;
  void OnOverlapEnd(const eng::Contact& c) override;
};

class StoneCounter : public eng::Component {
 public:
  static inline StoneCounter* Instance = nullptr;
  int invokeAfterCount = 1;
  bool decrementOnLeaveTrig = false;
  int stones = 0;
  eng::EventList function;

  StoneCounter();
  ~StoneCounter() override;
  void Awake() override { Instance = this; }
  void Update() override;

 private:
  bool _functionNotRun = true;
};

class StoneCounterIncrement : public eng::Component {
 public:
  void Start() override;
  void OnOverlapBegin(const eng::Contact& c) override;
  void OnOverlapEnd(const eng::Contact& c) override;

 private:
  eng::Handle<StoneCounter> _stoneCounter;
};

class StoneRoller : public eng::Component {
 public:
  static constexpr float kFlatten = 0.07f;
  void Start() override;
  void OnContactBegin(const eng::Contact& c) override;

 private:
  eng::Handle<StoneCounter> _stoneCounter;
  std::vector<eng::Handle<eng::Object>> _removed;  // stones counted, until they are gone
};

class WallDestroyer : public eng::Component {
 public:
  TemplateRef destructTemplate;
  void DestroyWall();

 private:
  bool _destroyed = false;
};

class ContainerMagnet : public eng::Component {
 public:
  void Start() override { _transform = object(); }
  void OnOverlapBegin(const eng::Contact& c) override;

 private:
  eng::Handle<eng::Object> _transform;
};
