#pragma once
#include <cstddef>
// Simple polygons for colliders: checking an outline and cutting it into convex pieces that
// Box2D can take (at most 8 vertices each).
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng::polygon {

// Twice the signed area: positive when the outline runs counter-clockwise.
float SignedArea2(const std::vector<Vec2>& outline);

// Outlines longer than this are refused: checking and partitioning them would take minutes.
inline constexpr std::size_t kMaxOutlinePoints = 256;
// Why an outline is not a usable simple polygon (fewer than 3 distinct points, no area, edges
// that cross or fold back, too many points), or empty when it is.

std::string Problem(const std::vector<Vec2>& outline);

// Convex, counter-clockwise pieces covering a simple polygon: ear clipping into triangles, then
// Hertel–Mehlhorn merging of neighbours while the union stays convex and small enough.
// An outline with a Problem gives no pieces.
std::vector<std::vector<Vec2>> ConvexPieces(const std::vector<Vec2>& outline,
                                            size_t maxVertices = 8);

}  // namespace eng::polygon
