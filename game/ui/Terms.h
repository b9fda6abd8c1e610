#pragma once
// Interface texts in the current language, from the gettext catalogues under the content
// folder's localization/ (see platform/localization/Localization.h).
//
// Rules:
// - Every text a player reads is a msgid of content/localization/en.po. Scene and template texts
//   are found there by `tavrolo check`; texts in code are marked so that xgettext finds them
//   (scripts/l10n): Term("...") and TermFormat("...", ...) translate at once, N_("...") only
//   marks a text that is drawn later (labels translate what they draw).
// - Code that builds a text with numbers in it uses TermFormat with "{0}", "{1}" ... in the msgid,
//   so each language may put the number where its grammar wants it; a placeholder a catalogue
//   lacks is simply not filled.
// - A key without a text shows as the key itself (logged once); a missing translation falls back
//   to English.
#include <initializer_list>
#include <string>

#include "platform/localization/Mark.h"

std::string Term(const std::string& key);
// Term(key) with every "_C_QUANTITY" replaced by `quantity`.
std::string TermWithQuantity(const std::string& key, int quantity);
// Term(key) with "{0}", "{1}" ... replaced by the arguments in order.
std::string TermFormat(const std::string& key, std::initializer_list<std::string> args);
// The same replacement on a text already translated.
std::string FormatText(std::string text, std::initializer_list<std::string> args);

namespace plat {
class Localization;
}
// The localization, reading the catalogues of the content folder the game runs from.
plat::Localization& GameCatalogues();

// Makes every drawn label, dropdown and world text follow the current language (engine hook).
void InstallTextTranslator();

#include "engine/core/Component.h"
#include "engine/core/Event.h"

// Puts the text of `term` into the Label on the same object when it starts, and again whenever
// the language changes, so scene labels keyed by term follow the current language.
class TermLabel : public eng::Component {
 public:
  std::string term;
  void Start() override;
  static void Register();

 private:
  void Apply();
  eng::Connection _languageChanged;
};
