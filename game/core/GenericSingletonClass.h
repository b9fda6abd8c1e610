#pragma once
// Base of the long-lived managers: at most one live instance per type, kept across scene loads,
// and made on demand when code asks for it before any exists.
#include <string>
#include <typeinfo>

#include "engine/core/Handle.h"
#include "engine/core/TypeNames.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"

template <class T>
class GenericSingletonClass : public eng::Component {
 public:
  // The registered live instance; else the first live T of the loaded scenes; else a new object
  // named after the type holding a new T. Needs a current world.
  static T* Instance() {
    if (T* live = _instance.get()) return live;
    eng::World& world = eng::World::Current();
    if (T* found = world.FindObjectOfType<T>()) {
      // Its creation step may not have run yet; it will see itself registered and stay.
      _instance = found;
      return found;
    }
    eng::Object* object = world.CreateObject(PlainTypeName());
    T* made = object->template AddComponent<T>();
    _instance = made;
    return made;
  }

  // The live instance if there is one, never making one: for code that runs while a world is
  // being torn down.
  static T* Existing() { return _instance.get(); }

  // True while this component is the one registered instance.
  bool IsRegisteredInstance() const { return _instance.get() == this; }

  void Awake() override {
    T* registered = _instance.get();
    if (registered && registered != static_cast<T*>(this)) {
      // A scene brought a second copy: the whole object goes, so nothing on it runs twice.
      eng::World::Current().Destroy(object());
      return;
    }
    _instance = static_cast<T*>(this);
    eng::World::Current().DontDestroyOnLoad(object());
  }

 protected:
  GenericSingletonClass() = default;

 private:
  static std::string PlainTypeName() {
    if (const eng::TypeInfo* info = eng::Registry::Get().Of<T>()) return info->name;
    return eng::DemangledName(typeid(T));
  }

  // Weak, so a destroyed instance (or one of an earlier world) reads as none.
  static inline eng::Handle<T> _instance;
};
