// Pictures drawn for real by SDL's software renderer and read back pixel by pixel.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/data/Host.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/Renderers.h"
#include "engine/render/Screen.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlPainter.h"

namespace {

namespace fs = std::filesystem;
using eng::Color;
using eng::Vec2;
using rendertest::Describe;
using rendertest::Near;
using rendertest::PixelAt;

// Surfaces come from SDL's allocator and must go back through SDL_FreeSurface, not delete.
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A software renderer on a surface, with one painter kept across draws. Drawing sets the
// screen size, which is put back afterwards.
struct Canvas {
  // Read before anything is drawn, so it holds the size to restore. The order of the members
  // matters too: the renderer is made from the surface and the painter from the renderer, and
  // members are initialised in the order they are declared.
  eng::Vec2 screen = eng::Screen::Size();
  Surface surface;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<eng::SdlPainter> painter;
  Canvas(int w, int h)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer(SDL_CreateSoftwareRenderer(surface.get())),
        painter(std::make_unique<eng::SdlPainter>(renderer)) {}
  // Teardown runs backwards: the painter goes while its renderer still exists, then the renderer,
  // and the surface is freed last, when the members are destroyed after this body.
  ~Canvas() {
    painter.reset();
    SDL_DestroyRenderer(renderer);
    eng::Screen::Size(screen);
  }
  rendertest::Rgba At(int x, int y) {
    // SDL may hold drawing commands in a batch, so they are flushed before the surface memory is
    // read.
    SDL_RenderFlush(renderer);
    return PixelAt(surface.get(), x, y);
  }
};

// An existing directory is reused with whatever an earlier run left in it, so a test that checks
// for a new file has to remove the old one first.
fs::path TempDir(const std::string& name) {
  fs::path d = fs::path(::testing::TempDir()) / ("tavrolo-render-" + name);
  fs::create_directories(d);
  return d;
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// the caller goes on.
void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

// A 2:1 picture, its left half white and its right half black, in a folder of the given name.
std::string HalfPicture(const std::string& folder) {
  fs::path file = TempDir(folder) / "half.svg";
  WriteFile(file, R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32">
    <rect x="0" y="0" width="32" height="32" fill="#ffffff"/>
    <rect x="32" y="0" width="32" height="32" fill="#000000"/></svg>)");
  return file.string();
}

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

TEST(Pictures, EveryShapeHasItsColourInsideAndTheBackgroundAround) {
  eng::Host host;
  ASSERT_TRUE(host.LoadText(R"({"objects": [
    {"name": "Main", "components": [{"type": "Camera", "size": 5, "background": "#ffffff"}]},
    {"name": "Box", "position": [-5, 0], "rotation": 45,
     "components": [{"type": "ShapeRenderer", "size": [2, 2], "color": "#ff0000"}]},
    {"name": "Ball", "position": [0, 0],
     "components": [{"type": "ShapeRenderer", "shape": "Circle", "radius": 1, "color": "#00ff00",
                     "outlineColor": "#0000ff", "outlineWidth": 0.2}]},
    {"name": "Ell", "position": [3, -1],
     "components": [{"type": "ShapeRenderer", "shape": "Polygon", "color": "#0000ff",
                     "points": [[0, 0], [2, 0], [2, 0.5], [0.5, 0.5], [0.5, 2], [0, 2]]}]},
    {"name": "Glass", "position": [0, 3.5],
     "components": [{"type": "ShapeRenderer", "size": [2, 1], "color": [1, 0, 0, 0.5]}]},
    {"name": "Rope", "components": [{"type": "LineRenderer", "useWorldSpace": true, "width": 0.3,
                                     "points": [[-7, -3], [-3, -3], [-3, -4]], "color": "#00ff00"}]}
  ]})"))
      << host.errors()[0];
  host.Step(1);
  std::string error;
  Surface shot(eng::RenderOffscreen(host.world(), 640, 360, error));
  ASSERT_TRUE(shot) << error;
  // The view must have the same size as the picture, or the probes below would land on the wrong
  // pixels.
  eng::View v = eng::RenderSystem::Of(host.world()).view({640, 360});
  // Each probe is a world point and the colour expected there. The turned box has a half diagonal
  // of about 1.41, so 1.3 along x is inside it, while (0.9, 0.9) is outside although the unturned
  // box would cover it. The notch point is (1.25, 1.25) from the L's own origin, beyond both arms,
  // which are 0.5 wide. Half red over white leaves red at 1 and halves the other two channels.
  struct Probe {
    const char* what;
    Vec2 world;
    Color expected;
  } probes[] = {
      {"box centre", {-5, 0}, kRed},
      {"box turned: its corner sticks out along x", {-5 + 1.3f, 0}, kRed},
      {"box turned: beside its edge is empty", {-5 + 0.9f, 0.9f}, kWhite},
      {"ball centre", {0, 0}, kGreen},
      {"ball outline", {0, 1}, kBlue},
      {"beside the ball", {1.3f, 1.3f}, kWhite},
      {"L bottom arm", {4.5f, -0.75f}, kBlue},
      {"L upright arm", {3.25f, 0.5f}, kBlue},
      {"L notch stays empty", {4.25f, 0.25f}, kWhite},
      {"half-transparent red over white", {0, 3.5f}, {1, 0.5f, 0.5f, 1}},
      {"rope first segment", {-5, -3}, kGreen},
      {"rope bend", {-3, -3}, kGreen},
      {"rope second segment", {-3, -3.6f}, kGreen},
      {"under the rope", {-5, -3.5f}, kWhite},
  };
  for (auto& p : probes) {
    // At 36 pixels per unit the box centre at x = -5 lands on pixel column 320 - 180 = 140.
    Vec2 s = v.WorldToScreen(p.world);
    auto got = PixelAt(shot.get(), int(s.x), int(s.y));
    EXPECT_TRUE(Near(got, p.expected)) << p.what << ": " << Describe(got);
  }
}

TEST(Pictures, SvgSpriteIsTintedAndFlipped) {
  std::string half = HalfPicture("svg");
  for (bool flip : {false, true}) {
    eng::Host host;
    ASSERT_TRUE(host.LoadText(R"({"objects": [
      {"name": "Main", "components": [{"type": "Camera", "size": 5, "background": "#0000ff"}]},
      {"name": "S"}]})"));
    auto* s = host.world().Find("S")->AddComponent<eng::SpriteRenderer>();
    s->image.path = half;
    s->size = {8, 4};
    s->color = {1, 0.5f, 0, 1};
    s->flipX = flip;
    host.Step(1);
    std::string error;
    Surface shot(eng::RenderOffscreen(host.world(), 640, 360, error));
    ASSERT_TRUE(shot) << error;
    Color orange{1, 0.5f, 0, 1}, black{0, 0, 0, 1};
    // 36 pixels per unit: the sprite spans x 176..464, y 108..252.
    auto left = PixelAt(shot.get(), 250, 180), right = PixelAt(shot.get(), 390, 180);
    EXPECT_TRUE(Near(left, flip ? black : orange, 6)) << "flip " << flip << ": " << Describe(left);
    EXPECT_TRUE(Near(right, flip ? orange : black, 6))
        << "flip " << flip << ": " << Describe(right);
    EXPECT_TRUE(Near(PixelAt(shot.get(), 100, 180), kBlue)) << "outside the sprite";
  }
}

