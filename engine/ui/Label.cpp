#include "engine/ui/Label.h"

#include <algorithm>

#include "engine/core/DisplayText.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiTheme.h"

namespace eng {

std::vector<std::string> Label::Wrap(Painter& painter, const std::string& text, float pixelSize,
                                     float width) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    std::string para =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Greedy by words; a single word wider than the rect stays whole on its own line.
    std::string line;
    size_t i = 0;
    while (i <= para.size()) {
      size_t space = para.find(' ', i);
      if (space == std::string::npos) space = para.size();
      std::string word = para.substr(i, space - i);
      std::string candidate = line.empty() ? word : line + " " + word;
      if (!line.empty() && painter.MeasureText(candidate, pixelSize).x > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      i = space + 1;
    }
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

const Label::Layout& Label::LayOut(Painter& painter, const std::string& shown, float px,
                                   const Rect& r, bool heavy) {
  Layout& l = layout_;
  if (l.painter == &painter && l.askedPx == px && l.width == r.w && l.height == r.h &&
      l.shrinkToFit == shrinkToFit && l.bold == heavy && l.text == shown)
    return l;
  l.bold = heavy;
  l.painter = &painter;
  l.shrinkToFit = shrinkToFit;
  l.text = shown;
  l.askedPx = px;
  l.width = r.w;
  l.height = r.h;
  l.lines = Wrap(painter, shown, px, r.w);
  // Too tall for the rect, or a word too long for its width (a longer word of another language).
  auto spills = [&] {
    if (px * 1.2f * float(l.lines.size()) > r.h) return true;
    for (auto& line : l.lines)
      if (painter.MeasureText(line, px).x > r.w) return true;
    return false;
  };
  // Shrinks in steps of a tenth; a few tries find a size for any text that fits at all.
  for (int i = 0; shrinkToFit && i < 20 && px * 0.9f >= UiTheme::kMinTextPixels && spills(); ++i) {
    px *= 0.9f;
    l.lines = Wrap(painter, shown, px, r.w);
  }
  l.px = px;
  return l;
}

void Label::Draw(Painter& painter, const UiNode& node) {
  if (text.empty() || color.a <= 0) return;
  float px = UiTheme::TextPixels(fontSize, node.frame.PixelsPerUnit());
  if (px <= 0) return;
  const Rect& r = node.rect;
  bool heavy = bold || object()->GetComponent<Button>() ||
               (object()->parent() && object()->parent()->GetComponent<Button>());
  if (heavy) painter.Bold(true);
  const Layout& laid = LayOut(painter, DisplayText(text), px, r, heavy);
  px = laid.px;
  const std::vector<std::string>& lines = laid.lines;
  float lineHeight = px * 1.2f;
  float y = r.y + (r.h - lineHeight * lines.size()) / 2;
  float x = alignment == TextAlign::Left     ? r.x
            : alignment == TextAlign::Center ? r.x + r.w / 2
                                             : r.x + r.w;
  // The painter's anchor is the top of the line; the spare leading goes above and below.
  float drop = shadow ? std::max(1.f, UiTheme::kShadow * 0.75f * node.frame.PixelsPerUnit()) : 0;
  Color shade = UiTheme::TextShadowColor();
  shade.a *= color.a;
  for (auto& line : lines) {
    if (shadow) painter.Text(line, {x + drop * 0.5f, y + px * 0.1f + drop}, px, shade, alignment);
    painter.Text(line, {x, y + px * 0.1f}, px, color, alignment);
    y += lineHeight;
  }
  if (heavy) painter.Bold(false);
}

}  // namespace eng
