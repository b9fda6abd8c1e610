#pragma once
#include <string>
#include <vector>

#include "engine/core/Tintable.h"
#include "engine/ui/UiGraphic.h"

namespace eng {

// Text in its rect: lines break at '\n' and wrap at spaces to fit the width, and the block
// is centred vertically. fontSize is in reference pixels, so text grows with the canvas, but
// never drops below the interface's least text size (UiTheme::kMinTextPixels), shrunk or not:
// on the smallest windows a text may then stand a little beyond its rect rather than blur.
// Bold labels, and every label of a button (on its object or a child of it), use the bold face.
class Label : public UiGraphic, public Tintable {
 public:
  std::string text;
  float fontSize = 24;
  Color color{1, 1, 1, 1};
  TextAlign alignment = TextAlign::Left;
  bool raycastTarget = false;  // labels usually sit on buttons and let touches reach them
  // Draws smaller than fontSize when the wrapped text would not fit the rect's height, or a
  // word would not fit its width, so a large size asked for by code or a longer translation
  // never spills out of its panel.
  bool shrinkToFit = false;
  bool bold = false;
  // A drop shadow under the text (UiTheme::TextShadowColor, kShadow below), for titles that stand
  // on a picture instead of a panel, so they read on a light sky as on a dark one.
  bool shadow = false;

  void SetText(std::string value) { text = std::move(value); }
  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }
  bool RaycastTarget() const override { return raycastTarget; }
  void Draw(Painter& painter, const UiNode& node) override;

  // The lines as drawn at this pixel size in this width.
  static std::vector<std::string> Wrap(Painter& painter, const std::string& text, float pixelSize,
                                       float width);

 private:
  // The last layout, reused while the text, the size asked for and the rect stay the same: an
  // unchanged label draws without measuring or allocating.
  struct Layout {
    const Painter* painter = nullptr;  // painters measure by their own fonts
    std::string text;                  // as shown, in the player's language
    float askedPx = -1, width = -1, height = -1;
    bool shrinkToFit = false;
    bool bold = false;
    float px = 0;  // after shrinking
    std::vector<std::string> lines;
  };
  Layout layout_;
  const Layout& LayOut(Painter& painter, const std::string& shown, float px, const Rect& r,
                       bool heavy);
};

}  // namespace eng
