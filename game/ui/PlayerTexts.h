#pragma once
// The texts a built scene or template shows to the player, for the catalogue check of
// `tavrolo check` and the extraction of scripts/l10n.
//
// Rules:
// - A text is any string in a component field named text, msg, heading, description, term,
//   options, placeholder, caption or title, also inside records and lists (an alert's heading,
//   a guide task's msg, a dropdown's options); the component's own written form is read through
//   the registry, so template copies and their overrides count as built.
// - Strings without a letter ("400", "X2", "<<  >>" are not; "X" is) are left out: numbers and
//   marks need no translation. Object names and designers' object descriptions are not texts.
// - `where` names the object path, the component type and the field, for messages.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

struct PlayerText {
  std::string text;
  std::string where;
};

std::vector<PlayerText> CollectPlayerTexts(const std::vector<std::unique_ptr<eng::Object>>& roots);
// True for a text that has at least one letter in any script and so needs a msgid.
bool NeedsTranslation(const std::string& text);