// A sky or a hill far wider than the window is cut to what is seen: the part in view lands
// exactly where the whole picture would put it, mirrored or not.
TEST(Pictures, APictureWiderThanTheWindowShowsTheRightPart) {
  std::string half = HalfPicture("wide");
  for (bool flip : {false, true}) {
    eng::Host host;
    ASSERT_TRUE(host.LoadText(R"({"objects": [
      {"name": "Main", "position": [2, 0], "components": [{"type": "Camera", "size": 5,
       "background": "#0000ff"}]},
      {"name": "S"}]})"));
    auto* s = host.world().Find("S")->AddComponent<eng::SpriteRenderer>();
    s->image.path = half;
    s->size = {40, 20};  // 1440 x 720 pixels in a 640 x 360 window
    s->flipX = flip;
    host.Step(1);
    std::string error;
    Surface shot(eng::RenderOffscreen(host.world(), 640, 360, error));
    ASSERT_TRUE(shot) << error;
    Color white{1, 1, 1, 1}, black{0, 0, 0, 1};
    // 36 pixels per unit, the camera 2 units right: the halves meet at x 248.
    for (auto [x, leftHalf] : {std::pair{5, true}, {240, true}, {256, false}, {635, false}}) {
      auto px = PixelAt(shot.get(), x, 180);
      EXPECT_TRUE(Near(px, leftHalf != flip ? white : black, 8))
          << "flip " << flip << " x " << x << ": " << Describe(px);
    }
  }
}

