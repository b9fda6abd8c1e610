// Ground looks: a fill picture tiled in world cells and the band along the upper edges.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/data/Host.h"
#include "engine/render/Geometry.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/Renderers.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Terrain.h"

namespace {

namespace fs = std::filesystem;
using eng::Color;
using eng::Vec2;
using rendertest::Describe;
using rendertest::Near;
using rendertest::PixelAt;

// SignedArea2 gives twice the area with a sign that depends on the winding; dropping the sign and
// halving makes this work for outlines and triangles drawn either way round.
float Area(const std::vector<Vec2>& pts) { return std::abs(eng::SignedArea2(pts)) / 2; }

// Works backwards from the mesh: each triangle corner and its uv together tell where the corner's
// cell begins, which must be a grid point shared by the whole triangle. Summing the triangle areas
// then shows gaps or double cover that the corner checks cannot see.
TEST(TileOutline, EveryPieceLiesInOneCellAndItsUvsAreItsPlaceThere) {
  // A 12 by 8 ground with a notch 2 wide and 3 deep, so its area is 96 - 6 = 90. Filling the notch
  // by mistake would give 96, far outside the 0.09 allowed below.
  std::vector<Vec2> pit{{0, 0}, {6, 0}, {6, -3}, {8, -3}, {8, 0}, {12, 0}, {12, -8}, {0, -8}};
  struct Case {
    const char* what;
    std::vector<Vec2> outline;
    Vec2 tile;
    float overlap;
  } cases[] = {
      {"a box across cells on both sides of the origin",
       {{-1, -1}, {3, -1}, {3, 3}, {-1, 3}},
       {2, 2},
       0},
      {"a ground with a pit (not convex), clockwise", pit, {4, 2.5f}, 0},
      {"the same ground, cells overlapping", pit, {4, 2.5f}, 0.04f},
      {"a ramp smaller than one tile", {{0.2f, 0.2f}, {1.5f, 0.2f}, {1.5f, 0.9f}}, {4, 4}, 0},
      {"a slope cut by many cell lines", {{-7.3f, -2}, {9.1f, -2}, {9.1f, 5.2f}}, {1, 1.5f}, 0},
  };
  for (const Case& c : cases) {
    eng::TiledMesh mesh;
    eng::TileOutline(c.outline, c.tile, mesh, c.overlap);
    ASSERT_EQ(mesh.points.size(), mesh.uvs.size()) << c.what;
    // An empty mesh would skip every check in the triangle loop.
    ASSERT_FALSE(mesh.indices.empty()) << c.what;
    // That is 0.001 for exact cells and 0.081 for the overlap of 0.04.
    float near = 1e-3f + 2 * c.overlap;  // a corner in the overlap takes the picture's edge
    float covered = 0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      std::vector<Vec2> tri, uv;
      for (size_t k = 0; k < 3; ++k) {
        tri.push_back(mesh.points[size_t(mesh.indices[i + k])]);
        uv.push_back(mesh.uvs[size_t(mesh.indices[i + k])]);
      }
      // Area covered by two triangles is counted twice here, which is what lets the sum reveal
      // overlaps.
      covered += Area(tri);
      // Where each corner says its cell starts: on the grid, and the same cell for all three.
      // The picture's top-left corner sits at the cell's top-left corner, upright.
      Vec2 cell0{tri[0].x - uv[0].x * c.tile.x, tri[0].y - (1 - uv[0].y) * c.tile.y};
      // World y grows upwards while v grows downwards, hence the 1 - v. With 2 by 2 tiles, the
      // point (1, 2) with uv (0.5, 0) gives 1 - 0.5 * 2 = 0 and 2 - 1 * 2 = 0, the cell at the
      // origin.
      EXPECT_NEAR(cell0.x, std::round(cell0.x / c.tile.x) * c.tile.x, near) << c.what;
      EXPECT_NEAR(cell0.y, std::round(cell0.y / c.tile.y) * c.tile.y, near) << c.what;
      // If the corners disagreed about the cell, the triangle would straddle a cell line and smear
      // the picture across it. A uv outside 0 to 1 would reach past the picture's edge.
      for (size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(tri[k].x - uv[k].x * c.tile.x, cell0.x, near) << c.what;
        EXPECT_NEAR(tri[k].y - (1 - uv[k].y) * c.tile.y, cell0.y, near) << c.what;
        EXPECT_GE(uv[k].x, 0) << c.what;
        EXPECT_LE(uv[k].x, 1) << c.what;
        EXPECT_GE(uv[k].y, 0) << c.what;
        EXPECT_LE(uv[k].y, 1) << c.what;
      }
    }
    if (c.overlap == 0) {
      // The pieces cover the outline once: no gaps, no overlaps.
      EXPECT_NEAR(covered, Area(c.outline), 1e-3f * Area(c.outline)) << c.what;
    } else {
      // Overlapping pieces cover it all and a little more, never far more.
      EXPECT_GT(covered, Area(c.outline)) << c.what;
      // For the ground with the pit, the sum must lie above 90 and below 99.
      EXPECT_LT(covered, 1.1f * Area(c.outline)) << c.what;
    }
  }
}

