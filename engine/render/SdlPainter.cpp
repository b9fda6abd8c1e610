#include "engine/render/SdlPainter.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Geometry.h"

namespace eng {
namespace {

// The interface's rounded face where Debian puts it (fonts-comfortaa), and the fallback that
// is on every desktop.
constexpr const char* kThemeFont = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf";
constexpr const char* kThemeBoldFont = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kSystemBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr size_t kMaxRuns = 512;

Uint8 Byte(float v) { return Uint8(std::lround(Clamp(v, 0.f, 1.f) * 255.f)); }
SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

SDL_FRect Normalized(const Rect& r) {
  // Moves the corner to the other side when a size is negative, so the same area is covered: x 10
  // with width -4 becomes x 6 with width 4.
  return {r.w < 0 ? r.x + r.w : r.x, r.h < 0 ? r.y + r.h : r.y, std::abs(r.w), std::abs(r.h)};
}

// By the name's ending, in any case; looked at on every draw, so without building strings.
bool IsSvg(const std::string& path) {
  if (path.size() < 4) return false;
  std::string_view ext(path.data() + path.size() - 4, 4);
  const char* svg = ".svg";
  // The cast matters: tolower is undefined for the negative values a plain char can hold in
  // non-ASCII names.
  for (int i = 0; i < 4; ++i)
    if (std::tolower((unsigned char)ext[size_t(i)]) != svg[i]) return false;
  return true;
}

// SVGs are rasterised at the next power of two of the drawn size, so zooming in stays sharp
// without a new texture every frame.
int SvgBucket(float pixels) {
  // Sizes run from 32 to 2048, so one SVG has at most seven textures: 100 pixels gives 128, 64
  // stays 64, and 5000 stops at 2048.
  int b = 32;
  while (b < pixels && b < 2048) b *= 2;
  return b;
}

// Calls fn with each line of the text, as views into it (no copies).
template <class F>
void ForEachLine(std::string_view text, F&& fn) {
  // Empty lines are reported too: "a\n\nb" gives three calls, and a newline at the end gives a
  // last, empty one. MeasureText and Text both count lines this way, so their heights agree.
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    fn(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, std::filesystem::path contentRoot)
    : renderer_(renderer),
      contentRoot_(contentRoot.empty() ? SceneLoader::Get().contentRoot()
                                       : std::move(contentRoot)) {
  // SDL_ttf counts its users, so every painter may start and stop it.
  ttfStarted_ = TTF_Init() == 0;
  if (!ttfStarted_) Console::Error(std::string("text disabled: ") + TTF_GetError());
  fontPath_ = FontPath(contentRoot_);
  boldFontPath_ = FontPath(contentRoot_, true);
}

SdlPainter::~SdlPainter() {
  // Fonts have to be closed before TTF_Quit shuts the library down.
  ClearCaches();
  if (ttfStarted_) TTF_Quit();
}

// Pointers from FindPicture, FindRun and Font are dead after this; pictures, runs and fonts are
// made again when next asked for. The missing list is kept, so a picture that failed to load is
// not tried again.
void SdlPainter::ClearCaches() {
  for (auto& [path, sizes] : pictures_)
    for (auto& [size, p] : sizes) SDL_DestroyTexture(p.texture);
  pictures_.clear();
  for (auto& [key, r] : runs_) SDL_DestroyTexture(r.texture);
  runs_.clear();
  for (auto& [size, f] : fonts_) TTF_CloseFont(f);
  fonts_.clear();
}

std::filesystem::path SdlPainter::FontPath(const std::filesystem::path& contentRoot, bool bold) {
  std::error_code ec;
  std::vector<std::filesystem::path> found;
  for (auto& e : std::filesystem::directory_iterator(contentRoot / "fonts", ec))
    if (e.path().extension() == ".ttf" || e.path().extension() == ".otf") found.push_back(e.path());
  auto isBold = [](const std::filesystem::path& p) {
    std::string stem = p.stem().string();
    return stem.size() > 5 && stem.compare(stem.size() - 5, 5, "-Bold") == 0;
  };
  std::sort(found.begin(), found.end());
  for (auto& f : found)
    if (isBold(f) == bold) return f;
  if (!found.empty()) return found.front();
  // A font that is not there (a machine without the package) falls back to the next one.
  for (const char* f : {bold ? kThemeBoldFont : kThemeFont, bold ? kSystemBoldFont : kSystemFont})
    if (std::filesystem::exists(f, ec)) return f;
  return kSystemFont;
}

Vec2 SdlPainter::Size() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {float(w), float(h)};
}

void SdlPainter::FillRect(const Rect& r, Color c) {
  // SDL fills a rect of no width or height as a one-pixel line: a collapsed panel (a wipe at
  // rest, an empty bar) draws nothing.
  if (c.a <= 0 || r.w == 0 || r.h == 0) return;
  SDL_Color s = ToSdl(c);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
  SDL_FRect fr = Normalized(r);
  SDL_RenderFillRectF(renderer_, &fr);
}

void SdlPainter::OutlineRect(const Rect& r, Color c, float t) {
  SDL_FRect n = Normalized(r);
  // Half the shorter side is the limit, where the bands meet: a 10 by 4 rect with thickness 3 gets
  // 2, and the side bands shrink to no height.
  t = std::min({t, n.w / 2, n.h / 2});
  if (t <= 0) return;
  // Four bands inside the rect that do not overlap, so a translucent outline stays even.
  FillRect({n.x, n.y, n.w, t}, c);
  FillRect({n.x, n.y + n.h - t, n.w, t}, c);
  FillRect({n.x, n.y + t, t, n.h - 2 * t}, c);
  FillRect({n.x + n.w - t, n.y + t, t, n.h - 2 * t}, c);
}

void SdlPainter::Triangles(const std::vector<Vec2>& points, const std::vector<int>& indices,
                           Color c) {
  // Callers pass points_ and indices_ in here, so this method may fill vertices_ but must not
  // touch those two.
  if (c.a <= 0 || indices.empty()) return;
  SDL_Color s = ToSdl(c);
  std::vector<SDL_Vertex>& v = vertices_;
  v.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i) v[i] = {{points[i].x, points[i].y}, s, {0, 0}};
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer_, nullptr, v.data(), int(v.size()), indices.data(),
                     int(indices.size()));
}

