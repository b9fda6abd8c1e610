#pragma once
// Plain polygon helpers for the painter: drawing hardware takes triangles only.
#include <array>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

// Twice the signed area; positive when the points run counter-clockwise in a y-up frame
// (clockwise on a y-down screen).
float SignedArea2(const std::vector<Vec2>& points);
bool IsConvex(const std::vector<Vec2>& points);

// Triangles (as index triples into points) covering a simple polygon of either winding, each
// wound as the polygon is.
// Convex outlines become a fan; others are ear-clipped. Fewer than three points, or a
// polygon with no area, give none.
std::vector<std::array<int, 3>> Triangulate(const std::vector<Vec2>& points);
// The same triangles as a flat index list written into indices (cleared first); ring is working
// storage. Both keep their capacity, so a caller that holds them allocates nothing once warm.
void Triangulate(const std::vector<Vec2>& points, std::vector<int>& indices,
                 std::vector<int>& ring);

// The outline of a thick line from a to b as four corners (empty when a == b).
std::vector<Vec2> ThickSegment(Vec2 a, Vec2 b, float thickness);

}  // namespace eng
