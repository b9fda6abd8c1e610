#pragma once
// A scene object: a node of the tree with a name, tag, layer, active flag, transform and
// components.
//
// Rules:
// - An object owns its children and its components; the world owns the root objects.
// - Local position, rotation (degrees about z, counter-clockwise) and scale are stored; world
//   values are derived through the parents.
// - An object is active in the hierarchy when it and all its ancestors are active; switching
//   it changes its components' OnEnable/OnDisable, children included.
// - Keep Handle<Object> rather than Object* across frames: a handle reads as none once the
//   object's destruction is asked for (see World.h), a raw pointer would dangle.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

class Object final : public Trackable {
 public:
  explicit Object(std::string name = "Object");
  ~Object() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool dontDestroyOnLoad = false;

  // Transform: local values are stored; world values are derived through the parents.
  Vec3 localPosition() const { return localPosition_; }
  void localPosition(Vec3 p);
  float localRotation() const { return localRotation_; }  // degrees about z
  void localRotation(float degrees);
  Vec3 localScale() const { return localScale_; }
  void localScale(Vec3 s);
  Vec3 position() const;
  void position(Vec3 p);
  float rotation() const;
  void rotation(float degrees);
  Vec3 lossyScale() const;
  Vec2 TransformPoint(Vec2 local) const;
  Vec2 InverseTransformPoint(Vec2 world) const;
  // Physics writes poses through these without counting as a move made in code.
  void SetWorldPoseFromPhysics(Vec2 position, float degrees);
  uint64_t poseEpoch() const { return poseEpoch_; }
  // The newest epoch of this object or any ancestor: a body compares it with its own.
  uint64_t HierarchyPoseEpoch() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool IsDestroyed() const { return !IsAlive(); }

  Object* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
  void SetParent(Object* newParent, bool keepWorldPose = true);
  Object* root();
  // A child by name, or a path of names separated by '/'.
  Object* FindChild(std::string_view path) const;
  std::string Path() const;  // "Root/Child/Grandchild"

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  Component* Attach(std::unique_ptr<Component> c);
  // Where a component stands among this object's components; -1 when it is not one of them.
  int IndexOf(const Component* c) const {
    for (size_t i = 0; i < components_.size(); ++i)
      if (components_[i].get() == c) return int(i);
    return -1;
  }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Self first, then descendants depth-first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && inWorld_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (ch->IsAlive())
        if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && inWorld_) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto& ch : children_)
      if (ch->IsAlive()) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class F>
  void ForEachDescendant(F&& fn) {
    fn(this);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachDescendant(fn);
  }

  bool inWorld() const { return inWorld_; }

 private:
  friend class World;
  friend class Component;
  friend class SceneLoader;
  void UpdateActiveInHierarchy(bool parentActive);
  void Touch();

  Vec3 localPosition_{};
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
  uint64_t poseEpoch_ = 0;
  uint32_t treeOrder_ = 0;  // kept by World::TreeOrder
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // computed once the object is in the world
  bool inWorld_ = false;
  bool destroyQueued_ = false;
  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return object_ ? object_->GetComponent<T>() : nullptr;
}

}  // namespace eng
