#pragma once
// Shared pieces of the interface tests: a painter that records what is drawn, and a fixture
// that loads a scene at a known window size and taps, drags and steps it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/data/Host.h"
#include "engine/input/Input.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiTheme.h"

namespace uitest {

class RecordingPainter : public eng::Painter {
 public:
  struct Call {
    std::string kind;  // rect, outline, circle, polygon, line, image, text, rounded, bold
    eng::Rect rect;
    eng::Vec2 at;
    float size = 0;  // radius, text pixel size or image angle
    eng::Color color;
    std::string text;  // text, or the image's asset path
    eng::TextAlign align = eng::TextAlign::Left;
  };
  std::vector<Call> calls;

  eng::Vec2 Size() const override { return eng::UiScreen::Size(); }
  void FillRect(const eng::Rect& r, eng::Color c) override { Add("rect", c).rect = r; }
  void OutlineRect(const eng::Rect& r, eng::Color c, float) override { Add("outline", c).rect = r; }
  void FillCircle(eng::Vec2 center, float radius, eng::Color c) override {
    Call& call = Add("circle", c);
    call.at = center;
    call.size = radius;
  }
  void FillPolygon(const std::vector<eng::Vec2>&, eng::Color c) override { Add("polygon", c); }
  void Line(eng::Vec2 a, eng::Vec2, eng::Color c, float) override { Add("line", c).at = a; }
  void Image(const std::string& path, const eng::Rect& dst, float degrees,
             eng::Color tint) override {
    Call& call = Add("image", tint);
    call.rect = dst;
    call.size = degrees;
    call.text = path;
  }
  void Text(const std::string& text, eng::Vec2 anchor, float px, eng::Color c,
            eng::TextAlign align) override {
    Call& call = Add("text", c);
    call.at = anchor;
    call.size = px;
    call.text = text;
    call.align = align;
  }
  // Rounded faces are "rounded" (size: the corner radius); a rounded ring is an outline.
  void FillRoundedRect(const eng::Rect& r, float radius, eng::Color c) override {
    Call& call = Add("rounded", c);
    call.rect = r;
    call.size = radius;
  }
  void OutlineRoundedRect(const eng::Rect& r, float radius, eng::Color c, float) override {
    Call& call = Add("outline", c);
    call.rect = r;
    call.size = radius;
  }
  // The weight as a call: "bold" with size 1 for on, 0 for off.
  void Bold(bool on) override { Add("bold", {}).size = on ? 1.f : 0.f; }
  // Every character half as wide as the text is tall.
  eng::Vec2 MeasureText(const std::string& text, float px) override {
    return {text.size() * px * 0.5f, px};
  }
  Call& Add(const std::string& kind, eng::Color c) {
    calls.emplace_back();
    calls.back().kind = kind;
    calls.back().color = c;
    return calls.back();
  }
  std::vector<Call> Of(const std::string& kind) const {
    std::vector<Call> out;
    for (auto& c : calls)
      if (c.kind == kind) out.push_back(c);
    return out;
  }
};

// A canvas at the reference size 1280x720, so canvas units and pixels agree until a test
// changes the window. Canvas y goes up; touches, like the window, go down.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::UiScreen::Size({1280, 720}); }
  void TearDown() override { eng::UiScreen::Size(eng::UiScreen::kDefaultSize); }

  // children: the JSON objects inside one canvas named "Canvas".
  void LoadCanvas(const std::string& children, const std::string& canvasFields = "") {
    Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas")" + canvasFields +
         R"(}], "children": [)" + children + "]}]}");
  }
  void Load(const std::string& scene) {
    ASSERT_TRUE(host.LoadText(scene)) << host.errors()[0];
    host.Step(1);
  }
  eng::Object* Find(const std::string& name) {
    eng::Object* o = host.world().Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o;
  }
  template <class T>
  T* Get(const std::string& name) {
    eng::Object* o = Find(name);
    T* c = o ? o->GetComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // Counts the clicks of a button.
  int* Clicks(const std::string& button) {
    auto counter = std::make_shared<int>(0);
    counters_.push_back(counter);
    Get<eng::Button>(button)->onClick.AddListener([counter](const eng::Value&) { ++*counter; });
    return counter.get();
  }
  void Down(eng::Vec2 p, int id = 0) {
    eng::Input::TouchDown(id, p);
    host.Step(1);
  }
  void Move(eng::Vec2 p, int id = 0) {
    eng::Input::TouchMove(id, p);
    host.Step(1);
  }
  void Up(eng::Vec2 p, int id = 0) {
    eng::Input::TouchUp(id, p);
    host.Step(1);
  }
  void Tap(eng::Vec2 p) {
    Down(p);
    Up(p);
  }
  RecordingPainter Draw() {
    RecordingPainter painter;
    host.world().GetSystem<eng::UiSystem>()->Draw(painter);
    return painter;
  }

  eng::Host host;

 private:
  std::vector<std::shared_ptr<int>> counters_;
};

// Window rects and colours as the layout tests compare them (pixels; colours without alpha).
inline bool Overlap(const eng::Rect& a, const eng::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
inline bool Inside(const eng::Rect& r, const eng::Rect& area, float tol = 0.5f) {
  return r.x >= area.x - tol && r.y >= area.y - tol && r.x + r.w <= area.x + area.w + tol &&
         r.y + r.h <= area.y + area.h + tol;
}
inline bool Same(const eng::Rect& a, const eng::Rect& b, float tol = 0.01f) {
  return std::abs(a.x - b.x) < tol && std::abs(a.y - b.y) < tol && std::abs(a.w - b.w) < tol &&
         std::abs(a.h - b.h) < tol;
}
inline bool SameColor(eng::Color a, eng::Color b) {
  return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f;
}

// The role a face is drawn in over r, told by the colour of the rounded rect over its whole rect
// (the outline; the fill lies inside it). None when r is first drawn as a flat rectangle, or
// not as a face at all.
inline eng::UiRole FaceRole(const RecordingPainter& drawn, const eng::Rect& r) {
  using eng::UiRole;
  for (const RecordingPainter::Call& call : drawn.calls) {
    if (call.kind == "rect" && Same(call.rect, r)) return UiRole::None;
    if (call.kind != "rounded" || !Same(call.rect, r)) continue;
    for (UiRole role : {UiRole::Panel, UiRole::Primary, UiRole::Go, UiRole::Info, UiRole::Danger,
                        UiRole::Disabled, UiRole::Inset})
      if (SameColor(call.color, eng::UiTheme::Look(role).outline)) return role;
  }
  return UiRole::None;
}

// Whether a dimmer (a flat rect of some weight) covers the whole window of this size.
inline bool DimsTheWholeWindow(const RecordingPainter& drawn, eng::Vec2 window) {
  for (const RecordingPainter::Call& call : drawn.Of("rect"))
    if (Same(call.rect, {0, 0, window.x, window.y}, 0.5f) && call.color.a > 0.3f) return true;
  return false;
}

// A UIRect as JSON: anchors at one point, the pivot there too unless given.
inline std::string RectAt(float ax, float ay, float x, float y, float w, float h) {
  auto pair = [](float p, float q) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%g, %g]", p, q);
    return std::string(buf);
  };
  return R"({"type": "UIRect", "anchorMin": )" + pair(ax, ay) + R"(, "anchorMax": )" +
         pair(ax, ay) + R"(, "pivot": )" + pair(ax, ay) + R"(, "anchoredPosition": )" + pair(x, y) +
         R"(, "sizeDelta": )" + pair(w, h) + "}";
}

}  // namespace uitest
