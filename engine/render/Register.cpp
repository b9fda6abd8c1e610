/*
 * Describes the camera and drawing components to the registry by field name, and attaches range
 * checks to the fields whose values are limited. The checks are small functions defined first, and
 * RegisterRender then passes them along with the member pointers they guard. It finishes by adding
 * a world set-up hook, so a world gets its render system without the caller asking for one. The
 * work is done once per process, however often RegisterRender is called.
 */
#include "engine/render/Register.h"

#include "engine/data/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderers.h"

namespace eng {
namespace {

using FloatCheck = std::function<std::string(const float&)>;
// A check returns an empty string for a value in range, otherwise a message quoting the value.
// Zero passes here because it is how an outline, a top-edge band or a blend is switched off.
const FloatCheck NotNegative = [](const float& v) {
  return v < 0 ? "must not be negative, got " + std::to_string(v) : std::string();
};
// Unlike NotNegative this refuses zero too; it guards the camera sizes and the font size.
const FloatCheck Positive = [](const float& v) {
  return v <= 0 ? "must be greater than 0, got " + std::to_string(v) : std::string();
};

// Smaller tiles than this would cut a level's ground into hundreds of thousands of pieces.
constexpr float kSmallestTile = 0.1f;
// One short side is enough to refuse the pair: [0.5, 0.05] fails, [0.1, 0.1] passes. The message
// spells out the limit itself, so it has to change together with kSmallestTile.
const std::function<std::string(const Vec2&)> TileSize = [](const Vec2& v) {
  return v.x < kSmallestTile || v.y < kSmallestTile
             ? "must be at least 0.1 world units each way, got [" + std::to_string(v.x) + ", " +
                   std::to_string(v.y) + "]"
             : std::string();
};
// Both ends are excluded: 0 and 90 are refused, 89.5 passes.
const FloatCheck Slope = [](const float& v) {
  return v <= 0 || v >= 90 ? "must be an angle between 0 and 90 degrees, got " + std::to_string(v)
                           : std::string();
};

}  // namespace

void RegisterRender() {
  // Without this guard a second call would register the types again and push a second set-up hook.
  static bool done = false;
  if (done) return;
  done = true;

  auto& r = Registry::Get();
  r.Enum<ShapeKind>("Shape", {"Box", "Circle", "Polygon"});
  // The names stand in the order in which TextAlign declares its enumerators.
  r.Enum<TextAlign>("TextAlign", {"Left", "Center", "Right"});

  r.Type<Camera>("Camera")
      .field("size", &Camera::size, Positive)
      .field("background", &Camera::background);
  r.Type<VirtualCamera>("VirtualCamera")
      .field("priority", &VirtualCamera::priority)
      .field("follow", &VirtualCamera::follow)
      .field("offset", &VirtualCamera::offset)
      .field("size", &VirtualCamera::size, Positive)
      .field("blendTime", &VirtualCamera::blendTime, NotNegative)
      .field("damping", &VirtualCamera::damping, NotNegative);

  // The size carries no check: a negative width or height is drawn as a mirrored picture.
  r.Type<SpriteRenderer>("SpriteRenderer")
      .field("image", &SpriteRenderer::image)
      .field("size", &SpriteRenderer::size)
      .field("color", &SpriteRenderer::color)
      .field("flipX", &SpriteRenderer::flipX)
      .field("sortingOrder", &SpriteRenderer::sortingOrder);
  r.Type<ShapeRenderer>("ShapeRenderer")
      .field("shape", &ShapeRenderer::shape)
      .field("size", &ShapeRenderer::size)
      .field("radius", &ShapeRenderer::radius, NotNegative)
      .field("points", &ShapeRenderer::points)
      .field("offset", &ShapeRenderer::offset)
      .field("color", &ShapeRenderer::color)
      .field("outlineColor", &ShapeRenderer::outlineColor)
      .field("outlineWidth", &ShapeRenderer::outlineWidth, NotNegative)
      .field("fillImage", &ShapeRenderer::fillImage)
      .field("fillTileSize", &ShapeRenderer::fillTileSize, TileSize)
      .field("topEdgeWidth", &ShapeRenderer::topEdgeWidth, NotNegative)
      .field("topEdgeColor", &ShapeRenderer::topEdgeColor)
      .field("topEdgeLipWidth", &ShapeRenderer::topEdgeLipWidth, NotNegative)
      .field("topEdgeLipColor", &ShapeRenderer::topEdgeLipColor)
      .field("topEdgeMaxSlope", &ShapeRenderer::topEdgeMaxSlope, Slope)
      .field("sortingOrder", &ShapeRenderer::sortingOrder);
  r.Type<LineRenderer>("LineRenderer")
      .field("points", &LineRenderer::points)
      .field("useWorldSpace", &LineRenderer::useWorldSpace)
      .field("width", &LineRenderer::width, NotNegative)
      .field("color", &LineRenderer::color)
      .field("from", &LineRenderer::from)
      .field("fromAnchor", &LineRenderer::fromAnchor)
      .field("to", &LineRenderer::to)
      .field("toAnchor", &LineRenderer::toAnchor)
      .field("sortingOrder", &LineRenderer::sortingOrder);
  r.Type<TextRenderer>("TextRenderer")
      .field("text", &TextRenderer::text)
      .field("fontSize", &TextRenderer::fontSize, Positive)
      .field("align", &TextRenderer::align)
      .field("color", &TextRenderer::color)
      .field("bold", &TextRenderer::bold)
      .field("plate", &TextRenderer::plate)
      .field("sortingOrder", &TextRenderer::sortingOrder);

  // Of creates the system only if the world has none, so a world that already asked for it keeps
  // the same one.
  World::SetupHooks().push_back([](World& w) { RenderSystem::Of(w); });
}

}  // namespace eng
