/*
 * Runs the program's profile commands as separate processes on a temporary data folder and checks
 * exit codes, printed text and the files left behind. The fixture makes the folder, supplies the
 * option that points each command at it, and writes the texts to import. Since each command is a
 * new process, a later export or show reveals what an earlier import or reset really left on disk.
 * The order of commands within a test therefore matters.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

using test::Outcome;
using test::Tavrolo;

struct ProfileCommand : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("tavrolo-profile-" + std::to_string(::getpid()));
  // Starts with a space, so it can be appended straight to a command.
  std::string data;
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    data = " --data-dir " + dir.string();
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return dir / name;
  }
  // Counts names that begin with the backup prefix; rfind with position 0 matches only at the
  // start. The import texts share this folder, so their names must not begin that way.
  int Backups() {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir))
      n += e.path().filename().string().rfind("profile-backup-", 0) == 0;
    return n;
  }
};

TEST_F(ProfileCommand, ImportsAReadableTextAndRefusesABrokenOneWithoutTouchingTheSave) {
  auto good = Write("good.json", R"({"Coins":750,"GameSessions":4})");
  // Cut off before its closing brace, so it must be refused although it names a coin amount.
  auto bad = Write("bad.json", "{\"Coins\": 75");
  EXPECT_EQ(Tavrolo("profile import " + good.string() + data).code, 0);
  Outcome refused = Tavrolo("profile import " + bad.string() + data);
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.out.find("not a readable profile"), std::string::npos);
  // The export comes after the refused import, so the 750 coins it shows prove that the good save
  // is still there.
  Outcome shown = Tavrolo("profile export -" + data);
  EXPECT_EQ(shown.code, 0);
  // Read by the game's rules: what the text has, and the rest as a loaded profile has it.
  EXPECT_EQ(shown.out.rfind("{\"Coins\":750,", 0), 0u) << shown.out;
  EXPECT_NE(shown.out.find("\"LevelsUnlockedS2\":1,"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("\"GameSessions\":4,"), std::string::npos) << shown.out;
}

TEST_F(ProfileCommand, ExportOfAnEmptyDataFolderIsTheNewProfilesText) {
  std::string machines;
  for (int i = 0; i < 12; ++i)
    machines += std::string(i ? "," : "") + R"({"Petrol":100,"Servicing":100})";
  Outcome shown = Tavrolo("profile export -" + data);
  EXPECT_EQ(shown.code, 0);
  // The whole text is compared, so key order, number format, the twelve machines and the final
  // newline are all fixed by this test.
  EXPECT_EQ(
      shown.out,
      R"({"Coins":400,"LevelsUnlocked":1,"LevelsUnlockedS2":1,"LevelsUnlockedS3":1,)"
      R"("LevelsUnlockedS4":1,"LevelsUnlockedS5":1,"LevelsUnlockedS6":1,"AdsPurchased":false,)"
      R"("LevelChestS1":false,"LevelChestS2":false,"LevelChestS3":false,"LevelChestS4":false,)"
      R"("LevelChestS5":false,"LevelChestS6":false,"PetrolFilled":0,"SpinsQuantity":1,)"
      R"("CardsQuantity":1,"CoinsEarnedBySpinner":0,"CoinsEarnedByCard":0,"GameSessions":0,)"
      R"("SoundVolume":1,"MusicVolume":1,"Machines":[)" +
          machines + "]}\n");
  EXPECT_EQ(Tavrolo("profile show" + data).code, 0);
}

TEST_F(ProfileCommand, ReplacingOrResettingKeepsTheOldSaveInABackup) {
  auto first = Write("a.json", R"({"Coins":1})");
  auto second = Write("b.json", R"({"Coins":2})");
  Tavrolo("profile import " + first.string() + data);
  // The first import finds no save to keep; only the second replaces one.
  EXPECT_EQ(Backups(), 0);
  Tavrolo("profile import " + second.string() + data);
  EXPECT_EQ(Backups(), 1);
  EXPECT_EQ(Tavrolo("profile reset" + data).code, 0);
  EXPECT_NE(Tavrolo("profile show" + data).out.find("no saved profile"), std::string::npos);
  EXPECT_GE(Backups(), 1);
}

}  // namespace
