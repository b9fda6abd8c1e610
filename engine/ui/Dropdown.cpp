/*
 * Keeps the chosen index, draws the closed box and lays out the open list. DrawList and OptionAt
 * both take their rows from OptionRect, so a row is hit exactly where it is drawn, provided both
 * get the same box and window size. A release inside the box opens the list, and disabling closes
 * it.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/DisplayText.h"
#include "engine/ui/UiTheme.h"

namespace eng {

int Dropdown::Constrain(int index) const {
  if (options.empty()) return 0;
  return std::clamp(index, 0, int(options.size()) - 1);
}

void Dropdown::value(int index) {
  // Clamped before the comparison, so with three options and the last one chosen, asking for 99
  // notifies nobody. The index is stored before Invoke, so handlers already read the new one.
  index = Constrain(index);
  if (index == value_) return;
  value_ = index;
  onValueChanged.Invoke(Value{value_});
}

void Dropdown::ClearOptions() {
  // Listeners are not told, even when the index moves back to 0.
  options.clear();
  value_ = 0;
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
  options.insert(options.end(), more.begin(), more.end());
}

std::string Dropdown::captionText() const {
  // The options are public and can shrink without the index following, hence the range check.
  return value_ >= 0 && value_ < int(options.size()) ? options[value_] : std::string();
}

void Dropdown::Show() {
  if (IsInteractable() && !options.empty()) expanded_ = true;
}

Rect Dropdown::OptionRect(int i, const Rect& box, Vec2 screen) const {
  int n = int(options.size());
  // Above only if the list overruns the bottom and fits over the box; when neither side has room
  // it goes below. With three options, a box at y 500 of height 40 and a window 600 high, 660 >
  // 600 and 380 >= 0, so the rows start at 380, 420 and 460, still in reading order.
  bool above = box.y + box.h * (n + 1) > screen.y && box.y - box.h * n >= 0;
  float y = above ? box.y - box.h * (n - i) : box.y + box.h * (i + 1);
  return {box.x, y, box.w, box.h};
}

int Dropdown::OptionAt(Vec2 p, const Rect& box, Vec2 screen) const {
  for (int i = 0; i < int(options.size()); ++i)
    if (OptionRect(i, box, screen).Contains(p)) return i;
  return -1;
}

void Dropdown::Awake() { value_ = Constrain(value_); }

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  expanded_ = false;
}

void Dropdown::OnPointerUp(const PointerEvent& e) {
  Selectable::OnPointerUp(e);
  if (e.inside) Show();
}

void Dropdown::Draw(Painter& painter, const UiNode& node) {
  const Rect& r = node.rect;
  Color tint = StateTint();
  UiTheme::DrawBox(painter, r, Multiply(boxColor, tint), node.frame.PixelsPerUnit());
  float px = UiTheme::TextPixels(fontSize, node.frame.PixelsPerUnit());
  float pad = r.h * 0.25f;
  painter.Text(DisplayText(captionText()), {r.x + pad, r.y + (r.h - px * 1.2f) / 2 + px * 0.1f}, px,
               Multiply(textColor, tint), TextAlign::Left);
  // A small arrow at the right says it opens.
  float a = r.h * 0.2f, cx = r.x + r.w - pad - a, cy = r.y + r.h / 2;
  painter.FillPolygon({{cx - a, cy - a / 2}, {cx + a, cy - a / 2}, {cx, cy + a / 2}},
                      Multiply(textColor, tint));
}

void Dropdown::DrawList(Painter& painter, const UiNode& node) {
  float px = UiTheme::TextPixels(fontSize, node.frame.PixelsPerUnit());
  for (int i = 0; i < int(options.size()); ++i) {
    Rect row = OptionRect(i, node.rect, node.screen);
    painter.FillRect(row, i == value_ ? highlightColor : listColor);
    painter.Text(DisplayText(options[i]),
                 {row.x + row.h * 0.25f, row.y + (row.h - px * 1.2f) / 2 + px * 0.1f}, px,
                 textColor, TextAlign::Left);
  }
}

}  // namespace eng