void SdlPainter::FillCircle(Vec2 center, float radius, Color c) {
  if (radius <= 0) return;
  // About one segment per four pixels of rim: round at any size, cheap when small.
  int segments = std::clamp(int(std::ceil(2 * kPi * radius / 4)), 12, 128);
  // The triangles form a fan around point 0, the centre, with the rim from point 1 on. The modulo
  // closes it: with 12 segments the last triangle is 0, 12, 1.
  std::vector<Vec2>& pts = points_;
  pts.clear();
  pts.push_back(center);
  std::vector<int>& idx = indices_;
  idx.clear();
  for (int i = 0; i < segments; ++i) {
    float a = 2 * kPi * float(i) / float(segments);
    pts.push_back({center.x + radius * std::cos(a), center.y + radius * std::sin(a)});
    idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % segments});
  }
  Triangles(pts, idx, c);
}

int SdlPainter::ArcSteps(float radius) {
  // About one segment per three pixels of arc, at least two a corner.
  return std::clamp(int(std::ceil(kPi / 2 * radius / 3)), 2, 16);
}

void SdlPainter::RoundedOutline(const Rect& r, float radius, int steps, std::vector<Vec2>& out) {
  SDL_FRect n = Normalized(r);
  radius = std::clamp(radius, 0.f, std::min(n.w, n.h) / 2);
  out.clear();
  const Vec2 centres[4] = {{n.x + radius, n.y + radius},
                           {n.x + n.w - radius, n.y + radius},
                           {n.x + n.w - radius, n.y + n.h - radius},
                           {n.x + radius, n.y + n.h - radius}};
  for (int corner = 0; corner < 4; ++corner) {
    // Screen angles (y down): the top-left arc runs from 180 to 270 degrees, and so on round.
    float from = kPi + float(corner) * kPi / 2;
    for (int i = 0; i <= steps; ++i) {
      float a = from + float(i) * (kPi / 2) / float(steps);
      out.push_back(
          {centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a)});
    }
  }
}

void SdlPainter::FillRoundedRect(const Rect& r, float radius, Color c) {
  if (c.a <= 0 || r.w == 0 || r.h == 0) return;
  if (radius < 0.5f) {
    FillRect(r, c);
    return;
  }
  // A fan from the centre: the shape is convex, and no triangle overlaps another, so a
  // translucent shadow stays even.
  RoundedOutline(r, radius, ArcSteps(radius), inner_);
  points_.clear();
  SDL_FRect n = Normalized(r);
  points_.push_back({n.x + n.w / 2, n.y + n.h / 2});
  points_.insert(points_.end(), inner_.begin(), inner_.end());
  indices_.clear();
  int rim = int(inner_.size());
  for (int i = 0; i < rim; ++i) {
    indices_.push_back(0);
    indices_.push_back(1 + i);
    indices_.push_back(1 + (i + 1) % rim);
  }
  Triangles(points_, indices_, c);
}

