#pragma once
// The play panel's skip button tells its price before anything is charged: its label becomes
// "Skip Level\n<price> Coins" from GlobalGameManager::SkipCoins for the scene's build index. In a
// scene without a skip price (not a level of seasons 1–4) the button is hidden. The label is the
// one named, or else the Label of the child "Text".
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Label.h"

class SkipButtonPrice : public eng::Component {
 public:
  eng::Handle<eng::Label> label;

  void Start() override;

  // "Skip Level\n100 Coins".
  static std::string Caption(int price);
  static void Register();
};
