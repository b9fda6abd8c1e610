/*
 * Tests the translation chain from PO text to the string shown on screen. The parser tests work on
 * text in memory and check the entries or the exact error. The fixture writes an English, a German
 * and a broken catalogue to a temporary folder, which a Localization object then loads. From there
 * the tests follow fallback between languages, the remembered choice, the warnings on the console
 * and the language change signal.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "platform/localization/Localization.h"

namespace {

using plat::Localization;
using plat::PoCatalogue;

// Being a raw string, it passes \n and \" to the parser as two characters each, so the parser's
// own unescaping is tested. The fixture also writes it out as de.po, so an edit here affects both
// groups of tests.
const char* kGerman = R"(# Deutsch
msgid ""
msgstr ""
"Language: de\n"
"X-Language-Name: German\n"

#: home
msgid "Home/Season"
msgstr "Saison"

msgid "Home/Complete 20 Levels To Get Coins."
msgstr ""
"Schließe 20 Level ab,\n"
"um _C_QUANTITY Münzen zu bekommen."

msgctxt "button"
msgid "Say \"hi\""
msgstr "Sag \"hallo\"\\"

msgid "Untranslated"
msgstr ""

msgid "One coin"
msgid_plural "%d coins"
msgstr[0] "Eine Münze"
msgstr[1] "%d Münzen"
)";

TEST(PoCatalogueTest, ReadsEntriesHeaderContinuationsEscapesAndPlurals) {
  PoCatalogue c;
  std::string error;
  ASSERT_TRUE(PoCatalogue::Parse(kGerman, c, error)) << error;
  // The name comes from the X-Language-Name header line, not from the code in Language.
  EXPECT_EQ(c.Name(), "German");
  EXPECT_EQ(c.entries.at("Home/Season"), "Saison");
  // Continuation lines are joined with nothing between them; the line break comes from the \n
  // escape inside the first one.
  EXPECT_EQ(c.entries.at("Home/Complete 20 Levels To Get Coins."),
            "Schließe 20 Level ab,\num _C_QUANTITY Münzen zu bekommen.");
  // The msgctxt "button" is not part of the key, so the entry is found by its msgid alone.
  EXPECT_EQ(c.entries.at("Say \"hi\""), "Sag \"hallo\"\\");
  EXPECT_EQ(c.entries.count("Untranslated"), 0u);  // empty msgstr: not translated
  // A plural entry is stored under its singular msgid with the text of msgstr[0].
  EXPECT_EQ(c.entries.at("One coin"), "Eine Münze");
}

TEST(PoCatalogueTest, AMalformedTextNamesTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  for (Case c :
       {Case{"msgid \"a\"\nmsgstr \"b\n", "line 2: expected a quoted text after msgstr"},
        Case{"msgid \"a\"\n\nmsgid \"b\"\nmsgstr \"c\"\n",
             "line 1: an entry needs both msgid and msgstr"},
        Case{"\"stray\"\n", "line 1: text outside an entry"},
        Case{"msgid \"a\\q\"\nmsgstr \"b\"\n", "line 1: expected a quoted text after msgid"},
        Case{"msgfoo \"a\"\n", "line 1: unknown keyword"}}) {
    PoCatalogue out;
    std::string error;
    EXPECT_FALSE(PoCatalogue::Parse(c.text, out, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test runs on its own in-memory preferences, so a stored language cannot leak into the
    // next test. The replaced store is kept and put back in TearDown.
    previous_ = eng::Prefs::Replace(eng::PrefStore::OpenInMemory());
    folder_ = std::filesystem::temp_directory_path() /
              ("tavrolo-l10n-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The same seed and test name give the same path again, so leftovers of an earlier run are
    // removed first.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    Write("en.po",
          "msgid \"\"\nmsgstr \"X-Language-Name: English\\n\"\n\nmsgid \"Home/Season\"\nmsgstr "
          "\"Season\"\n\nmsgid \"Only English\"\nmsgstr \"only\"\n");
    Write("de.po", kGerman);
    Write("broken.po", "msgid \"x\"\nmsgstr \"unterminated\n");
    // Cleared last, so that the warnings counted later come from the test itself.
    eng::Console::Clear();
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    eng::Prefs::Replace(std::move(previous_));
  }
  void Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test loads the folder.
    std::ofstream(folder_ / name) << text;
  }

  std::filesystem::path folder_;
  std::unique_ptr<eng::PrefStore> previous_;
};

TEST_F(LocalizationTest, TranslatesFallsBackToEnglishThenToTheKeyAndKeepsTheChoice) {
  Localization l;
  l.SetSourceFolder(folder_);
  EXPECT_EQ(l.SourceCount(), 2);  // the broken file is left out, with a warning
  // English comes before German although de.po sorts before en.po, so the list does not follow
  // file names.
  EXPECT_EQ(l.EnabledLanguages(), (std::vector<std::string>{"English", "German"}));
  EXPECT_EQ(l.CurrentLanguage(), "English");
  EXPECT_EQ(l.Translate("Home/Season"), "Season");
  // An unknown language is refused with false.
  EXPECT_FALSE(l.CurrentLanguage("Klingon"));
  ASSERT_TRUE(l.CurrentLanguage("German"));
  EXPECT_EQ(l.Translate("Home/Season"), "Saison");
  EXPECT_EQ(l.Translate("Only English"), "only");
  EXPECT_EQ(l.Translate("No/Such term"), "No/Such term");
  // The repeat is deliberate: a missing term returns its key each time but is warned about only
  // once, as the count below shows.
  EXPECT_EQ(l.Translate("No/Such term"), "No/Such term");
  int warnings = 0;
  for (auto& line : eng::Console::Lines())
    warnings += line.find("no text for the term \"No/Such term\"") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  bool brokenNamed = false;
  for (auto& line : eng::Console::Lines())
    brokenNamed |= line.find("broken.po: line 2") != std::string::npos;
  EXPECT_TRUE(brokenNamed);

  // A later start reads the stored choice.
  Localization next;
  // No language is set on this second object, so German can only come from the choice stored by
  // the first.
  next.SetSourceFolder(folder_);
  EXPECT_EQ(next.CurrentLanguage(), "German");
}

// Drawn texts: the current language, then English, then the text itself, never logged; a change
// of language is told once per change.
TEST_F(LocalizationTest, LookupServesDrawnTextsAndAChangeIsToldOnce) {
  Localization l;
  l.SetSourceFolder(folder_);
  std::vector<std::string> told;
  eng::Connection c =
      l.LanguageChanged.Connect([&](const std::string& name) { told.push_back(name); });
  struct Case {
    const char* language;
    const char* text;
    const char* shown;
  };
  // "Saison" is no key in either catalogue, so text that is already translated passes through
  // unchanged. "Untranslated" has an empty German msgstr and no English entry, so it too comes
  // back as it is. Five rows in a row select German, yet only the first may raise the signal.
  for (Case k : {Case{"English", "Home/Season", "Season"}, Case{"English", "400", "400"},
                 Case{"German", "Home/Season", "Saison"}, Case{"German", "Only English", "only"},
                 Case{"German", "Untranslated", "Untranslated"}, Case{"German", "Saison", "Saison"},
                 Case{"German", "", ""}}) {
    ASSERT_TRUE(l.CurrentLanguage(k.language));
    EXPECT_EQ(l.Lookup(k.text), k.shown) << k.language << " " << k.text;
  }
  EXPECT_EQ(told, (std::vector<std::string>{"German"}));  // English to English is no change
  ASSERT_TRUE(l.CurrentLanguage("English"));
  EXPECT_EQ(told, (std::vector<std::string>{"German", "English"}));
  // Several of the lookups above found no entry, so a warning from Lookup would show up here.
  for (auto& line : eng::Console::Lines())
    EXPECT_EQ(line.find("no text for the term"), std::string::npos) << line;
}

}  // namespace
