#pragma once
// Geometry for drawn ground: a picture tiled over a filled outline, and the band along the
// outline's upper edges (grass, snow, sand).
//
// Units: outlines, tile sizes and band depths are in one frame's units (world units, y up);
// the caller moves the results to the screen. Tile cells start at the frame's origin, so two
// outlines in one frame share one grid, and a still frame never makes the tiles swim.
// UVs are in the picture: (0, 0) its top-left corner, (1, 1) its bottom-right, so the picture
// stands upright in a y-up frame.
#include <vector>

#include "engine/core/Math.h"

namespace eng {

// A triangle list whose every triangle lies inside one tile cell, with each corner's place in
// that cell's picture. SDL2 draws a texture once per triangle (it does not wrap UVs past 1), so
// cutting along cell lines is what makes the picture repeat.
struct TiledMesh {
  std::vector<Vec2> points;
  std::vector<Vec2> uvs;
  std::vector<int> indices;  // three per triangle
  void clear() {
    points.clear();
    uvs.clear();
    indices.clear();
  }
};

// Cuts a simple outline (either winding, convex or not) into tile cells of tileSize. Each piece
// reaches overlap units past its cell's lines (never past the outline), so neighbouring cells
// meet without the hairline crack a rasteriser's rounding can leave between them; uvs stay in
// 0..1 (SDL refuses others), so such a piece shows its cell's picture stretched by the overlap.
// Out is cleared first and keeps its storage. A tile size that is not positive gives nothing.
void TileOutline(const std::vector<Vec2>& outline, Vec2 tileSize, TiledMesh& out,
                 float overlap = 0);

// The edges of a closed outline that face up: edge i runs from outline[i] to outline[i + 1]
// (the last one back to the first) and counts when its outward side is within maxSlopeDegrees
// of straight up. Indices go into out (cleared first), in outline order.
void TopEdges(const std::vector<Vec2>& outline, float maxSlopeDegrees, std::vector<int>& out);

}  // namespace eng
