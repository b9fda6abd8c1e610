/*
 * Records paint calls as data, keeps a running hash of them, and can play them back into another
 * painter. Begin starts a recording; each drawing method then takes a slot from Next, fills it and
 * mixes it into the hash. Points and indices of all calls sit in two shared arrays, and a call
 * holds only its offset and count. The arrays never shrink here, so the counters, not the vector
 * sizes, say what belongs to the current recording.
 */
#include "engine/render/FrameRecorder.h"

namespace eng {
namespace {
constexpr uint64_t kFnvOffset = 1469598103934665603ull, kFnvPrime = 1099511628211ull;
}  // namespace

// Resets the counters but leaves the vectors alone, so their storage is reused. The size goes into
// the hash first, so the same calls at another size hash differently.
void FrameRecorder::Begin() {
  count_ = 0;
  pointCount_ = 0;
  indexCount_ = 0;
  bold_ = false;
  hash_ = kFnvOffset;
  Vec2 size = Size();
  Mix(&size, sizeof size);
}

// Works on raw bytes, so the order of calls matters and 0.f and -0.f hash differently.
void FrameRecorder::Mix(const void* data, size_t bytes) {
  auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < bytes; ++i) hash_ = (hash_ ^ p[i]) * kFnvPrime;
}

// Goes field by field, which keeps struct padding out of the hash. It reads the shared arrays
// through the call's offsets, so a caller must have copied its points and indices before this
// runs.
void FrameRecorder::Mix(const Call& c) {
  Mix(&c.kind, sizeof c.kind);
  Mix(&c.align, sizeof c.align);
  Mix(&c.color, sizeof c.color);
  Mix(&c.rect, sizeof c.rect);
  Mix(&c.value, sizeof c.value);
  Mix(&c.extra, sizeof c.extra);
  Mix(&c.count, sizeof c.count);
  if (c.count) Mix(points_.data() + c.first, c.count * sizeof(Vec2));
  Mix(&c.indexCount, sizeof c.indexCount);
  if (c.indexCount) Mix(indices_.data() + c.firstIndex, c.indexCount * sizeof(int));
  Mix(c.text.data(), c.text.size());
  // The length marks where one call's text ends, as the characters alone would not.
  size_t n = c.text.size();
  Mix(&n, sizeof n);
}

// Every field is reset because a reused slot still holds an earlier recording's values. The
// reference lasts only until the next call to Next, which may reallocate calls_.
FrameRecorder::Call& FrameRecorder::Next(Kind kind, Color c) {
  if (count_ == calls_.size()) calls_.emplace_back();
  Call& call = calls_[count_++];
  call.kind = kind;
  call.align = TextAlign::Left;
  call.color = c;
  call.rect = {};
  call.value = 0;
  call.extra = 0;
  call.first = call.count = 0;
  call.firstIndex = call.indexCount = 0;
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
  // The radius travels in the rect's w; Replay reads it back from there.
  call.rect = {center.x, center.y, radius, 0};
  Mix(call);
}

void FrameRecorder::FillPolygon(const std::vector<Vec2>& points, Color c) {
  Call& call = Next(Kind::FillPolygon, c);
  call.first = pointCount_;
  call.count = points.size();
  // Grows only when the used part plus the new points does not fit. With 4 points in use, a
  // triangle gets first 4 and count 3, and pointCount_ becomes 7.
  if (points_.size() < pointCount_ + points.size()) points_.resize(pointCount_ + points.size());
  for (size_t i = 0; i < points.size(); ++i) points_[pointCount_ + i] = points[i];
  pointCount_ += points.size();
  Mix(call);
}

void FrameRecorder::Line(Vec2 a, Vec2 b, Color c, float thickness) {
  Call& call = Next(Kind::Line, c);
  // Holds the two end points, not a position and size: w and h are b's coordinates.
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

void FrameRecorder::ImageMesh(const std::string& assetPath, const std::vector<Vec2>& points,
                              const std::vector<Vec2>& uvs, const std::vector<int>& indices,
                              Color tint, float pictureSize) {
  // Must come before Next, which would already have added a call to the recording. Surplus uvs are
  // accepted and ignored.
  if (uvs.size() < points.size()) return;  // as the painters: nothing to draw
  Call& call = Next(Kind::ImageMesh, tint);
  call.value = pictureSize;
  call.text.assign(assetPath);
  size_t n = points.size();
  call.first = pointCount_;
  // Points and uvs share one run, points first. For 4 vertices count is 8: slots 0 to 3 hold
  // points, 4 to 7 uvs, counted from first.
  call.count = 2 * n;
  if (points_.size() < pointCount_ + 2 * n) points_.resize(pointCount_ + 2 * n);
  for (size_t i = 0; i < n; ++i) {
    points_[pointCount_ + i] = points[i];
    points_[pointCount_ + n + i] = uvs[i];
  }
  pointCount_ += 2 * n;
  call.firstIndex = indexCount_;
  call.indexCount = indices.size();
  if (indices_.size() < indexCount_ + indices.size()) indices_.resize(indexCount_ + indices.size());
  for (size_t i = 0; i < indices.size(); ++i) indices_[indexCount_ + i] = indices[i];
  indexCount_ += indices.size();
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

void FrameRecorder::FillRoundedRect(const Rect& r, float radius, Color c) {
  Call& call = Next(Kind::FillRoundedRect, c);
  call.rect = r;
  call.value = radius;
  Mix(call);
}

void FrameRecorder::OutlineRoundedRect(const Rect& r, float radius, Color c, float thickness) {
  Call& call = Next(Kind::OutlineRoundedRect, c);
  call.rect = r;
  call.value = radius;
  call.extra = thickness;
  Mix(call);
}

void FrameRecorder::Bold(bool on) {
  // Recorded as a call of its own, so playback switches weight at the same place among the texts.
  Call& call = Next(Kind::Bold, {});
  call.value = on ? 1.f : 0.f;
  Mix(call);
  bold_ = on;
}

// Stops at count_, since later slots are left over from longer recordings. Runs are copied into
// scratch vectors because the painter takes whole vectors, not ranges.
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
        scratch_.assign(points_.begin() + long(c.first), points_.begin() + long(c.first + c.count));
        to.FillPolygon(scratch_, c.color);
        break;
      case Kind::Line:
        to.Line({r.x, r.y}, {r.w, r.h}, c.color, c.value);
        break;
      case Kind::Image:
        to.Image(c.text, r, c.value, c.color);
        break;
      case Kind::ImageMesh: {
        // Undoes the doubling made in ImageMesh: the first half is points, the second uvs.
        size_t n = c.count / 2;
        auto at = points_.begin() + long(c.first);
        scratch_.assign(at, at + long(n));
        scratchUvs_.assign(at + long(n), at + long(2 * n));
        auto ix = indices_.begin() + long(c.firstIndex);
        scratchIndices_.assign(ix, ix + long(c.indexCount));
        to.ImageMesh(c.text, scratch_, scratchUvs_, scratchIndices_, c.color, c.value);
        break;
      }
      case Kind::Text:
        to.Text(c.text, {r.x, r.y}, c.value, c.color, c.align);
        break;
      case Kind::FillRoundedRect:
        to.FillRoundedRect(r, c.value, c.color);
        break;
      case Kind::OutlineRoundedRect:
        to.OutlineRoundedRect(r, c.value, c.color, c.extra);
        break;
      case Kind::Bold:
        to.Bold(c.value != 0);
        break;
    }
  }
}

}  // namespace eng
