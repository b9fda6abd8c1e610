#include "engine/ui/UiTheme.h"

#include <algorithm>

namespace eng::UiTheme {
namespace {

constexpr Color Hex(unsigned rgb, float a = 1) {
  return {float((rgb >> 16) & 0xff) / 255.f, float((rgb >> 8) & 0xff) / 255.f,
          float(rgb & 0xff) / 255.f, a};
}

constexpr Color kDarkText = Hex(0x3b2f2a), kLightText = Hex(0xffffff);

// Light buttons carry dark text, dark ones white.
constexpr RoleLook kPanel{Hex(0xfff7e6), Hex(0x3b2f2a), kDarkText};
constexpr RoleLook kPrimary{Hex(0xffc83d), Hex(0x7a4b00), kDarkText};
constexpr RoleLook kGo{Hex(0x3fcf6b), Hex(0x17652f), kDarkText};
constexpr RoleLook kInfo{Hex(0x4aa3ff), Hex(0x1d5a99), kLightText};
constexpr RoleLook kDanger{Hex(0xe8453c), Hex(0x7a1c16), kLightText};
constexpr RoleLook kDisabled{Hex(0xb8b8b8), Hex(0x6e6e6e), kDarkText};
constexpr RoleLook kInset{Hex(0xf3e2c2), Hex(0xc4a77c), kDarkText};

Color Faded(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

Rect Grown(const Rect& r, float by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

}  // namespace

const RoleLook& Look(UiRole role) {
  switch (role) {
    case UiRole::Primary:
      return kPrimary;
    case UiRole::Go:
      return kGo;
    case UiRole::Info:
      return kInfo;
    case UiRole::Danger:
      return kDanger;
    case UiRole::Disabled:
      return kDisabled;
    case UiRole::Inset:
      return kInset;
    case UiRole::None:
    case UiRole::Panel:
      break;
  }
  return kPanel;
}

Color ShadowColor() { return Hex(0x000000, 0x40 / 255.f); }
Color FocusColor() { return kLightText; }
Color TextShadowColor() { return Hex(0x3b2f2a, 0.85f); }

Rect SafeArea(Vec2 screen) {
  if (screen.x <= 0 || screen.y <= 0)
    return {0, 0, std::max(screen.x, 0.f), std::max(screen.y, 0.f)};
  float margin = kSafeMargin * std::min(screen.x, screen.y);
  Rect r{margin, margin, screen.x - 2 * margin, screen.y - 2 * margin};
  float aspect = r.w / r.h;
  if (aspect > kWidest) {
    float w = r.h * kWidest;
    r.x += (r.w - w) / 2;
    r.w = w;
  } else if (aspect < kTallest) {
    float h = r.w / kTallest;
    r.y += (r.h - h) / 2;
    r.h = h;
  }
  return r;
}

float FitScale(const Rect& safe, Vec2 reference) {
  if (reference.x <= 0 || reference.y <= 0 || safe.w <= 0 || safe.h <= 0) return 1;
  return std::min(safe.w / reference.x, safe.h / reference.y);
}

void DrawFace(Painter& painter, const Rect& r, UiRole role, float k, bool pressed, float alpha) {
  if (alpha <= 0 || r.w <= 0 || r.h <= 0) return;
  const RoleLook& look = Look(role);
  float corner = kCorner * k, outline = std::max(1.f, kOutline * k);
  // The shadow lies where the face rests; pressing moves the face down onto it. Of the shadow
  // only the strip from the face's lower corners down is drawn, as only that shows (a software
  // renderer pays for every pixel it covers).
  float drop = (kShadow - (pressed ? kPress : 0)) * k;
  if (drop > 0.5f && role != UiRole::Inset) {
    Rect shadow{r.x, r.y + drop, r.w, r.h};
    if (r.h >= 3 * corner) {
      // Its own upper corners lie where the face covers the whole width, so they never show.
      float top = r.y + r.h - 2 * corner;
      shadow = {r.x, top, r.w, r.y + drop + r.h - top};
    }
    painter.FillRoundedRect(shadow, corner, Faded(ShadowColor(), alpha));
  }
  painter.FillRoundedRect(r, corner, Faded(look.outline, alpha));
  Color fill = look.fill;
  if (pressed)
    fill = {fill.r * (1 - kPressDarken), fill.g * (1 - kPressDarken), fill.b * (1 - kPressDarken),
            fill.a};
  Rect inner = Grown(r, -outline);
  painter.FillRoundedRect(inner, std::max(0.f, corner - outline), Faded(fill, alpha));
}

Color OutlineOf(Color fill) { return {fill.r * 0.45f, fill.g * 0.45f, fill.b * 0.45f, fill.a}; }

void DrawBox(Painter& painter, const Rect& r, Color fill, float k, float corner) {
  if (fill.a <= 0 || r.w <= 0 || r.h <= 0) return;
  // The outline is the rect in the outline colour, the fill laid inside it.
  float outline = std::max(1.f, kOutline * k);
  float radius = std::min(corner * k, std::min(r.w, r.h) / 2);
  painter.FillRoundedRect(r, radius, OutlineOf(fill));
  painter.FillRoundedRect(Grown(r, -outline), std::max(0.f, radius - outline), fill);
}

void DrawDisc(Painter& painter, Vec2 centre, float radius, Color fill, float k) {
  if (fill.a <= 0 || radius <= 0) return;
  float outline = std::min(radius / 2, std::max(1.f, kOutline * k));
  painter.FillCircle(centre, radius, OutlineOf(fill));
  painter.FillCircle(centre, radius - outline, fill);
}

void DrawFocusRing(Painter& painter, const Rect& r, float k) {
  float ring = std::max(2.f, kFocusRing * k);
  float gap = kFocusGap * k;
  // A dark edge round the white ring, so it reads on a cream panel as well as on a dimmer.
  float edge = std::max(1.f, kFocusEdge * k);
  Rect rim = Grown(r, gap + ring + edge);
  painter.OutlineRoundedRect(rim, kCorner * k + gap + ring + edge, kDarkText, edge);
  Rect outer = Grown(r, gap + ring);
  painter.OutlineRoundedRect(outer, kCorner * k + gap + ring, FocusColor(), ring);
}

}  // namespace eng::UiTheme
