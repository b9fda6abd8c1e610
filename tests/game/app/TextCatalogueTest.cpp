#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using test::Tavrolo;

// A content folder of its own: a build list, a reachable scene, a demonstration scene, a template
// and an English catalogue that lacks some of their texts.
class TextCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("tavrolo-texts-" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    for (auto sub : {"settings", "scenes", "templates/ui", "localization"})
      fs::create_directories(root_ / sub);
    Write("settings/build.json", R"({"scenes": ["Home"]})");
    Write("scenes/Home.json", R"({"objects": [
      {"name": "Title", "components": [{"type": "Label", "text": "Press start"}]},
      {"name": "Coins", "components": [{"type": "Label", "text": "400"}]},
      {"name": "Quit", "components": [{"type": "Label", "text": "Quit"}]},
      {"name": "Alerts", "template": "ui/box"}]})");
    Write("scenes/demo.json", R"({"objects": [
      {"name": "Note", "components": [{"type": "Label", "text": "only for developers"}]}]})");
    Write("templates/ui/box.json", R"({"name": "Box", "components": [
      {"type": "Dropdown", "options": ["Easy", "Hard"]}]})");
    Write("localization/en.po",
          "msgid \"\"\nmsgstr \"X-Language-Name: English\\n\"\n\n"
          "msgid \"Quit\"\nmsgstr \"Quit\"\n\nmsgid \"Easy\"\nmsgstr \"Easy\"\n\n"
          "msgid \"Hard\"\nmsgstr \"\"\n");
  }
  void TearDown() override { fs::remove_all(root_); }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(root_ / name) << text;
  }
  std::string Content() const { return "--content " + root_.string() + " "; }

  fs::path root_;
};

TEST_F(TextCatalogue, CheckNamesEveryShownTextWithoutAnEnglishMsgidAndSaysHowToAddIt) {
  auto [code, out] = Tavrolo(Content() + "check " + root_.string());
  EXPECT_EQ(code, 1) << out;
  EXPECT_NE(out.find("scenes/Home.json: Title: Label.text: the text \"Press start\" has no msgid "
                     "in localization/en.po"),
            std::string::npos)
      << out;
  // A template copy counts where it is used and where it is defined; an untranslated English
  // entry is as good as none.
  EXPECT_NE(out.find("templates/ui/box.json: Box: Dropdown.options[1]: the text \"Hard\""),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("scenes/Home.json: Alerts: Dropdown.options[1]: the text \"Hard\""),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("\"400\""), std::string::npos) << out;              // a number
  EXPECT_EQ(out.find("\"Quit\""), std::string::npos) << out;             // has its msgid
  EXPECT_EQ(out.find("only for developers"), std::string::npos) << out;  // not shipped
  EXPECT_NE(out.find("scripts/l10n update"), std::string::npos) << out;
  EXPECT_NE(out.find("3 problems in 3 files"), std::string::npos) << out;
}

TEST_F(TextCatalogue, TextsPrintsAGettextTemplateOfTheShownTexts) {
  auto [code, out] = Tavrolo(Content() + "texts " + root_.string());
  ASSERT_EQ(code, 0) << out;
  EXPECT_NE(out.find("#: content/scenes/Home.json\nmsgid \"Press start\"\nmsgstr \"\""),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("#: content/scenes/Home.json content/templates/ui/box.json\nmsgid \"Easy\""),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("only for developers"), std::string::npos) << out;
  std::ofstream(root_ / "texts.pot") << out;
  if (test::Run("command -v msgfmt").code != 0) GTEST_SKIP() << "gettext is not installed";
  auto checked = test::Run("msgfmt --check -o /dev/null " + (root_ / "texts.pot").string());
  EXPECT_EQ(checked.code, 0) << checked.out;
}

// The shipped game: every text of its scenes, templates and code has an English msgid, and every
// catalogue passes msgfmt --check (the same run as scripts/l10n check in CI).
TEST(ShippedTexts, EveryShownTextHasItsEnglishMsgid) {
  if (test::Run("command -v xgettext").code != 0) GTEST_SKIP() << "gettext is not installed";
  fs::path source = fs::path(TAVROLO_CONTENT_DIR).parent_path();
  fs::path out = fs::temp_directory_path() / ("tavrolo-l10n-shipped-" + std::to_string(::getpid()));
  auto [code, text] =
      test::Run("TAVROLO_BIN=" + std::string(TAVROLO_BINARY) + " TAVROLO_L10N_OUT=" + out.string() +
                " " + (source / "scripts" / "l10n").string() + " check");
  EXPECT_EQ(code, 0) << text;
  fs::remove_all(out);
}

}  // namespace
