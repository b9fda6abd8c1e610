/*
 * Stores drawing calls in order and hashes them as they arrive, so two frames can be compared
 * without painting either. Each drawing method takes a slot from Next, fills in what its kind uses
 * and only then mixes the finished slot into the hash. Polygon corners go into one shared array,
 * with the slot holding a start and a count. Begin must come before each frame's calls; Replay
 * reads the stored calls back and leaves the hash alone.
 */
#include "engine/render/FrameRecorder.h"

namespace eng {
namespace {
constexpr uint64_t kFnvOffset = 1469598103934665603ull, kFnvPrime = 1099511628211ull;
}  // namespace

void FrameRecorder::Begin() {
  count_ = 0;
  pointCount_ = 0;
  hash_ = kFnvOffset;
  // The output size goes in first, so a resized window changes the fingerprint even when the calls
  // are the same.
  Vec2 size = Size();
  Mix(&size, sizeof size);
}

void FrameRecorder::Mix(const void* data, size_t bytes) {
  auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < bytes; ++i) hash_ = (hash_ ^ p[i]) * kFnvPrime;
}

void FrameRecorder::Mix(const Call& c) {
  Mix(&c.kind, sizeof c.kind);
  Mix(&c.align, sizeof c.align);
  Mix(&c.color, sizeof c.color);
  Mix(&c.rect, sizeof c.rect);
  Mix(&c.value, sizeof c.value);
  // The start index stays out of the hash; the corner count and the corners themselves go in.
  Mix(&c.count, sizeof c.count);
  if (c.count) Mix(points_.data() + c.first, c.count * sizeof(Vec2));
  Mix(c.text.data(), c.text.size());
  size_t n = c.text.size();
  Mix(&n, sizeof n);
}

FrameRecorder::Call& FrameRecorder::Next(Kind kind, Color c) {
  // Slots past count_ are left over from earlier frames and get reused, so every field is reset
  // below; a stale value would otherwise reach the hash.
  if (count_ == calls_.size()) calls_.emplace_back();
  Call& call = calls_[count_++];
  call.kind = kind;
  call.align = TextAlign::Left;
  call.color = c;
  call.rect = {};
  call.value = 0;
  call.first = call.count = 0;
  call.text.clear();  // keeps its capacity
  return call;
}

void FrameRecorder::FillRect(const Rect& r, Color c) {
  Call& call = Next(Kind::FillRect, c);
  call.rect = r;
  Mix(call);
}

void FrameRecorder::OutlineRect(const Rect& r, Color c, float thickness) {
  Call& call = Next(Kind::OutlineRect, c);
  call.rect = r;
  call.value = thickness;
  Mix(call);
}

void FrameRecorder::FillCircle(Vec2 center, float radius, Color c) {
  Call& call = Next(Kind::FillCircle, c);
  call.rect = {center.x, center.y, radius, 0};
  Mix(call);
}

void FrameRecorder::FillPolygon(const std::vector<Vec2>& points, Color c) {
  Call& call = Next(Kind::FillPolygon, c);
  call.first = pointCount_;
  call.count = points.size();
  // With 4 corners stored and 3 arriving, first is 4, count is 3 and the array must hold at least
  // 7.
  if (points_.size() < pointCount_ + points.size()) points_.resize(pointCount_ + points.size());
  for (size_t i = 0; i < points.size(); ++i) points_[pointCount_ + i] = points[i];
  pointCount_ += points.size();
  Mix(call);
}

void FrameRecorder::Line(Vec2 a, Vec2 b, Color c, float thickness) {
  Call& call = Next(Kind::Line, c);
  call.rect = {a.x, a.y, b.x, b.y};
  call.value = thickness;
  Mix(call);
}

void FrameRecorder::Image(const std::string& assetPath, const Rect& dst, float degrees,
                          Color tint) {
  Call& call = Next(Kind::Image, tint);
  call.rect = dst;
  call.value = degrees;
  call.text.assign(assetPath);
  Mix(call);
}

void FrameRecorder::Text(const std::string& text, Vec2 anchor, float pixelSize, Color c,
                         TextAlign align) {
  Call& call = Next(Kind::Text, c);
  call.align = align;
  call.rect = {anchor.x, anchor.y, 0, 0};
  call.value = pixelSize;
  call.text.assign(text);
  Mix(call);
}

void FrameRecorder::Replay(Painter& to) const {
  for (size_t i = 0; i < count_; ++i) {
    const Call& c = calls_[i];
    const Rect& r = c.rect;
    switch (c.kind) {
      case Kind::FillRect:
        to.FillRect(r, c.color);
        break;
      case Kind::OutlineRect:
        to.OutlineRect(r, c.color, c.value);
        break;
      case Kind::FillCircle:
        to.FillCircle({r.x, r.y}, r.w, c.color);
        break;
      case Kind::FillPolygon:
        // The painter takes a whole vector, so the corners are copied out of the shared array;
        // scratch_ keeps its capacity between polygons.
        scratch_.assign(points_.begin() + long(c.first), points_.begin() + long(c.first + c.count));
        to.FillPolygon(scratch_, c.color);
        break;
      case Kind::Line:
        to.Line({r.x, r.y}, {r.w, r.h}, c.color, c.value);
        break;
      case Kind::Image:
        to.Image(c.text, r, c.value, c.color);
        break;
      case Kind::Text:
        to.Text(c.text, {r.x, r.y}, c.value, c.color, c.align);
        break;
    }
  }
}

}  // namespace eng