void SdlPainter::OutlineRoundedRect(const Rect& r, float radius, Color c, float thickness) {
  SDL_FRect n = Normalized(r);
  thickness = std::min({thickness, n.w / 2, n.h / 2});
  if (c.a <= 0 || thickness <= 0) return;
  // A strip between the rim and the same rim moved in by the thickness; both have as many
  // points, so point i of one faces point i of the other.
  int steps = ArcSteps(radius);
  RoundedOutline(r, radius, steps, points_);
  int rim = int(points_.size());
  Rect in{n.x + thickness, n.y + thickness, n.w - 2 * thickness, n.h - 2 * thickness};
  float innerRadius = std::max(0.f, std::min(radius, std::min(n.w, n.h) / 2) - thickness);
  // Both rims take the same steps, so they have as many points (a corner of radius 0 repeats
  // its point).
  RoundedOutline(in, innerRadius, steps, inner_);
  points_.insert(points_.end(), inner_.begin(), inner_.end());
  indices_.clear();
  for (int i = 0; i < rim; ++i) {
    int j = (i + 1) % rim;
    indices_.insert(indices_.end(), {i, j, rim + i, j, rim + j, rim + i});
  }
  Triangles(points_, indices_, c);
}

void SdlPainter::FillPolygon(const std::vector<Vec2>& points, Color c) {
  // The indices refer to positions in points, so both calls must get the same list.
  Triangulate(points, indices_, ring_);
  Triangles(points, indices_, c);
}

void SdlPainter::Line(Vec2 a, Vec2 b, Color c, float thickness) {
  if (c.a <= 0) return;
  if (thickness <= 1) {
    SDL_Color s = ToSdl(c);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
    SDL_RenderDrawLineF(renderer_, a.x, a.y, b.x, b.y);
    return;
  }
  // As ThickSegment, into kept storage.
  Vec2 d = b - a;
  float len = d.Length();
  // Without a length there is no direction, and the division below would be by zero.
  if (len <= 0) return;
  // This is the line's normal, half the thickness long. From (0, 0) to (10, 0) at thickness 4 it
  // is (0, 2), so the quad spans y from -2 to 2.
  Vec2 n = Vec2{-d.y, d.x} * (thickness / 2 / len);
  points_.assign({a + n, b + n, b - n, a - n});
  indices_.assign({0, 1, 2, 0, 2, 3});
  Triangles(points_, indices_, c);
}

const SdlPainter::Picture* SdlPainter::FindPicture(const std::string& assetPath,
                                                   float pixelsWanted) {
  bool svg = IsSvg(assetPath);
  int bucket = svg ? SvgBucket(pixelsWanted) : 0;
  auto byPath = pictures_.find(assetPath);
  if (byPath != pictures_.end())
    if (auto it = byPath->second.find(bucket); it != byPath->second.end()) return &it->second;
  if (missing_.count(assetPath)) return nullptr;
  if (loadBudgetMs_ > 0 && spentMs_ >= loadBudgetMs_) {
    deferred_ = true;
    if (byPath == pictures_.end() || byPath->second.empty()) return &notYet_;
    // The nearest size made so far stands in until this one is made.
    auto above = byPath->second.lower_bound(bucket);
    if (above == byPath->second.end()) return &std::prev(above)->second;
    return &above->second;
  }
  const Uint64 started = SDL_GetPerformanceCounter();

  std::filesystem::path file(assetPath);
  if (file.is_relative()) file = contentRoot_ / file;
  SDL_Surface* surface = nullptr;
  if (svg) {
    if (SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb")) {
      int b = SvgBucket(pixelsWanted);
      surface = IMG_LoadSizedSVG_RW(rw, b, b);  // fits the longer side to b, keeps the aspect
      SDL_RWclose(rw);
    }
  } else {
    surface = IMG_Load(file.string().c_str());
  }
  SDL_Texture* tex = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
  if (!tex) {
    missing_.insert(assetPath);
    Console::Warn("picture \"" + assetPath + "\" could not be loaded (" + SDL_GetError() +
                  "); drawing a magenta box instead");
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
  }
  Picture p{tex, surface->w, surface->h};
  SDL_FreeSurface(surface);
  spentMs_ += double(SDL_GetPerformanceCounter() - started) * 1000.0 /
              double(SDL_GetPerformanceFrequency());
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  return &pictures_[assetPath].emplace(bucket, p).first->second;
}

void SdlPainter::MissingPicture(const std::string&, const Rect& dst, Color tint) {
  FillRect(dst, {1, 0, 1, tint.a});
}