// One zero side is enough to make a tile unusable, and three points on one line enclose nothing.
// The mesh is still empty after the first call, so the second check shows that the flat outline
// added nothing either.
TEST(TileOutline, NothingForATileWithoutSizeOrAnOutlineWithoutArea) {
  eng::TiledMesh mesh;
  eng::TileOutline({{0, 0}, {4, 0}, {4, 4}}, {0, 4}, mesh);
  EXPECT_TRUE(mesh.indices.empty());
  eng::TileOutline({{0, 0}, {4, 0}, {8, 0}}, {1, 1}, mesh);
  EXPECT_TRUE(mesh.indices.empty());
}

// Edge i runs from point i to the next one. Direction alone cannot tell a floor from a ceiling, so
// the same ground is given in both windings, and the ramp of 45 degrees is tried with limits on
// either side of it.
TEST(TopEdges, FlatGroundAndGentleSlopesCountWallsAndUndersidesDoNot) {
  // Drawn left to right along the top, then down the right wall, back along the bottom and up
  // the left wall: flat, a 45-degree ramp, flat, wall, bottom, wall.
  std::vector<Vec2> ground{{-10, 0}, {0, 0}, {3, 3}, {5, 3}, {5, -8}, {-10, -8}};
  // Now edge 0 is the underside and edge 1 the right wall, so the top edges become 2 (flat), 3
  // (ramp) and 4 (flat).
  std::vector<Vec2> reversed(ground.rbegin(), ground.rend());
  struct Case {
    const char* what;
    const std::vector<Vec2>* outline;
    float maxSlope;
    std::vector<int> edges;
  } cases[] = {
      {"clockwise, ramp within the slope", &ground, 50, {0, 1, 2}},
      {"clockwise, ramp too steep", &ground, 40, {0, 2}},
      {"counter-clockwise: the same edges, numbered backwards", &reversed, 50, {2, 3, 4}},
      {"a box's top only", nullptr, 50, {2}},
  };
  std::vector<Vec2> box{{0, 0}, {2, 0}, {2, 1}, {0, 1}};
  for (const Case& c : cases) {
    std::vector<int> got;
    // A null outline in the table stands for the box, which is declared after it. The box runs
    // counter-clockwise from its bottom left, so its top is edge 2.
    eng::TopEdges(c.outline ? *c.outline : box, c.maxSlope, got);
    EXPECT_EQ(got, c.edges) << c.what;
  }
}

// A folder left by an earlier run is reused, since create_directories accepts one that already
// exists.
fs::path TempDir(const std::string& name) {
  fs::path d = fs::path(::testing::TempDir()) / ("tavrolo-terrain-" + name);
  fs::create_directories(d);
  return d;
}

