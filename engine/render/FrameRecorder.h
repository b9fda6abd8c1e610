#pragma once
// The drawing calls of one frame, written down instead of painted, so the window can tell
// whether a frame would paint exactly what it presented last and then skip painting and
// presenting it. Any change that shows — an animation, a tween, a body that moved, a pressed
// button, a changed text, another camera view — changes the calls and so the fingerprint.
// The storage is kept from frame to frame: once it has grown to the scene, recording allocates
// nothing. Size and text measures come from the painter the calls are meant for.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Painter.h"

namespace eng {

class FrameRecorder final : public Painter {
 public:
  explicit FrameRecorder(Painter& target) : target_(&target) {}

  // Forgets the calls of the last frame (keeping their storage).
  void Begin();
  // A fingerprint of every call since Begin: equal fingerprints, the same picture.
  uint64_t fingerprint() const { return hash_; }
  size_t calls() const { return count_; }
  // Paints the recorded calls, in order, into the target.
  void Replay() const { Replay(*target_); }
  void Replay(Painter& to) const;

  Vec2 Size() const override { return target_->Size(); }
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
  Vec2 MeasureText(const std::string& text, float pixelSize) override {
    return target_->MeasureTextWeighted(text, pixelSize, bold_);
  }
  Vec2 MeasureTextWeighted(const std::string& text, float pixelSize, bool bold) override {
    return target_->MeasureTextWeighted(text, pixelSize, bold);
  }
  void FillRoundedRect(const Rect& r, float radius, Color c) override;
  void OutlineRoundedRect(const Rect& r, float radius, Color c, float thickness) override;
  // Recorded; texts measured while recording are measured by the target in this weight.
  void Bold(bool on) override;

 private:
  enum class Kind : uint8_t {
    FillRect,
    OutlineRect,
    FillCircle,
    FillPolygon,
    Line,
    Image,
    ImageMesh,
    Text,
    FillRoundedRect,
    OutlineRoundedRect,
    Bold
  };
  struct Call {
    Kind kind;
    TextAlign align;
    Color color;
    Rect rect;    // rects, images; a circle's centre and radius, a line's ends, text's anchor
    float value;  // thickness, degrees, pixel size, corner radius, bold (1) or not (0)
    float extra;  // a rounded outline's thickness
    size_t first, count;            // polygon points; a mesh's points, then as many uvs
    size_t firstIndex, indexCount;  // a mesh's triangles
    std::string text;               // picture path or text
  };
  Call& Next(Kind kind, Color c);
  void Mix(const void* data, size_t bytes);
  void Mix(const Call& call);

  Painter* target_;
  std::vector<Call> calls_;
  size_t count_ = 0;
  std::vector<Vec2> points_;
  size_t pointCount_ = 0;
  uint64_t hash_ = 0;
  std::vector<int> indices_;
  size_t indexCount_ = 0;
  mutable std::vector<Vec2> scratch_, scratchUvs_;
  mutable std::vector<int> scratchIndices_;
  bool bold_ = false;
};

}  // namespace eng
