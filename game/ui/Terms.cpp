#include "game/ui/Terms.h"

#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/Label.h"
#include "platform/localization/Localization.h"

std::string Term(const std::string& key) {
  plat::Localization& l = plat::Localization::Instance();
  // The catalogues follow the content folder the game runs from.
  l.SetSourceFolder(eng::SceneLoader::Get().contentRoot() / "localization");
  return l.Translate(key);
}

std::string TermWithQuantity(const std::string& key, int quantity) {
  std::string text = Term(key);
  const std::string mark = "_C_QUANTITY";
  const std::string value = std::to_string(quantity);
  for (size_t at = text.find(mark); at != std::string::npos;
       at = text.find(mark, at + value.size()))
    text.replace(at, mark.size(), value);
  return text;
}

void TermLabel::Start() {
  if (term.empty()) return;
  if (auto* label = object()->GetComponent<eng::Label>()) label->SetText(Term(term));
}

void TermLabel::Register() {
  eng::Registry::Get().Type<TermLabel>("TermLabel").field("term", &TermLabel::term);
}
