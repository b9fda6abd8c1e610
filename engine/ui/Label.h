#pragma once
#include <string>
#include <vector>

#include "engine/core/Tintable.h"
#include "engine/ui/UiGraphic.h"

namespace eng {

// Text in its rect: lines break at '\n' and wrap at spaces to fit the width, and the block
// is centred vertically. fontSize is in reference pixels, so text grows with the canvas.
class Label : public UiGraphic, public Tintable {
 public:
  std::string text;
  float fontSize = 24;
  Color color{1, 1, 1, 1};
  TextAlign alignment = TextAlign::Left;
  bool raycastTarget = false;  // labels usually sit on buttons and let touches reach them
  // Draws smaller than fontSize when the wrapped text would not fit the rect's height, so a
  // large size asked for by code never spills out of its panel.
  bool shrinkToFit = false;

  void SetText(std::string value) { text = std::move(value); }
  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }
  bool RaycastTarget() const override { return raycastTarget; }
  void Draw(Painter& painter, const UiNode& node) override;

  // The lines as drawn at this pixel size in this width.
  static std::vector<std::string> Wrap(Painter& painter, const std::string& text, float pixelSize,
                                       float width);
};

}  // namespace eng
