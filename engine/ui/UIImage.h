#pragma once
#include "engine/core/Tintable.h"
#include "engine/data/AssetRef.h"
#include "engine/ui/UiGraphic.h"

namespace eng {

// A picture stretched over its rect, or a plain rectangle of its colour when it has none.
// It turns with its object (a spinning wheel) and takes the tint of a control on the same
// object (a button's pressed colour).
class UIImage : public UiGraphic, public Tintable {
 public:
  AssetRef image;
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;

  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }
  bool RaycastTarget() const override { return raycastTarget; }
  void Draw(Painter& painter, const UiNode& node) override;
};

}  // namespace eng