// With a budget, a frame makes pictures until the budget is spent; the rest wait for later
// frames (drawn at a size already made, or not at all, never as a missing picture) and the
// painter says a frame is still to come.
TEST(Pictures, ABudgetSpreadsMakingPicturesOverFrames) {
  fs::path dir = TempDir("budget");
  for (const char* name : {"a.svg", "b.svg"})
    WriteFile(dir / name, R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32">
      <rect x="0" y="0" width="32" height="32" fill="#ffffff"/></svg>)");
  Canvas c(200, 100);
  c.painter->SetLoadBudget(1e-9);  // any picture spends it
  auto frame = [&] {
    c.painter->BeginFrame();
    c.painter->FillRect({0, 0, 200, 100}, {0, 0, 1, 1});
    c.painter->Image((dir / "a.svg").string(), {10, 10, 40, 40}, 0, {1, 1, 1, 1});
    c.painter->Image((dir / "b.svg").string(), {110, 10, 40, 40}, 0, {1, 1, 1, 1});
  };
  Color white{1, 1, 1, 1};
  frame();
  EXPECT_TRUE(Near(c.At(30, 30), white)) << "the first picture is always made";
  EXPECT_TRUE(Near(c.At(130, 30), kBlue)) << "the second waits, and is no magenta box";
  EXPECT_TRUE(c.painter->deferred());
  frame();
  EXPECT_TRUE(Near(c.At(130, 30), white));
  EXPECT_FALSE(c.painter->deferred());
  // A bigger size of a picture already made stands in until it is made itself.
  frame();
  c.painter->BeginFrame();
  c.painter->Image((dir / "b.svg").string(), {0, 0, 100, 100}, 0, {1, 1, 1, 1});
  c.painter->Image((dir / "a.svg").string(), {100, 0, 100, 100}, 0, {1, 1, 1, 1});
  EXPECT_TRUE(Near(c.At(150, 50), white));
  EXPECT_TRUE(c.painter->deferred());
}

TEST(Pictures, AMissingPictureDrawsAMagentaBoxAndWarnsOnce) {
  eng::Host host;
  ASSERT_TRUE(host.LoadText(R"({"objects": [
    {"name": "Main", "components": [{"type": "Camera", "background": "#ffffff"}]},
    {"name": "S"}]})"));
  auto* s = host.world().Find("S")->AddComponent<eng::SpriteRenderer>();
  s->image.path = "pictures/no-such-picture.png";
  host.Step(1);
  // Clears what loading and the first step logged, so the count at the end covers just the frames
  // drawn below.
  eng::Console::Clear();
  Canvas canvas(320, 180);
  auto& rs = eng::RenderSystem::Of(host.world());
  // Three frames go through the same painter. A warning for each draw would make the count 3
  // instead of 1.
  for (int i = 0; i < 3; ++i) {
    host.Step(1);
    rs.Draw(*canvas.painter);
  }
  // The sprite and the camera have no position set, so the sprite is expected at the middle of the
  // 320 by 180 canvas.
  EXPECT_TRUE(Near(canvas.At(160, 90), {1, 0, 1, 1})) << Describe(canvas.At(160, 90));
  EXPECT_TRUE(Near(canvas.At(10, 10), kWhite));
  int warnings = 0;
  for (auto& line : eng::Console::Lines())
    if (line.find("no-such-picture.png") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
}