void SdlPainter::Image(const std::string& assetPath, const Rect& dst, float degrees, Color tint) {
  if (tint.a <= 0 || dst.w == 0 || dst.h == 0) return;
  const Picture* p = assetPath.empty()
                         ? nullptr
                         : FindPicture(assetPath, std::max(std::abs(dst.w), std::abs(dst.h)));
  if (!p) {
    if (assetPath.empty() && missing_.insert("").second)
      Console::Warn("a picture was drawn without a file; drawing a magenta box instead");
    return MissingPicture(assetPath, dst, tint);
  }
  if (p == &notYet_) return;
  SDL_Color s = ToSdl(tint);
  SDL_SetTextureColorMod(p->texture, s.r, s.g, s.b);
  SDL_SetTextureAlphaMod(p->texture, s.a);
  // A negative width or height mirrors the picture (sprites facing left, flipped scales).
  int flip = (dst.w < 0 ? SDL_FLIP_HORIZONTAL : 0) | (dst.h < 0 ? SDL_FLIP_VERTICAL : 0);
  SDL_FRect fr = Normalized(dst);
  SDL_Rect src{0, 0, p->w, p->h};
  if (degrees == 0 && !CutToWindow(*p, flip, fr, src)) return;
  SDL_RenderCopyExF(renderer_, p->texture, &src, &fr, degrees, nullptr, SDL_RendererFlip(flip));
}

bool SdlPainter::CutToWindow(const Picture& p, int flip, SDL_FRect& fr, SDL_Rect& src) const {
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || fr.w <= 0 || fr.h <= 0) return true;
  // One axis: the texels [a, b) whose pixels fall inside [0, size), widened to whole texels, and
  // where they land. Mirrored, texel u lands at the far end.
  auto cut = [](float at, float len, int texels, int size, bool mirrored, float& outAt,
                float& outLen, int& a, int& b) {
    float lo = std::max(at, 0.f), hi = std::min(at + len, float(size));
    if (hi <= lo) return false;
    if (lo == at && hi == at + len) return true;
    float perPixel = texels / len;
    float u0 = (lo - at) * perPixel, u1 = (hi - at) * perPixel;
    if (mirrored) std::tie(u0, u1) = std::make_pair(texels - u1, texels - u0);
    a = std::max(0, int(std::floor(u0)));
    b = std::min(texels, int(std::ceil(u1)));
    float from = mirrored ? texels - b : a;
    outAt = at + from / perPixel;
    outLen = (b - a) / perPixel;
    return true;
  };
  int ax = 0, bx = p.w, ay = 0, by = p.h;
  float x = fr.x, w = fr.w, y = fr.y, h = fr.h;
  if (!cut(fr.x, fr.w, p.w, ow, flip & SDL_FLIP_HORIZONTAL, x, w, ax, bx)) return false;
  if (!cut(fr.y, fr.h, p.h, oh, flip & SDL_FLIP_VERTICAL, y, h, ay, by)) return false;
  fr = {x, y, w, h};
  src = {ax, ay, bx - ax, by - ay};
  return true;
}

void SdlPainter::ImageMesh(const std::string& assetPath, const std::vector<Vec2>& points,
                           const std::vector<Vec2>& uvs, const std::vector<int>& indices,
                           Color tint, float pictureSize) {
  if (tint.a <= 0 || indices.empty() || uvs.size() < points.size()) return;
  const Picture* p = assetPath.empty() ? nullptr : FindPicture(assetPath, pictureSize);
  if (!p) {
    // As a missing sprite: magenta, so the gap is seen and not mistaken for the ground.
    if (assetPath.empty() && missing_.insert("").second)
      Console::Warn("a picture was drawn without a file; drawing a magenta box instead");
    return Triangles(points, indices, {1, 0, 1, tint.a});
  }
  if (p == &notYet_) return;
  SDL_Color s = ToSdl(tint);
  std::vector<SDL_Vertex>& v = vertices_;
  v.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i)
    v[i] = {{points[i].x, points[i].y}, s, {uvs[i].x, uvs[i].y}};
  // The tint rides on the vertices; a tint left on the texture by a sprite must not add to it.
  SDL_SetTextureColorMod(p->texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(p->texture, 255);
  if (SDL_RenderGeometry(renderer_, p->texture, v.data(), int(v.size()), indices.data(),
                         int(indices.size())) != 0 &&
      !meshFailureLogged_) {
    meshFailureLogged_ = true;
    Console::Warn("picture \"" + assetPath +
                  "\" could not be drawn as triangles: " + SDL_GetError());
  }
}