TEST(GroundLook, TheFillRepeatsPerWorldCellUnderAGrassBandAndStaysPutAsTheCameraMoves) {
  // Quadrants: red top-left, green top-right, blue bottom-left, yellow bottom-right.
  fs::path svg = TempDir("fill") / "quads.svg";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before anything loads it.
  std::ofstream(svg) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">
    <rect x="0" y="0" width="32" height="32" fill="#ff0000"/>
    <rect x="32" y="0" width="32" height="32" fill="#00ff00"/>
    <rect x="0" y="32" width="32" height="32" fill="#0000ff"/>
    <rect x="32" y="32" width="32" height="32" fill="#ffff00"/></svg>)";
  eng::Host host;
  ASSERT_TRUE(host.LoadText(R"({"objects": [
    {"name": "Main", "components": [{"type": "Camera", "size": 5, "background": "#ffffff"}]},
    {"name": "Ground", "components": [{"type": "ShapeRenderer", "shape": "Polygon",
      "points": [[-6, -6], [6, -6], [6, 3], [-6, 3]], "fillTileSize": [2, 2],
      "topEdgeWidth": 0.3, "topEdgeColor": "#ff00ff", "topEdgeLipWidth": 0.2,
      "topEdgeLipColor": "#000000"}]}]})"))
      << host.errors()[0];
  auto* ground = host.world().Find("Ground")->GetComponent<eng::ShapeRenderer>();
  // Set after loading because the temporary path is known only at run time.
  ground->fillImage.path = svg.string();
  const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, yellow{1, 1, 0, 1};
  // The fill probes sit at the centres of the 1-unit quadrants, away from blended borders. For
  // (-2.5, -2.5) the cell starts at (-4, -4), so the point is 1.5 right and 1.5 up in it:
  // top-right, green. The ground's top is at y 3, so the band reaches down to 2.7 and the lip to
  // 2.5; 2.85 and 2.6 are their middles.
  struct Probe {
    const char* what;
    Vec2 world;
    Color expected;
  } probes[] = {
      {"cell at the origin, top-left", {0.5f, 1.5f}, red},
      {"cell at the origin, top-right", {1.5f, 1.5f}, green},
      {"cell at the origin, bottom-left", {0.5f, 0.5f}, blue},
      {"cell at the origin, bottom-right", {1.5f, 0.5f}, yellow},
      {"the cell to the left repeats it", {-1.5f, 1.5f}, red},
      {"the cell below repeats it", {1.5f, -1.5f}, yellow},
      {"two cells left and down", {-2.5f, -2.5f}, green},
      {"the band under the top edge", {0.5f, 2.85f}, {1, 0, 1, 1}},
      {"the lip under the band", {0.5f, 2.6f}, {0, 0, 0, 1}},
      {"above the ground", {0.5f, 3.3f}, {1, 1, 1, 1}},
  };
  auto* camera = host.world().Find("Main");
  // At 36 pixels a unit a tile is 72 pixels wide, and the second camera place shifts the picture
  // by 46.8 and 25.2 pixels. Neither is a whole tile, so a fill fixed to the screen instead of the
  // world would miss the probes.
  for (Vec2 at : {Vec2{0, 0}, Vec2{1.3f, -0.7f}}) {
    camera->position({at.x, at.y, 0});
    host.Step(1);
    std::string error;
    // The surface belongs to this loop. The assertion below leaves early only when there is no
    // surface, and the probes use EXPECT, so the free at the end is reached even when colours are
    // wrong.
    auto* shot = eng::RenderOffscreen(host.world(), 640, 360, error);
    ASSERT_TRUE(shot) << error;
    // Uses the same size as the picture, so that WorldToScreen gives pixels of that picture.
    eng::View v = eng::RenderSystem::Of(host.world()).view({640, 360});
    for (auto& p : probes) {
      Vec2 s = v.WorldToScreen(p.world);
      auto got = PixelAt(shot, int(s.x), int(s.y));
      EXPECT_TRUE(Near(got, p.expected, 8))
          << p.what << " (camera at " << at.x << ", " << at.y << "): " << Describe(got);
    }
    SDL_FreeSurface(shot);
  }
}

