#pragma once
#include "engine/core/Tintable.h"
#include "engine/data/AssetRef.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiTheme.h"

namespace eng {

// A picture stretched over its rect, or a plain rectangle of its colour when it has none.
// It turns with its object (a spinning wheel) and takes the tint of a control on the same
// object (a button's pressed colour).
//
// With a role it draws the interface's face of that role instead (UiTheme.h: a rounded,
// outlined, shadowed panel or button), its picture, if any, inset on the face as an icon. The
// face follows a control on the same object: pressed, it sinks onto its shadow; not
// interactable, it takes the disabled look. The colour's alpha still fades it.
class UIImage : public UiGraphic, public Tintable {
 public:
  AssetRef image;
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
  UiRole role = UiRole::None;

  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }
  bool RaycastTarget() const override { return raycastTarget; }
  void Draw(Painter& painter, const UiNode& node) override;
};

}  // namespace eng