TEST(Pictures, TextIsDrawnInItsColourAndEachRunIsRenderedOnce) {
  Canvas canvas(320, 120);
  auto& p = *canvas.painter;
  p.FillRect({0, 0, 320, 120}, kWhite);
  Vec2 size = p.MeasureText("Tavrolo", 40);
  EXPECT_GT(size.x, 80.f);
  EXPECT_GT(size.y, 40.f);
  EXPECT_GT(p.MeasureText("Tavrolo Tavrolo", 40).x, size.x * 1.5f);
  EXPECT_GT(p.MeasureText("a\nb", 40).y, size.y * 1.5f);  // two lines
  // The same text, size and colour drawn three times must share one cached run. The count of 1
  // also shows that the measuring above added none.
  for (int i = 0; i < 3; ++i) p.Text("Tavrolo", {160, 20}, 40, kRed, eng::TextAlign::Center);
  EXPECT_EQ(p.cachedTextRuns(), 1u);
  // Different text at another size and in another colour needs a run of its own. Being blue, it
  // does not disturb the count of red pixels below.
  p.Text("Coins: 5", {0, 80}, 20, kBlue);
  EXPECT_EQ(p.cachedTextRuns(), 2u);

  int red = 0, outside = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 320; ++x) {
      auto px = canvas.At(x, y);
      // Soft glyph edges blend red with white, which raises green and blue, so the paler edge
      // pixels are left out of the count.
      bool isRed = px.r > 200 && px.g < 60 && px.b < 60;
      // The text is centred on x = 160 with its top at y = 20. The box is the measured size with 2
      // pixels to spare on every side.
      bool inBox = x >= 158 - size.x / 2 && x <= 162 + size.x / 2 && y >= 18 && y <= 22 + size.y;
      if (isRed) (inBox ? red : outside)++;
    }
  EXPECT_GT(red, 200);
  EXPECT_EQ(outside, 0);
}

TEST(Pictures, HeadlessProgramWritesThePictureOfTheLastFrame) {
  fs::path dir = TempDir("headless");
  fs::path scene = dir / "tiny.json", png = dir / "tiny.png";
  // Without this, a picture left by an earlier run could pass the test even if the program wrote
  // nothing.
  fs::remove(png);
  // The box starts at the centre and moves 4 units a second: after 30 frames it is at x = 2.
  WriteFile(scene, R"({"name": "Tiny", "objects": [
    {"name": "Main", "components": [{"type": "Camera", "size": 5, "background": "#ffffff"}]},
    {"name": "Box", "components": [{"type": "ShapeRenderer", "size": [1, 1], "color": "#20c040"},
                                   {"type": "Mover", "velocity": [4, 0]}]}]})");
  // The dummy drivers let the program run with no display or sound device. Setting variables in
  // front of the command needs a POSIX shell, and the quotes keep paths with spaces whole.
  // Standard output goes to a report file in the same directory.
  std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \"") + TAVROLO_BINARY +
                    "\" --headless --frames 30 --scene \"" + scene.string() + "\" --screenshot \"" +
                    png.string() + "\" > \"" + (dir / "report.json").string() + "\"";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  Surface shot(IMG_Load(png.string().c_str()));
  ASSERT_TRUE(shot) << IMG_GetError();
  EXPECT_EQ(shot->w, 1280);
  EXPECT_EQ(shot->h, 720);
  // Built by hand to match the scene's camera: centred on the origin, size 5, on a 1280 by 720
  // picture. That is 72 pixels per unit, so x = 2 lands on column 640 + 144 = 784.
  eng::View v{{0, 0}, 5, {1280, 720}};
  Vec2 at = v.WorldToScreen({2, 0}), start = v.WorldToScreen({0, 0});
  auto there = PixelAt(shot.get(), int(at.x), int(at.y));
  EXPECT_TRUE(Near(there, {0x20 / 255.f, 0xc0 / 255.f, 0x40 / 255.f, 1})) << Describe(there);
  // The box is 1 unit wide and now spans x 1.5 to 2.5, so the starting point must show the
  // background again.
  EXPECT_TRUE(Near(PixelAt(shot.get(), int(start.x), int(start.y)), kWhite));
}