TEST(GroundLook, DrawingTheFillAgainCutsNothingNewAndGivesTheSameTriangles) {
  eng::Host host;
  ASSERT_TRUE(host.LoadText(R"({"objects": [
    {"name": "Main", "components": [{"type": "Camera", "size": 5}]},
    {"name": "Ground", "components": [{"type": "ShapeRenderer", "shape": "Polygon",
      "points": [[-6, -6], [6, -6], [6, 1], [0, 2], [-6, 1]], "fillTileSize": [3, 3],
      "fillImage": "pictures/crate.svg"}]}]})"))
      << host.errors()[0];
  auto* ground = host.world().Find("Ground")->GetComponent<eng::ShapeRenderer>();
  host.Step(1);
  rendertest::RecordingPainter first, second;
  auto& rs = eng::RenderSystem::Of(host.world());
  rs.Draw(first);
  // The address of the point buffer serves as the mark of the cut mesh. Neither a step nor a field
  // change comes before the second draw, so nothing calls for a new cut.
  const Vec2* cut = ground->Tiles().points.data();
  rs.Draw(second);
  EXPECT_EQ(ground->Tiles().points.data(), cut) << "the mesh was cut again";
  auto a = first.Of("mesh"), b = second.Of("mesh");
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.size(), b.size());
  // RecordingPainter stores the triangle corners in index order followed by their uvs, so this one
  // comparison covers positions, uvs and indices.
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].points, b[i].points);
  EXPECT_EQ(a[0].text, "pictures/crate.svg");
  // 3 units at 72 pixels a unit: the picture is asked for at its drawn size.
  EXPECT_FLOAT_EQ(a[0].value, 216);
  EXPECT_TRUE(first.Of("polygon").empty()) << "a tiled ground is not filled flat as well";
}

// Each row spoils one field of an otherwise valid triangle, so the first error must be about that
// field. The slope rows show that both ends, 0 and 90, are refused.
TEST(GroundLook, TheCheckRefusesGroundFieldsThatCannotDraw) {
  struct Case {
    std::string field, problem;
  } cases[] = {
      {R"("fillTileSize": [0, 4])", "ShapeRenderer.fillTileSize: must be at least 0.1"},
      {R"("fillTileSize": [4, 0.01])", "ShapeRenderer.fillTileSize: must be at least 0.1"},
      {R"("topEdgeWidth": -0.2)", "ShapeRenderer.topEdgeWidth: must not be negative"},
      {R"("topEdgeLipWidth": -1)", "ShapeRenderer.topEdgeLipWidth: must not be negative"},
      {R"("topEdgeMaxSlope": 90)", "ShapeRenderer.topEdgeMaxSlope: must be an angle between"},
      {R"("topEdgeMaxSlope": 0)", "ShapeRenderer.topEdgeMaxSlope: must be an angle between"},
      {R"("fillImage": "pictures/terrain/no-such-fill.svg")", "missing asset"},
  };
  for (const Case& c : cases) {
    eng::Host h;
    EXPECT_FALSE(h.LoadText(R"({"objects": [{"name": "Ground", "components": [
      {"type": "ShapeRenderer", "shape": "Polygon", "points": [[0, 0], [4, 0], [4, 1]], )" +
                            c.field + "}]}]}"));
    // Stops here when no error was reported, because the next lines read the first one.
    ASSERT_FALSE(h.errors().empty()) << c.field;
    EXPECT_NE(h.errors()[0].find("Ground"), std::string::npos) << h.errors()[0];
    // Searches for a part of the message, as the table holds only its telling words and the
    // object's name is checked separately.
    EXPECT_NE(h.errors()[0].find(c.problem), std::string::npos) << h.errors()[0];
  }
}

}  // namespace
