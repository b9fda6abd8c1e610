/*
 * Keeps the object tree: stored local transforms, the active state and the ownership of children
 * and components. World values are worked out through the parents on each read, and world writes
 * are converted back to local ones before they are stored. Changes made through the local setters
 * stamp a pose epoch, while poses from physics do not. SetActive and SetParent push the active
 * state down the subtree once the object is in a world.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/World.h"

namespace eng {
namespace {
uint64_t g_poseEpoch = 0;
}

Object::Object(std::string n) : name(std::move(n)) {}

Object::~Object() {
  // Components go before the children, so their destructors run while the child objects still
  // exist.
  components_.clear();
  children_.clear();
}

// One counter serves all objects, so epochs of different objects can be compared and the larger is
// the later move.
void Object::Touch() { poseEpoch_ = ++g_poseEpoch; }

void Object::localPosition(Vec3 p) {
  localPosition_ = p;
  Touch();
}
void Object::localRotation(float degrees) {
  localRotation_ = degrees;
  Touch();
}
void Object::localScale(Vec3 s) {
  localScale_ = s;
  Touch();
}

Vec3 Object::position() const {
  if (!parent_) return localPosition_;
  Vec2 p = parent_->TransformPoint(localPosition_.xy());
  // Only x and y go through the parent's rotation and scale; z is a plain sum up the chain.
  return {p.x, p.y, parent_->position().z + localPosition_.z};
}

void Object::position(Vec3 p) {
  if (!parent_) {
    localPosition(p);
    return;
  }
  Vec2 local = parent_->InverseTransformPoint(p.xy());
  localPosition({local.x, local.y, p.z - parent_->position().z});
}

float Object::rotation() const {
  return parent_ ? parent_->rotation() + localRotation_ : localRotation_;
}

void Object::rotation(float degrees) {
  // Under a parent turned by 30, asking for 90 stores 60.
  localRotation(parent_ ? degrees - parent_->rotation() : degrees);
}

Vec3 Object::lossyScale() const {
  if (!parent_) return localScale_;
  Vec3 p = parent_->lossyScale();
  return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

Vec2 Object::TransformPoint(Vec2 local) const {
  Vec3 s = lossyScale();
  Vec2 scaled{local.x * s.x, local.y * s.y};
  return position().xy() + scaled.Rotated(rotation());
}

Vec2 Object::InverseTransformPoint(Vec2 world) const {
  Vec3 s = lossyScale();
  // Undoes TransformPoint in reverse order: offset, rotation, scale. With the object at (10, 0),
  // turned by 90 and scaled by 2, world (10, 2) gives (0, 2), then (2, 0), then local (1, 0). An
  // axis with zero scale cannot be undone and gives 0.
  Vec2 d = (world - position().xy()).Rotated(-rotation());
  return {s.x != 0 ? d.x / s.x : 0.f, s.y != 0 ? d.y / s.y : 0.f};
}

void Object::SetWorldPoseFromPhysics(Vec2 p, float degrees) {
  if (!parent_) {
    // Written directly, since the setters would call Touch and make this look like a move made in
    // code. The local z stays as it was.
    localPosition_ = {p.x, p.y, localPosition_.z};
    localRotation_ = degrees;
    return;
  }
  Vec2 local = parent_->InverseTransformPoint(p);
  localPosition_ = {local.x, local.y, localPosition_.z};
  localRotation_ = degrees - parent_->rotation();
}

uint64_t Object::HierarchyPoseEpoch() const {
  uint64_t e = poseEpoch_;
  for (const Object* o = parent_; o; o = o->parent_) e = std::max(e, o->poseEpoch_);
  return e;
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (inWorld_) UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void Object::UpdateActiveInHierarchy(bool parentActive) {
  // An object queued for destruction counts as inactive whatever its own flag says, and so does
  // its subtree.
  bool now = parentActive && activeSelf_ && !destroyQueued_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    World::Current().OnObjectActivation(this);
  }
  // Goes by index and rereads the size, so the walk stays valid if children are added during it.
  for (size_t i = 0; i < children_.size(); ++i)
    children_[i]->UpdateActiveInHierarchy(activeInHierarchy_);
}

void Object::SetParent(Object* newParent, bool keepWorldPose) {
  if (newParent == parent_) return;
  for (Object* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // The world pose must be read before parent_ changes, because it is derived through the old
  // parent.
  Vec3 wp = position();
  float wr = rotation();
  Vec3 ws = lossyScale();
  World& w = World::Current();
  // Holds ownership between the two lists, so that erasing the old entry does not destroy the
  // object.
  std::unique_ptr<Object> self;
  auto take = [&](std::vector<std::unique_ptr<Object>>& list) {
    auto it = std::find_if(list.begin(), list.end(), [&](auto& u) { return u.get() == this; });
    if (it != list.end()) {
      self = std::move(*it);
      list.erase(it);
    }
  };
  if (parent_)
    take(parent_->children_);
  else if (inWorld_)
    take(const_cast<std::vector<std::unique_ptr<Object>>&>(w.roots()));
  if (!self) return;  // not owned by anything we know
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(std::move(self));
    w.TreeChanged();
  } else {
    w.Adopt(std::move(self));
  }
  if (keepWorldPose) {
    // The setters convert through parent_, which is already the new parent here.
    position(wp);
    rotation(wr);
    if (newParent) {
      Vec3 ps = newParent->lossyScale();
      // World scale 6 under a parent of scale 2 stores 3; a zero parent axis takes the world value
      // to avoid dividing by zero.
      localScale({ps.x ? ws.x / ps.x : ws.x, ps.y ? ws.y / ps.y : ws.y, ps.z ? ws.z / ps.z : ws.z});
    } else {
      localScale(ws);
    }
  } else {
    Touch();
  }
  // The new parent may differ in active state, so the subtree is worked out again.
  if (inWorld_) UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

Object* Object::root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

Object* Object::FindChild(std::string_view path) const {
  const Object* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Object* next = nullptr;
    // The first living child with the name wins at each level, with no backtracking: "A/B" looks
    // for B only under the first A. An empty path gives the object itself.
    for (auto& ch : cur->children_)
      if (ch->IsAlive() && ch->name == part) {
        next = ch.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Object*>(cur);
}

std::string Object::Path() const { return parent_ ? parent_->Path() + "/" + name : name; }

Component* Object::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = this;
  components_.push_back(std::move(c));
  if (inWorld_) World::Current().OnComponentAttached(raw);
  return raw;
}

}  // namespace eng
