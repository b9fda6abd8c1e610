#pragma once
// The painter on an SDL renderer: the window's, or a software one drawing into a surface for
// screenshots. Pictures and text runs are cached as textures of that renderer.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Painter.h"

namespace eng {

class SdlPainter final : public Painter {
 public:
  // contentRoot: where picture paths start (default: the scene loader's content folder).
  explicit SdlPainter(SDL_Renderer* renderer, std::filesystem::path contentRoot = {});
  ~SdlPainter() override;
  SdlPainter(const SdlPainter&) = delete;
  SdlPainter& operator=(const SdlPainter&) = delete;

  Vec2 Size() const override;
  void FillRect(const Rect& r, Color c) override;
  void OutlineRect(const Rect& r, Color c, float thickness = 1) override;
  void FillCircle(Vec2 center, float radius, Color c) override;
  void FillPolygon(const std::vector<Vec2>& points, Color c) override;
  void Line(Vec2 a, Vec2 b, Color c, float thickness = 1) override;
  void Image(const std::string& assetPath, const Rect& dst, float degrees, Color tint) override;
  void ImageMesh(const std::string& assetPath, const std::vector<Vec2>& points,
                 const std::vector<Vec2>& uvs, const std::vector<int>& indices, Color tint,
                 float pictureSize) override;
  void Text(const std::string& text, Vec2 anchor, float pixelSize, Color c,
            TextAlign align = TextAlign::Left) override;
  Vec2 MeasureText(const std::string& text, float pixelSize) override;
  void FillRoundedRect(const Rect& r, float radius, Color c) override;
  void OutlineRoundedRect(const Rect& r, float radius, Color c, float thickness) override;
  void Bold(bool on) override { bold_ = on; }
  Vec2 MeasureTextWeighted(const std::string& text, float pixelSize, bool bold) override {
    bool was = bold_;
    bold_ = bold;
    Vec2 size = MeasureText(text, pixelSize);
    bold_ = was;
    return size;
  }

  SDL_Renderer* renderer() const { return renderer_; }
  size_t cachedTextRuns() const { return runs_.size(); }
  size_t cachedPictures() const {
    size_t n = 0;
    for (auto& [path, sizes] : pictures_) n += sizes.size();
    return n;
  }
  // Drops every cached texture (e.g. after the renderer lost its textures).
  void ClearCaches();

  // Making pictures is spread over frames when a budget is set (milliseconds a frame; 0, the
  // default, makes every picture when first drawn, as a screenshot needs). Once a frame has
  // spent its budget, a picture not made yet is drawn at the nearest size already made, or not
  // at all this frame, and deferred() says so: the caller draws the next frame even if nothing
  // else changed. A scene opens behind the wipe, so its pictures come in unseen over a few
  // frames instead of one long frame. BeginFrame starts a frame's budget.
  void SetLoadBudget(double ms) { loadBudgetMs_ = ms; }
  static constexpr double kWindowLoadBudgetMs = 6;  // what a window's frames spend
  void BeginFrame() {
    spentMs_ = 0;
    deferred_ = false;
  }
  bool deferred() const { return deferred_; }

  // The font used for text: the first .ttf or .otf in content/fonts/ (its bold face is the one
  // whose name ends in "-Bold"), else the system's Comfortaa, else DejaVu Sans.
  static std::filesystem::path FontPath(const std::filesystem::path& contentRoot,
                                        bool bold = false);

 private:
  struct Picture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
  };
  struct Run {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    uint64_t lastUse = 0;
  };
  const Picture* FindPicture(const std::string& assetPath, float pixelsWanted);
  // Fonts and runs are kept by a key: the pixel size, plus kBoldKey for the bold face.
  static constexpr int kBoldKey = 1024;
  int FontKey(int pixelSize) const { return pixelSize + (bold_ ? kBoldKey : 0); }
  TTF_Font* Font(int key);
  const Run* FindRun(std::string_view line, int key);
  // The outline of a rounded rect, clockwise from its top-left corner, into out.
  static void RoundedOutline(const Rect& r, float radius, int steps, std::vector<Vec2>& out);
  static int ArcSteps(float radius);
  void Triangles(const std::vector<Vec2>& points, const std::vector<int>& indices, Color c);
  void MissingPicture(const std::string& assetPath, const Rect& dst, Color tint);
  // Cuts an unrotated picture's destination fr to the window, and src to the texels that land
  // there: a picture far wider than the window (a sky, a long hill) costs only what is seen,
  // where a software renderer would otherwise scale it whole. False when none of it is seen.
  bool CutToWindow(const Picture& p, int flip, SDL_FRect& fr, SDL_Rect& src) const;

  SDL_Renderer* renderer_;
  std::filesystem::path contentRoot_;
  bool ttfStarted_ = false;
  std::filesystem::path fontPath_, boldFontPath_;
  bool bold_ = false;
  bool fontMissingLogged_ = false;
  bool meshFailureLogged_ = false;
  // By path, then by the size an SVG was rasterised at (0 for other pictures); looked up without
  // building a key, so drawing a cached picture allocates nothing.
  std::map<std::string, std::map<int, Picture>, std::less<>> pictures_;
  std::set<std::string> missing_;  // logged once each
  Picture notYet_;                 // FindPicture's answer for a picture left to a later frame
  double loadBudgetMs_ = 0, spentMs_ = 0;
  bool deferred_ = false;
  std::map<int, TTF_Font*> fonts_;
  // By pixel size and text; looked up with a view of the text, so a cached run costs no copy.
  struct RunKeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return a.first != b.first ? a.first < b.first
                                : std::string_view(a.second) < std::string_view(b.second);
    }
  };
  std::map<std::pair<int, std::string>, Run, RunKeyLess> runs_;
  uint64_t useClock_ = 0;
  // Kept from call to call, so drawing shapes allocates nothing once they have grown.
  std::vector<Vec2> points_;
  std::vector<Vec2> inner_;
  std::vector<int> indices_;
  std::vector<int> ring_;
  std::vector<SDL_Vertex> vertices_;
};

}  // namespace eng
