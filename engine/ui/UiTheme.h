#pragma once
// The interface's one look, and where its rules live: sizes are reference pixels (canvas units
// of the 1280x720 reference, so they scale with the interface), colours go by a control's role.
// A scene names a role; every colour and size of the look is set here and nowhere else.
//
// A face is a rounded rect (kCorner) with an outline (kOutline) in its role's outline colour and
// a drop shadow kShadow below it. A pressed face moves down kPress onto its shadow and its fill
// darkens by kPressDarken; a focused one (keyboard, pad) wears a white ring of kFocusRing edged
// outside by kFocusEdge of the dark text colour, so it reads on light panels and dark dimmers.
//
// The safe area: nothing to read or press comes within kSafeMargin of the window's short side of
// an edge; windows wider than 16:9 keep the controls to a 16:9 area in the middle, windows taller
// than 9:16 to a 9:16 one. Text is never drawn smaller than kMinTextPixels window pixels.
#include "engine/render/Painter.h"

namespace eng {

// Inset: a well sunk into a panel (a shop row, a day of the calendar), lighter outline, no shadow.
enum class UiRole { None, Panel, Primary, Go, Info, Danger, Disabled, Inset };

struct RoleLook {
  Color fill, outline, text;
};

namespace UiTheme {

constexpr float kCorner = 8, kOutline = 3, kShadow = 4, kPress = 3;
constexpr float kFocusRing = 3, kFocusGap = 2, kFocusEdge = 2;
constexpr float kPressDarken = 0.15f;
constexpr float kMinTextPixels = 11;
constexpr float kSafeMargin = 0.03f;
constexpr float kWidest = 16.f / 9.f, kTallest = 9.f / 16.f;
constexpr float kReferenceHeight = 720;

// The fill, outline and text colours of a role (None: the panel's).
const RoleLook& Look(UiRole role);
Color ShadowColor();
Color FocusColor();
// The colour of a text's drop shadow (titles standing on a picture rather than a panel).
Color TextShadowColor();

// Where the controls of a window of this size go, in window pixels (origin top-left).
Rect SafeArea(Vec2 screen);
// The interface's scale in a safe area: the reference fitted into it, so nothing leaves it.
float FitScale(const Rect& safe, Vec2 reference);
// The pixel size a text of fontSize reference pixels is drawn at, never below the least.
inline float TextPixels(float fontSize, float pixelsPerUnit) {
  float px = fontSize * pixelsPerUnit;
  return px > 0 && px < kMinTextPixels ? kMinTextPixels : px;
}

// A face of the role over r (window pixels) at k pixels per reference pixel. pressed: r is
// already moved down by kPress; the shadow stays where it was. alpha fades the whole face.
void DrawFace(Painter& painter, const Rect& r, UiRole role, float k, bool pressed, float alpha = 1);
// A control's box (a slider's track, a toggle, a text field): fill in a rounded rect with an
// outline of the fill's own hue, darkened; no shadow, since it is not pressed as a whole.
void DrawBox(Painter& painter, const Rect& r, Color fill, float k, float corner = kCorner);
// The outline colour of a fill: its hue at about 45 % of its lightness, as pictures use.
Color OutlineOf(Color fill);
// A disc of the fill with an outline of its hue (a slider's knob).
void DrawDisc(Painter& painter, Vec2 centre, float radius, Color fill, float k);
// The focus ring around a face at r.
void DrawFocusRing(Painter& painter, const Rect& r, float k);

}  // namespace UiTheme
}  // namespace eng
