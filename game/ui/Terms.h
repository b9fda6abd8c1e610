#pragma once
// Interface texts by term key, in the current language, from the catalogues under the content
// folder's localization/ (see platform/localization/Localization.h). A key without a text shows
// as the key itself.
#include <string>

std::string Term(const std::string& key);
// Term(key) with every "_C_QUANTITY" replaced by `quantity`.
std::string TermWithQuantity(const std::string& key, int quantity);

#include "engine/core/Component.h"

// Puts the text of `term` into the Label on the same object when it starts, so scene labels
// follow the current language.
class TermLabel : public eng::Component {
 public:
  std::string term;
  void Start() override;
  static void Register();
};
