/*
 * Keeps a Box2D body in step with its object. The members hold the settings, EnsureBody builds the
 * body from them, and from then on the setters pass changes to it. SyncBeforeStep carries moves
 * made in code to the body, and WriteBack carries the simulated pose to the object. body_ is null
 * before EnsureBody and after DestroyBody, so getters then fall back to stored values or the
 * object's pose, and system_ can be used only once EnsureBody has set it.
 */
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/internal/Box2D.h"

namespace eng {
namespace {

b2BodyType ToB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
    default:
      return b2_dynamicBody;
  }
}

}  // namespace

void Rigidbody2D::Register() {
  using F = std::function<std::string(const float&)>;
  Registry::Get().Enum<RigidbodyType2D>("RigidbodyType2D", {"Dynamic", "Kinematic", "Static"});
  // The fields bind to the stored members, not to the setters, so the clamping in the setters does
  // not apply here; the checks refuse negative values instead.
  Registry::Get()
      .Type<Rigidbody2D>("Rigidbody2D")
      .field("bodyType", &Rigidbody2D::bodyType_)
      .field("mass", &Rigidbody2D::mass_, F(CheckNotNegative))
      .field("gravityScale", &Rigidbody2D::gravityScale_)
      .field("linearDamping", &Rigidbody2D::linearDamping_, F(CheckNotNegative))
      .field("angularDamping", &Rigidbody2D::angularDamping_, F(CheckNotNegative))
      .field("freezePositionX", &Rigidbody2D::freezePositionX_)
      .field("freezePositionY", &Rigidbody2D::freezePositionY_)
      .field("freezeRotation", &Rigidbody2D::freezeRotation_)
      .op("AddImpulseX", &Rigidbody2D::AddImpulseX)
      .op("AddImpulseY", &Rigidbody2D::AddImpulseY)
      .op("SetVelocityX", &Rigidbody2D::SetVelocityX)
      .op("SetVelocityY", &Rigidbody2D::SetVelocityY)
      .op("WakeUp", &Rigidbody2D::WakeUp)
      .op("Sleep", &Rigidbody2D::Sleep);
}

Rigidbody2D::~Rigidbody2D() { DestroyBody(); }

// Properties -----------------------------------------------------------------------------------

void Rigidbody2D::bodyType(RigidbodyType2D type) {
  if (type == bodyType_) return;
  bodyType_ = type;
  if (!body_) return;
  body_->SetType(ToB2(type));
  // Only a dynamic body carries a freeze joint, and Box2D recomputes the mass from the fixtures on
  // a type change, so both have to be set up again.
  RebuildFreezeJoint();
  RefreshMass();
}

float Rigidbody2D::mass() const {
  // For a dynamic body Box2D holds the effective mass, whether it came from the override or the
  // densities. Otherwise the stored override is returned, 0 when none is set.
  if (body_ && bodyType_ == RigidbodyType2D::Dynamic) return body_->GetMass();
  return mass_;
}

void Rigidbody2D::mass(float kilograms) {
  mass_ = std::max(0.f, kilograms);
  RefreshMass();
}

void Rigidbody2D::gravityScale(float scale) {
  gravityScale_ = scale;
  if (body_) body_->SetGravityScale(scale);
}
void Rigidbody2D::linearDamping(float damping) {
  linearDamping_ = std::max(0.f, damping);
  if (body_) body_->SetLinearDamping(linearDamping_);
}
void Rigidbody2D::angularDamping(float damping) {
  angularDamping_ = std::max(0.f, damping);
  if (body_) body_->SetAngularDamping(angularDamping_);
}
void Rigidbody2D::freezePositionX(bool freeze) {
  freezePositionX_ = freeze;
  RebuildFreezeJoint();
}
void Rigidbody2D::freezePositionY(bool freeze) {
  freezePositionY_ = freeze;
  RebuildFreezeJoint();
}
void Rigidbody2D::freezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  if (body_) body_->SetFixedRotation(freeze);
  // SetFixedRotation makes Box2D recompute the mass from the densities, which would drop an
  // override.
  RefreshMass();
}

