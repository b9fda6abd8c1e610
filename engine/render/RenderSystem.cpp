#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderers.h"

namespace eng {
namespace {

Vec2 g_screen = Screen::kDefaultSize;

float EaseInOut(float t) { return t * t * (3 - 2 * t); }

}  // namespace

Vec2 Screen::Size() { return g_screen; }
void Screen::Size(Vec2 pixels) {
  if (pixels.x > 0 && pixels.y > 0) g_screen = pixels;
}

Vec2 Screen::WorldToScreen(Vec2 world) {
  if (!World::HasCurrent()) return View{}.WorldToScreen(world);
  return RenderSystem::Of(World::Current()).view().WorldToScreen(world);
}

Vec2 Screen::ScreenToWorld(Vec2 pixel) {
  if (!World::HasCurrent()) return View{}.ScreenToWorld(pixel);
  return RenderSystem::Of(World::Current()).view().ScreenToWorld(pixel);
}

RenderSystem& RenderSystem::Of(World& world) {
  if (auto* rs = world.GetSystem<RenderSystem>()) return *rs;
  return *world.AddOwnedSystem(std::make_unique<RenderSystem>(world));
}

void RenderSystem::AfterLateUpdate() { SettleCameras(world_->time.deltaTime); }

void RenderSystem::BeforeSceneUnload() {
  // The next scene's cameras start where they are, without blending from this one.
  live_.reset();
  driven_.reset();
  drivenDefault_ = false;
  blend_.active = false;
  default_ = {};
}

RenderSystem::Pose RenderSystem::CurrentPose(Camera* cam) const {
  if (cam) return {cam->object()->position().xy(), cam->size};
  return default_;
}

void RenderSystem::Apply(Camera* cam, Pose p) {
  if (!cam) {
    default_ = p;
    return;
  }
  Vec3 at = cam->object()->position();
  if (!(at.xy() == p.position)) cam->object()->position({p.position.x, p.position.y, at.z});
  cam->size = p.size;
}

void RenderSystem::SettleCameras(float dt) {
  VirtualCamera* winner = nullptr;
  for (auto* vc : world_->Live<VirtualCamera>()) {
    if (!vc->isActiveAndEnabled()) continue;
    vc->Track(dt);
    if (!winner || vc->priority > winner->priority ||
        (vc->priority == winner->priority && vc->activationOrder() > winner->activationOrder()))
      winner = vc;
  }
  Camera* cam = Camera::MainOf(*world_);
  if (!winner) {
    // Nobody films: the camera stays where it was last put.
    live_.reset();
    blend_.active = false;
    return;
  }
  bool sameCamera = cam ? driven_ == cam : drivenDefault_;
  if (!(live_ == winner)) {
    // The first camera of a scene cuts in; later changes blend from wherever the view is now,
    // even from the middle of another blend.
    blend_.active = sameCamera && winner->blendTime > 0;
    blend_.from = CurrentPose(cam);
    blend_.elapsed = 0;
    blend_.duration = winner->blendTime;
    live_ = winner;
  }
  driven_ = cam;
  drivenDefault_ = cam == nullptr;

  Pose target{winner->lookAt(), winner->size};
  if (blend_.active) {
    blend_.elapsed += std::max(dt, 0.f);
    // A hair of slack: sixty frames of 1/60 s must end a one-second blend.
    if (blend_.elapsed >= blend_.duration - 1e-4f) {
      blend_.active = false;
    } else {
      float k = EaseInOut(blend_.elapsed / blend_.duration);
      target = {blend_.from.position + (target.position - blend_.from.position) * k,
                Lerp(blend_.from.size, target.size, k)};
    }
  }
  Apply(cam, target);
}

View RenderSystem::view(Vec2 pixels) const {
  if (Camera* cam = Camera::MainOf(*world_)) return cam->view(pixels);
  return View::Fitted(default_.position, default_.size, pixels);
}

RenderSystem::PassId RenderSystem::AddScreenPass(int order, std::function<void(Painter&)> pass) {
  PassId id = ++nextPass_;
  passes_.push_back(std::make_unique<Pass>(Pass{id, order, std::move(pass)}));
  std::stable_sort(passes_.begin(), passes_.end(),
                   [](const auto& a, const auto& b) { return a->order < b->order; });
  return id;
}

void RenderSystem::RemoveScreenPass(PassId id) {
  for (auto& p : passes_)
    if (p->id == id) p->removed = true;
  if (!walking_) std::erase_if(passes_, [](const std::unique_ptr<Pass>& p) { return p->removed; });
}

void RenderSystem::Draw(Painter& painter) {
  Vec2 pixels = painter.Size();
  Screen::Size(pixels);
  // A camera switched on since the last frame is placed before its first picture.
  SettleCameras(0);

  Camera* cam = Camera::MainOf(*world_);
  View v = view(pixels);
  Color bg = cam ? cam->background : kNoCameraBackground;
  bg.a = 1;
  painter.FillRect({0, 0, pixels.x, pixels.y}, bg);

  // The live renderers the view can see, in order of sortingOrder, then tree order, then their
  // order on the object. The list is kept between frames so drawing allocates nothing once it
  // has grown to the scene.
  float margin = 2 / v.PixelsPerUnit();  // antialiased edges and rounding
  Vec2 half{v.HalfWidth() + margin, v.size + margin};
  drawn_.clear();
  for (Renderer* r : world_->Live<Renderer>()) {
    if (!r->isActiveAndEnabled()) continue;
    Vec2 c;
    float radius = 0;
    if (cullOutsideView && r->WorldBounds(c, radius) &&
        (std::abs(c.x - v.center.x) > half.x + radius ||
         std::abs(c.y - v.center.y) > half.y + radius))
      continue;
    drawn_.push_back({r->sortingOrder, world_->TreeOrder(r->object()), r});
  }
  std::sort(drawn_.begin(), drawn_.end(), [](const Drawn& a, const Drawn& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.tree != b.tree) return a.tree < b.tree;
    return a.renderer->object()->IndexOf(a.renderer) < b.renderer->object()->IndexOf(b.renderer);
  });
  for (auto& d : drawn_) {
    Renderer* r = d.renderer;
    if (r->drawScale == Vec2{1, 1}) {
      r->Draw(painter, v);
    } else {
      stretch_.Begin(painter, v.WorldToScreen(r->drawPivot), r->drawScale);
      r->Draw(stretch_, v);
    }
  }
  lastDrawn_ = drawn_.size();

  // A pass may add or remove passes: the ones standing now run, in their order, except those
  // removed meanwhile; the removed ones are freed after the walk.
  walk_.clear();
  for (auto& p : passes_) walk_.push_back(p.get());
  walking_ = true;
  for (Pass* p : walk_)
    if (!p->removed) p->fn(painter);
  walking_ = false;
  std::erase_if(passes_, [](const std::unique_ptr<Pass>& p) { return p->removed; });
}

}  // namespace eng
