#pragma once
// One level icon of the season map: its number label, its button and the image that shows it
// locked or open. `completedMark` (optional) is shown on levels already completed.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIImage.h"

class IconTextChanger : public eng::Component {
 public:
  eng::Handle<eng::Label> textMeshPro;
  eng::Handle<eng::Button> buttonScript;
  eng::Handle<eng::UIImage> iconImage;
  eng::Handle<eng::Object> completedMark;

  static void Register();
};