Vec2 Rigidbody2D::velocity() const {
  return body_ ? FromB2(body_->GetLinearVelocity()) : pendingVelocity_;
}
void Rigidbody2D::velocity(Vec2 v) {
  // Before a body exists the value waits in pendingVelocity_, and EnsureBody hands it to the new
  // body.
  if (body_)
    body_->SetLinearVelocity(eng::ToB2(v));
  else
    pendingVelocity_ = v;
}
float Rigidbody2D::angularVelocity() const {
  return body_ ? ToDegrees(body_->GetAngularVelocity()) : pendingAngularVelocity_;
}
void Rigidbody2D::angularVelocity(float degreesPerSecond) {
  if (freezeRotation_) degreesPerSecond = 0;  // Box2D would still turn a fixed-rotation body
  if (body_)
    body_->SetAngularVelocity(ToRadians(degreesPerSecond));
  else
    pendingAngularVelocity_ = degreesPerSecond;
}
Vec2 Rigidbody2D::position() const {
  return body_ ? FromB2(body_->GetPosition()) : object()->position().xy();
}
float Rigidbody2D::rotation() const {
  return body_ ? ToDegrees(body_->GetAngle()) : object()->rotation();
}
Vec2 Rigidbody2D::worldCenterOfMass() const {
  return body_ ? FromB2(body_->GetWorldCenter()) : position();
}
Vec2 Rigidbody2D::GetPointVelocity(Vec2 worldPoint) const {
  return body_ ? FromB2(body_->GetLinearVelocityFromWorldPoint(eng::ToB2(worldPoint))) : Vec2{};
}

void Rigidbody2D::AddForce(Vec2 force) {
  // Without a body the push is dropped, not stored as a velocity would be; the true wakes a
  // sleeping body. The same holds for the other force and impulse calls below.
  if (body_) body_->ApplyForceToCenter(eng::ToB2(force), true);
}
void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint) {
  if (body_) body_->ApplyForce(eng::ToB2(force), eng::ToB2(worldPoint), true);
}
void Rigidbody2D::AddImpulse(Vec2 impulse) {
  if (body_) body_->ApplyLinearImpulseToCenter(eng::ToB2(impulse), true);
}
void Rigidbody2D::AddImpulseAtPosition(Vec2 impulse, Vec2 worldPoint) {
  if (body_) body_->ApplyLinearImpulse(eng::ToB2(impulse), eng::ToB2(worldPoint), true);
}
void Rigidbody2D::AddTorque(float torque) {
  if (body_) body_->ApplyTorque(torque, true);
}
void Rigidbody2D::AddAngularImpulse(float impulse) {
  if (body_) body_->ApplyAngularImpulse(impulse, true);
}
bool Rigidbody2D::isAwake() const { return body_ && body_->IsAwake(); }
void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}
void Rigidbody2D::Sleep() {
  if (body_) body_->SetAwake(false);
}

// Lifecycle ------------------------------------------------------------------------------------

void Rigidbody2D::Awake() { EnsureBody(); }

void Rigidbody2D::OnEnable() {
  EnsureBody();
  body_->SetEnabled(true);
  system_->AttachmentsChanged();
}

void Rigidbody2D::OnDisable() {
  if (body_) body_->SetEnabled(false);
}

void Rigidbody2D::OnDestroy() { DestroyBody(); }

b2Body* Rigidbody2D::EnsureBody() {
  if (body_) return body_;
  system_ = &PhysicsSystem::Current();
  b2BodyDef def;
  def.type = ToB2(bodyType_);
  def.position = eng::ToB2(object()->position().xy());
  def.angle = ToRadians(object()->rotation());
  def.linearVelocity = eng::ToB2(pendingVelocity_);
  def.angularVelocity = ToRadians(pendingAngularVelocity_);
  def.linearDamping = linearDamping_;
  def.angularDamping = angularDamping_;
  def.gravityScale = gravityScale_;
  def.fixedRotation = freezeRotation_;
  // Switched on by OnEnable: a disabled Rigidbody2D takes no part.
  def.enabled = false;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  body_ = system_->world().CreateBody(&def);
  // Records the pose the body was built from, so the first SyncBeforeStep does not take it for a
  // teleport.
  syncedEpoch_ = object()->HierarchyPoseEpoch();
  system_->Add(this);
  RebuildFreezeJoint();
  return body_;
}

void Rigidbody2D::DestroyBody() {
  if (!body_) return;
  // Fixtures are freed along with the body, so the colliders are told before it goes. Clearing
  // body_ at the end makes a second call, from OnDestroy and then the destructor, do nothing.
  for (Collider2D* c : colliders_) c->ForgetBody();
  colliders_.clear();
  freezeJoint_ = nullptr;  // goes with the body
  system_->Remove(this);
  system_->world().DestroyBody(body_);
  body_ = nullptr;
  system_->AttachmentsChanged();
}

void Rigidbody2D::AttachCollider(Collider2D* c) {
  // Attaching twice keeps one entry, so DestroyBody calls ForgetBody once per collider.
  if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end())
    colliders_.push_back(c);
}

