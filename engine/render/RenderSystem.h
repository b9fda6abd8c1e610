#pragma once
// Draws a world: first through its camera (the winner among the virtual cameras), then the
// screen-space passes other modules add, such as the interface canvases.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Painter.h"
#include "engine/render/Screen.h"
#include "engine/render/StretchPainter.h"

namespace eng {

class Renderer;

class RenderSystem final : public System {
 public:
  explicit RenderSystem(World& world) : world_(&world) {}
  // The world's render system, made on first use so modules need not care about set-up order.
  static RenderSystem& Of(World& world);

  void AfterLateUpdate() override;
  void BeforeSceneUnload() override;

  // Settles the cameras, then draws everything into the painter.
  void Draw(Painter& painter);

  using PassId = uint64_t;
  // Screen-space drawing after the world, lowest order first (equal orders: first added).
  PassId AddScreenPass(int order, std::function<void(Painter&)> pass);
  void RemoveScreenPass(PassId id);

  // What the camera films now (a default view when the scene has no camera).
  View view(Vec2 pixels = Screen::Size()) const;
  VirtualCamera* liveVirtualCamera() const { return live_.get(); }
  bool blending() const { return blend_.active; }

  // Moves the camera by the virtual cameras, dt game seconds on.
  void SettleCameras(float dt);

  // Leaves out renderers whose bounds lie wholly outside the view; the picture is the same.
  bool cullOutsideView = true;
  // Renderers drawn by the last Draw (those the camera could see).
  size_t lastDrawn() const { return lastDrawn_; }

  static constexpr Color kNoCameraBackground{0.12f, 0.12f, 0.14f, 1};

 private:
  struct Pose {
    Vec2 position;
    float size = 5;
  };
  Pose CurrentPose(Camera* cam) const;
  void Apply(Camera* cam, Pose p);

  World* world_;
  Handle<VirtualCamera> live_;
  Handle<Camera> driven_;  // the camera moved last; another one starts with a cut
  bool drivenDefault_ = false;
  Pose default_;  // the view of a scene without a camera
  struct Blend {
    bool active = false;
    Pose from;
    float elapsed = 0, duration = 0;
  } blend_;

  struct Pass {
    PassId id;
    int order;
    std::function<void(Painter&)> fn;
    bool removed = false;
  };
  std::vector<std::unique_ptr<Pass>> passes_;
  PassId nextPass_ = 0;
  std::vector<Pass*> walk_;  // kept between frames, so the walk allocates nothing
  bool walking_ = false;

  struct Drawn {
    int order;
    uint32_t tree;
    Renderer* renderer;
  };
  std::vector<Drawn> drawn_;  // kept between frames, so drawing allocates nothing
  StretchPainter stretch_;    // for renderers drawn stretched (Renderer::drawScale)
  size_t lastDrawn_ = 0;
};

}  // namespace eng
