/*
 * Compares the .po catalogues in the content directory with the English one, for names, msgids,
 * placeholders, line breaks and fuzzy flags. Shipped reads the folder anew for each test that
 * calls it and keys every catalogue by its file name without the extension. A new file is thus
 * checked without further work, but the list of names in the first test must gain an entry for it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/localization/Localization.h"

namespace {

namespace fs = std::filesystem;
using plat::PoCatalogue;

// A parse error is recorded as a failure but does not stop the test, which goes on with whatever
// was parsed. A file that cannot be opened reads as empty text.
PoCatalogue Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  PoCatalogue c;
  std::string error;
  EXPECT_TRUE(PoCatalogue::Parse(text.str(), c, error)) << file << ": " << error;
  return c;
}

// What the code fills into a text: "{0}", "{1}" ..., "_C_QUANTITY", "_QUANTITY_", "_TIME_", with
// counts.
std::multiset<std::string> Placeholders(const std::string& text) {
  // A multiset ignores order, so a translation may move its marks about, yet a mark used twice in
  // English must be there twice.
  static const std::regex marks(R"(\{[0-9]+\}|_C_QUANTITY|_QUANTITY_|_TIME_)");
  std::multiset<std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), marks);
       it != std::sregex_iterator(); ++it)
    out.insert(it->str());
  return out;
}

std::map<std::string, PoCatalogue> Shipped() {
  std::map<std::string, PoCatalogue> out;
  for (auto& e : fs::directory_iterator(fs::path(TAVROLO_CONTENT_DIR) / "localization"))
    if (e.path().extension() == ".po") out[e.path().stem().string()] = Read(e.path());
  return out;
}

TEST(Catalogues, TheEightLanguagesShipUnderTheNamesTheFlagsKnow) {
  std::map<std::string, std::string> names;
  for (auto& [code, c] : Shipped()) names[code] = c.Name();
  // Comparing whole maps makes a missing, an extra and a renamed catalogue all fail.
  EXPECT_EQ(names, (std::map<std::string, std::string>{{"de", "German"},
                                                       {"en", "English"},
                                                       {"es", "Spanish (Spain)"},
                                                       {"fr", "French"},
                                                       {"pl", "Polish"},
                                                       {"pt_BR", "Portuguese (Brazil)"},
                                                       {"ru", "Russian"},
                                                       {"tr", "Turkish"}}));
}

// A translation fills the same numbers and names as the English text, keeps its line breaks
// (alerts and buttons are laid out for them) and has no msgid English lacks.
TEST(Catalogues, TranslationsKeepTheEnglishPlaceholdersAndLineBreaks) {
  auto all = Shipped();
  // at() throws when there is no en.po, which fails the test instead of comparing against an empty
  // catalogue.
  const PoCatalogue& en = all.at("en");
  for (auto& [code, c] : all) {
    // Walks the translation's own entries, so a msgid it lacks goes unnoticed here; the next test
    // looks from the English side.
    for (auto& [id, text] : c.entries) {
      auto english = en.entries.find(id);
      if (english == en.entries.end()) {
        ADD_FAILURE() << code << ".po has a msgid English lacks: " << id;
        continue;
      }
      EXPECT_EQ(Placeholders(text), Placeholders(english->second)) << code << ": " << id;
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'),
                std::count(english->second.begin(), english->second.end(), '\n'))
          << code << ": " << id;
    }
  }
}

// Every language translates every English msgid, with no entry left fuzzy: a text without its
// translation would show in English in the middle of another language.
TEST(Catalogues, EveryLanguageTranslatesEveryEnglishMsgidAndNoneIsFuzzy) {
  auto all = Shipped();
  const PoCatalogue& en = all.at("en");
  for (auto& [code, c] : all) {
    std::string missing;
    // The count rises for each missing msgid but only the first ten are named: with 12 missing,
    // the message says 12 and lists 10.
    int count = 0;
    for (auto& [id, text] : en.entries)
      if (!c.entries.count(id) && ++count <= 10) missing += "\n  " + id;
    EXPECT_EQ(count, 0) << code << ".po lacks " << count << " translation(s); translate them "
                        << "(scripts/l10n update adds new msgids to every catalogue):" << missing;
    // Flags stand in comment lines that begin with "#,", so the raw file is searched. One line may
    // carry several flags, hence the search for the word anywhere in it.
    std::ifstream in(fs::path(TAVROLO_CONTENT_DIR) / "localization" / (code + ".po"));
    std::string line;
    for (int n = 1; std::getline(in, line); ++n)
      EXPECT_FALSE(line.rfind("#,", 0) == 0 && line.find("fuzzy") != std::string::npos)
          << code << ".po line " << n << " is fuzzy: check the translation and drop the flag";
  }
}

// Tests the helper itself: if the pattern matched nothing, every comparison of placeholders above
// would pass on two empty sets.
TEST(Catalogues, ThePlaceholderCheckSeesAMissingOrExtraMark) {
  EXPECT_EQ(Placeholders("Skip Level\n{0} Coins"), (std::multiset<std::string>{"{0}"}));
  EXPECT_NE(Placeholders("Passer le niveau\n{1} pièces"), Placeholders("Skip Level\n{0} Coins"));
  EXPECT_NE(Placeholders("_C_QUANTITY coins"), Placeholders("coins"));
  EXPECT_EQ(Placeholders("{0} / {0}").size(), 2u);
}

}  // namespace