void Rigidbody2D::DetachCollider(Collider2D* c) { std::erase(colliders_, c); }

void Rigidbody2D::RefreshMass() {
  if (!body_) return;
  if (bodyType_ != RigidbodyType2D::Dynamic || mass_ <= 0) {
    body_->ResetMassData();
    return;
  }
  // An override keeps the shapes' distribution (centre, inertia) and sets the total.
  b2MassData total{0, {0, 0}, 0};
  // Each shape is measured at density 1, so only its area counts and the fixtures' own densities
  // have no say in the distribution. Centres are weighted by mass here and divided by the total
  // below.
  for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
    if (f->IsSensor()) continue;
    b2MassData md;
    f->GetShape()->ComputeMass(&md, 1.f);
    total.mass += md.mass;
    total.center += md.mass * md.center;
    total.I += md.I;
  }
  b2MassData out{mass_, {0, 0}, 0};
  if (total.mass > 0) {
    // With mass_ 6 and shapes of area 2 and 1, total.mass is 3 and ratio is 2: the inertia
    // doubles, and the centre lies a third of the way from the larger shape's centre to the
    // smaller's. With no solid shape the centre stays at the body's origin.
    float ratio = mass_ / total.mass;
    out.center = (1.f / total.mass) * total.center;
    out.I = total.I * ratio;
  }
  body_->SetMassData(&out);
}

void Rigidbody2D::RebuildFreezeJoint() {
  if (!body_) return;
  b2World& w = system_->world();
  // The old joint goes first, or it would keep holding the body at its former place.
  if (freezeJoint_) w.DestroyJoint(freezeJoint_);
  freezeJoint_ = nullptr;
  if (bodyType_ != RigidbodyType2D::Dynamic || (!freezePositionX_ && !freezePositionY_)) return;
  b2Body* ground = system_->GroundBody();
  b2Vec2 at = eng::ToB2(object()->position().xy());
  if (freezePositionX_ && freezePositionY_) {
    // Pinned in place, still free to turn.
    b2RevoluteJointDef def;
    def.Initialize(ground, body_, at);
    freezeJoint_ = w.CreateJoint(&def);
  } else {
    // A wheel joint without a spring slides freely along one axis and holds the other.
    b2WheelJointDef def;
    // The axis belongs to the ground body, so it does not turn with the object. Freezing x gives
    // the axis (0, 1): the body slides along y while x is held at at.x.
    def.Initialize(ground, body_, at, freezePositionX_ ? b2Vec2(0, 1) : b2Vec2(1, 0));
    def.stiffness = 0;
    def.damping = 0;
    freezeJoint_ = w.CreateJoint(&def);
  }
}

// Counts ancestors: 0 for a root object, 2 for a grandchild.
int Rigidbody2D::depth() const {
  int d = 0;
  for (Object* o = object()->parent(); o; o = o->parent()) ++d;
  return d;
}

// Stepping -------------------------------------------------------------------------------------

bool Rigidbody2D::SyncBeforeStep() {
  if (!body_) return false;
  if (!IsAlive()) {
    // Destruction was asked for: it stops taking part now rather than at the end of the frame.
    if (!dying_) {
      // Makes the switch-off happen once, and stops WriteBack from moving the object from here on.
      dying_ = true;
      body_->SetEnabled(false);
      system_->AttachmentsChanged();
    }
    return false;
  }
  uint64_t epoch = object()->HierarchyPoseEpoch();
  if (epoch == syncedEpoch_) return false;
  // Stored before the move, so one change of pose teleports the body once.
  syncedEpoch_ = epoch;
  // Moved in code: the body jumps there, and a frozen axis is held at the new place.
  body_->SetTransform(eng::ToB2(object()->position().xy()), ToRadians(object()->rotation()));
  // Awake, or Box2D never looks at what it now touches (kinematic bodies too).
  if (bodyType_ != RigidbodyType2D::Static) body_->SetAwake(true);
  if (freezeJoint_) RebuildFreezeJoint();
  return true;
}

void Rigidbody2D::WriteBack() {
  // Box2D moves neither static nor sleeping bodies, so there is no new pose to copy from them.
  if (!body_ || dying_ || bodyType_ == RigidbodyType2D::Static || !body_->IsAwake() ||
      !body_->IsEnabled())
    return;
  object()->SetWorldPoseFromPhysics(FromB2(body_->GetPosition()), ToDegrees(body_->GetAngle()));
}

}  // namespace eng