// Rounded shapes for real: the corner stays background, the middle and the edges' middles are
// filled; a translucent one is even all over (no triangle drawn twice); a rounded outline is a
// band at the edge with the inside left alone.
TEST(Pictures, RoundedRectsAndOutlinesCoverTheirShapeOnce) {
  Canvas c(200, 100);
  SDL_SetRenderDrawColor(c.renderer, 255, 255, 255, 255);
  SDL_RenderClear(c.renderer);
  c.painter->FillRoundedRect({10, 10, 80, 60}, 20, kRed);
  c.painter->FillRoundedRect({110, 10, 80, 60}, 20, {0, 0, 1, 0.5f});
  SDL_RenderFlush(c.renderer);
  EXPECT_TRUE(Near(c.At(12, 12), kWhite)) << Describe(c.At(12, 12));
  EXPECT_TRUE(Near(c.At(50, 40), kRed)) << Describe(c.At(50, 40));
  EXPECT_TRUE(Near(c.At(11, 40), kRed)) << Describe(c.At(11, 40));
  EXPECT_TRUE(Near(c.At(50, 11), kRed)) << Describe(c.At(50, 11));
  // Half blue over white, the same at the middle, near an edge and near a corner's arc.
  for (auto [x, y] : {std::pair{150, 40}, {112, 40}, {125, 18}})
    EXPECT_TRUE(Near(c.At(x, y), Color{0.5f, 0.5f, 1, 1}))
        << x << "," << y << " " << Describe(c.At(x, y));
  Canvas o(100, 100);
  SDL_SetRenderDrawColor(o.renderer, 255, 255, 255, 255);
  SDL_RenderClear(o.renderer);
  o.painter->OutlineRoundedRect({10, 10, 80, 80}, 16, kGreen, 6);
  EXPECT_TRUE(Near(o.At(50, 12), kGreen)) << Describe(o.At(50, 12));
  EXPECT_TRUE(Near(o.At(87, 50), kGreen)) << Describe(o.At(87, 50));
  EXPECT_TRUE(Near(o.At(50, 50), kWhite)) << Describe(o.At(50, 50));
  EXPECT_TRUE(Near(o.At(11, 11), kWhite)) << Describe(o.At(11, 11));
}

// A collapsed rect (a wipe panel scaled to nothing, an empty bar) draws nothing at all, not a
// one-pixel line along its edge.
TEST(Pictures, ARectWithNoWidthOrHeightDrawsNothing) {
  struct Case {
    eng::Rect rect;
    int x, y;  // where a line would show
  };
  const Case cases[] = {{{0, 10, 0, 80}, 0, 50},
                        {{40, 10, -0.f, 80}, 40, 50},
                        {{10, 0, 80, 0}, 50, 0},
                        {{10, 99, 80, 0}, 50, 99}};
  for (const auto& k : cases) {
    Canvas c(100, 100);
    SDL_SetRenderDrawColor(c.renderer, 255, 255, 255, 255);
    SDL_RenderClear(c.renderer);
    c.painter->FillRect(k.rect, kRed);
    EXPECT_TRUE(Near(c.At(k.x, k.y), kWhite))
        << k.rect.x << "," << k.rect.y << " " << k.rect.w << "x" << k.rect.h << ": "
        << Describe(c.At(k.x, k.y));
  }
}

// The text faces: fonts in the content folder come first (the one named "-Bold" for bold), else
// the system's rounded face, else DejaVu Sans.
TEST(Fonts, TheContentsFontsComeFirstThenTheRoundedFaceThenDejaVu) {
  fs::path none = TempDir("fonts-none");
  fs::path system = fs::exists("/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf")
                        ? "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf"
                        : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  EXPECT_EQ(eng::SdlPainter::FontPath(none), system);
  fs::path both = TempDir("fonts-both");
  fs::create_directories(both / "fonts");
  WriteFile(both / "fonts" / "Round-Bold.ttf", "");
  WriteFile(both / "fonts" / "Round-Regular.ttf", "");
  EXPECT_EQ(eng::SdlPainter::FontPath(both), both / "fonts" / "Round-Regular.ttf");
  EXPECT_EQ(eng::SdlPainter::FontPath(both, true), both / "fonts" / "Round-Bold.ttf");
  fs::path one = TempDir("fonts-one");
  fs::create_directories(one / "fonts");
  WriteFile(one / "fonts" / "Round.otf", "");
  EXPECT_EQ(eng::SdlPainter::FontPath(one, true), one / "fonts" / "Round.otf")
      << "one face serves both weights";
}

}  // namespace
