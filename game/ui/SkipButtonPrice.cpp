/*
 * Looks up the scene's skip price once at start, then writes it into the button's caption or
 * deactivates the whole object.
 */
#include "game/ui/SkipButtonPrice.h"

#include <string>

#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "game/core/GlobalGameManager.h"
#include "game/ui/Terms.h"

std::string SkipButtonPrice::Caption(int price) {
  return TermFormat("Skip Level\n{0} Coins", {std::to_string(price)});
}

void SkipButtonPrice::Start() {
  std::optional<int> price =
      GlobalGameManager::SkipPrice(eng::World::Current().activeScene().buildIndex);
  // Only a missing price hides the button; a price of 0 would show as "0 Coins".
  if (!price) {
    object()->SetActive(false);
    return;
  }
  eng::Label* text = label.get();
  if (!text)
    if (eng::Object* child = object()->FindChild("Text")) text = child->GetComponent<eng::Label>();
  // Without a label the button stays visible with its text unchanged.
  if (text) text->SetText(Caption(*price));
}

void SkipButtonPrice::Register() {
  eng::Registry::Get()
      .Type<SkipButtonPrice>("SkipButtonPrice")
      .field("label", &SkipButtonPrice::label);
}
