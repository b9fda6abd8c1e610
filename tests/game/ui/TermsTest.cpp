/*
 * Checks two text helpers: one fills numbered placeholders in a string, the other walks built
 * scene objects and gathers the texts a player would read, each with its location.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/data/SceneLoader.h"
#include "game/ui/PlayerTexts.h"
#include "game/ui/Terms.h"

namespace {

TEST(FormatText, FillsNumberedPlaceholdersOnceInAnyOrder) {
  struct Case {
    const char* text;
    std::vector<std::string> args;
    const char* out;
  };
  for (const Case& c : {
           // Placeholders are matched by number, not position: in the French case {1} comes first
           // and takes "3", the second argument.
           Case{"You Got {0} Coins...", {"100"}, "You Got 100 Coins..."},
           Case{"{1} sur {0}", {"20", "3"}, "3 sur 20"},
           Case{"{0} and {0}", {"7"}, "7 and 7"},
           Case{"{0}", {"{1}"}, "{1}"},                // an argument is never filled again
           Case{"Missing {2}", {"a"}, "Missing {2}"},  // a placeholder without an argument stays
           Case{"{x} {} {", {"a"}, "{x} {} {"},
       }) {
    std::string out;
    // The arguments are passed as a braced list, which a vector cannot stand in for, so each
    // length needs its own call. A new case must carry one or two arguments, since the default
    // branch reads args[1].
    switch (c.args.size()) {
      case 1:
        out = FormatText(c.text, {c.args[0]});
        break;
      default:
        out = FormatText(c.text, {c.args[0], c.args[1]});
    }
    EXPECT_EQ(out, c.out) << c.text;
  }
}

// Texts inside records and lists count, numbers and marks do not, and each comes with where it is.
TEST(PlayerTexts, FindsTextsInFieldsRecordsAndListsButNotNumbers) {
  std::vector<std::unique_ptr<eng::Object>> roots;
  eng::LoadErrors errors;
  ASSERT_TRUE(eng::SceneLoader::Get().BuildText(R"({"objects": [
    {"name": "Window", "components": [{"type": "AlertManager",
      "alerts": [{"heading": "Skip Level?", "description": "Pay and go on.",
                  "btnVideoHelp": {"enable": true, "text": "Help Video"}}]}]},
    {"name": "Count", "components": [{"type": "Label", "text": "400"}]},
    {"name": "Mark", "components": [{"type": "Label", "text": "<<  >>"}]},
    {"name": "Lang", "components": [{"type": "Label", "text": "Русский"}]}]})",
                                                "texts", roots, errors))
      << eng::Text(errors);
  std::map<std::string, std::string> found;
  // Keyed by text, so if a text occurred twice only its last place would be kept.
  for (auto& t : CollectPlayerTexts(roots)) found[t.text] = t.where;
  // Absence is tested with count, because operator[] would insert the missing key with an empty
  // place.
  EXPECT_EQ(found.count("400"), 0u);
  EXPECT_EQ(found.count("<<  >>"), 0u);
  EXPECT_EQ(found["Skip Level?"], "Window: AlertManager.alerts[0].heading");
  EXPECT_EQ(found["Pay and go on."], "Window: AlertManager.alerts[0].description");
  EXPECT_EQ(found["Help Video"], "Window: AlertManager.alerts[0].btnVideoHelp.text");
  // Cyrillic counts as text too, so telling words from marks cannot rest on ASCII letters alone.
  EXPECT_EQ(found["Русский"], "Lang: Label.text");
}

}  // namespace