TTF_Font* SdlPainter::Font(int key) {
  if (!ttfStarted_) return nullptr;
  bool bold = key >= kBoldKey;
  int px = std::clamp(bold ? key - kBoldKey : key, 1, 512);
  key = px + (bold ? kBoldKey : 0);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  const std::filesystem::path& path = bold ? boldFontPath_ : fontPath_;
  TTF_Font* f = TTF_OpenFont(path.string().c_str(), px);
  if (!f) {
    if (!fontMissingLogged_)
      Console::Error("font \"" + path.string() + "\" could not be opened: " + TTF_GetError());
    fontMissingLogged_ = true;
    return nullptr;
  }
  fonts_[key] = f;
  return f;
}

const SdlPainter::Run* SdlPainter::FindRun(std::string_view line, int px) {
  // The clock ticks on each lookup, so a higher lastUse means a later use and no two runs share a
  // value.
  ++useClock_;
  if (auto it = runs_.find(std::make_pair(px, line)); it != runs_.end()) {
    it->second.lastUse = useClock_;
    return &it->second;
  }
  TTF_Font* font = Font(px);
  if (!font || line.empty()) return nullptr;
  // Rendered once in white; the colour is applied when drawing, so a fade costs nothing.
  std::string text(line);
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), {255, 255, 255, 255});
  if (!surface) return nullptr;
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
  Run run{tex, surface->w, surface->h, useClock_};
  SDL_FreeSurface(surface);
  if (!tex) return nullptr;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  // Eviction can destroy a texture an earlier call returned, so a Run must be used before the next
  // FindRun, as Text does. The new run is not in the map yet and cannot be dropped.
  if (runs_.size() >= kMaxRuns) {
    // Labels that changed (counters, timers) leave old runs behind: drop the older half.
    std::vector<uint64_t> uses;
    for (auto& [k, r] : runs_) uses.push_back(r.lastUse);
    // Only the middle value is needed, so a full sort is avoided. With 512 runs the cut is the
    // 257th oldest use, and the 256 runs before it go.
    std::nth_element(uses.begin(), uses.begin() + long(uses.size() / 2), uses.end());
    uint64_t cut = uses[uses.size() / 2];
    for (auto it = runs_.begin(); it != runs_.end();) {
      if (it->second.lastUse < cut) {
        SDL_DestroyTexture(it->second.texture);
        it = runs_.erase(it);
      } else {
        ++it;
      }
    }
  }
  return &runs_.emplace(std::make_pair(px, std::move(text)), run).first->second;
}

void SdlPainter::Text(const std::string& text, Vec2 anchor, float pixelSize, Color c,
                      TextAlign align) {
  if (text.empty() || c.a <= 0 || pixelSize < 1) return;
  int px = int(std::lround(pixelSize));
  int key = FontKey(px);
  TTF_Font* font = Font(key);
  if (!font) return;
  float scale = pixelSize / float(px);
  float y = anchor.y;
  SDL_Color s = ToSdl(c);
  ForEachLine(text, [&](std::string_view line) {
    if (const Run* run = FindRun(line, key)) {
      float w = float(run->w) * scale;
      float x = align == TextAlign::Left     ? anchor.x
                : align == TextAlign::Center ? anchor.x - w / 2
                                             : anchor.x - w;
      SDL_FRect dst{x, y, w, float(run->h) * scale};
      SDL_SetTextureColorMod(run->texture, s.r, s.g, s.b);
      SDL_SetTextureAlphaMod(run->texture, s.a);
      SDL_RenderCopyF(renderer_, run->texture, nullptr, &dst);
    }
    y += float(TTF_FontLineSkip(font)) * scale;
  });
}

Vec2 SdlPainter::MeasureText(const std::string& text, float pixelSize) {
  if (text.empty() || pixelSize <= 0) return {0, 0};
  int px = std::max(1, int(std::lround(pixelSize)));
  int key = FontKey(px);
  TTF_Font* font = Font(key);
  size_t count = 0, longest = 0;
  ForEachLine(text, [&](std::string_view l) {
    ++count;
    longest = std::max(longest, l.size());
  });
  if (!font) {
    // Without a font, a rough size keeps layouts sane.
    return {0.6f * pixelSize * float(longest), 1.2f * pixelSize * float(count)};
  }
  float scale = pixelSize / float(px);
  int widest = 0;
  ForEachLine(text, [&](std::string_view l) {
    if (l.empty()) return;
    // A line already drawn at this size knows its width; only new texts are measured.
    if (auto it = runs_.find(std::make_pair(key, l)); it != runs_.end()) {
      widest = std::max(widest, it->second.w);
      return;
    }
    std::string line(l);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
  });
  return {float(widest) * scale, float(TTF_FontLineSkip(font)) * scale * float(count)};
}

}  // namespace eng
