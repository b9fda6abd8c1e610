#pragma once
// Components that draw in the world: pictures, shapes, lines (ropes) and text. They draw
// in order of sortingOrder, and in tree order within one sortingOrder. Each tells the world-space
// circle it draws within, so the render system can leave out what the camera does not see.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Tintable.h"
#include "engine/data/AssetRef.h"
#include "engine/render/Painter.h"
#include "engine/render/Screen.h"
#include "engine/render/Terrain.h"

namespace eng {

class Renderer : public Component, public Tintable {
 public:
  int sortingOrder = 0;
  Color color;
  // A stretch of the drawing alone about a world point (a squash on landing): the object's
  // transform and its colliders never see it. {1, 1} draws the object as it stands.
  Vec2 drawScale{1, 1};
  Vec2 drawPivot;
  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }
  virtual void Draw(Painter& painter, const View& view) = 0;
  // A circle in world units that holds everything Draw paints; false when it cannot be told
  // cheaply, and the renderer is then always drawn.
  virtual bool WorldBounds(Vec2& center, float& radius) const {
    (void)center;
    (void)radius;
    return false;
  }
};

class SpriteRenderer : public Renderer {
 public:
  AssetRef image;
  Vec2 size{1, 1};  // world units, before the object's scale
  bool flipX = false;
  void Draw(Painter& painter, const View& view) override;
  bool WorldBounds(Vec2& center, float& radius) const override;
};

enum class ShapeKind { Box, Circle, Polygon };

class ShapeRenderer : public Renderer {
 public:
  ShapeKind shape = ShapeKind::Box;
  Vec2 size{1, 1};           // Box
  float radius = 0.5f;       // Circle
  std::vector<Vec2> points;  // Polygon, in the object's own frame
  Vec2 offset;               // moves the shape in the object's frame, as collider offsets do
  Color outlineColor{0, 0, 0, 1};
  float outlineWidth = 0;  // world units; 0 draws no outline
  // Ground looks. A fill picture repeats over the shape instead of the flat colour (which then
  // tints it), one copy per fillTileSize of the object's frame, counted from the object's
  // origin: a still object's tiles stay put in the world however the camera moves, a moving
  // one carries them along.
  AssetRef fillImage;
  Vec2 fillTileSize{4, 4};
  // A band along the edges whose outward side faces up (within topEdgeMaxSlope degrees of
  // straight up): topEdgeWidth deep below the edge, then a darker lip topEdgeLipWidth deep
  // under it. World units; 0 draws none. The band lies inside the shape, so what is drawn
  // never reaches above the collider the shape covers.
  float topEdgeWidth = 0;
  Color topEdgeColor{1, 1, 1, 1};
  float topEdgeLipWidth = 0;
  Color topEdgeLipColor{0, 0, 0, 1};
  float topEdgeMaxSlope = 50;
  void Draw(Painter& painter, const View& view) override;
  bool WorldBounds(Vec2& center, float& radius) const override;
  // The shape's outline in world units (a circle as a many-sided polygon).
  std::vector<Vec2> WorldOutline() const;
  void WorldOutline(std::vector<Vec2>& out) const;  // into the caller's storage
  // The outline in the object's own frame (offset applied).
  void LocalOutline(std::vector<Vec2>& out) const;
  // The fill cut into tiles, in the object's frame; made on first use and again only when the
  // outline or the tile size change (ground never does), so drawing it allocates nothing.
  const TiledMesh& Tiles();

 private:
  void DrawTiles(Painter& painter, const View& view);
  void DrawTopEdge(Painter& painter, const View& view, const std::vector<Vec2>& world);
  std::vector<Vec2> tilesFor_;  // the outline and tile size the mesh was cut for
  TiledMesh tiles_;
  std::vector<Vec2> tileScreen_;
  std::vector<int> topEdges_;
};

class LineRenderer : public Renderer {
 public:
  std::vector<Vec2> points;  // in the object's frame unless useWorldSpace
  bool useWorldSpace = false;
  float width = 0.1f;  // world units
  // Ends that follow objects (a rope between a hook and a load). A set end whose object is
  // gone hides the line.
  Handle<Object> from, to;
  Vec2 fromAnchor, toAnchor;  // points in the frames of from and to
  void Draw(Painter& painter, const View& view) override;
  bool WorldBounds(Vec2& center, float& radius) const override;
  std::vector<Vec2> WorldPoints() const;  // empty when an end is gone
  void WorldPoints(std::vector<Vec2>& out) const;
};

class TextRenderer : public Renderer {
 public:
  std::string text;
  float fontSize = 0.5f;  // the font size (its em), in world units
  TextAlign align = TextAlign::Center;
  bool bold = false;
  // A name plate behind the text when not clear: a rounded panel of this colour outlined in the
  // text's colour, a third of the size beyond the text on each side, so a label reads on any sky.
  Color plate{0, 0, 0, 0};
  // The object's position is the middle of the text, vertically, and its left end, centre or
  // right end by align.
  void Draw(Painter& painter, const View& view) override;
};

}  // namespace eng
