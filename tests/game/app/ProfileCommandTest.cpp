#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code;
  std::string out;
};

Outcome Tavrolo(const std::string& args) {
  std::string cmd = std::string(TAVROLO_BINARY) + " " + args + " 2>&1";
  Outcome r{0, ""};
  FILE* p = popen(cmd.c_str(), "r");
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) r.out += buf;
  int status = p ? pclose(p) : -1;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

struct ProfileCommand : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("tavrolo-profile-" + std::to_string(::getpid()));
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
  int Backups() {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir))
      n += e.path().filename().string().rfind("profile-backup-", 0) == 0;
    return n;
  }
};

TEST_F(ProfileCommand, ImportsAReadableTextAndRefusesABrokenOneWithoutTouchingTheSave) {
  auto good = Write("good.json", R"({"Coins":750,"GameSessions":4})");
  auto bad = Write("bad.json", "{\"Coins\": 75");
  EXPECT_EQ(Tavrolo("profile import " + good.string() + data).code, 0);
  Outcome refused = Tavrolo("profile import " + bad.string() + data);
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.out.find("not a readable profile"), std::string::npos);
  Outcome shown = Tavrolo("profile export -" + data);
  EXPECT_EQ(shown.code, 0);
  EXPECT_EQ(shown.out, "{\"Coins\":750,\"GameSessions\":4}\n");
}

TEST_F(ProfileCommand, ReplacingOrResettingKeepsTheOldSaveInABackup) {
  auto first = Write("a.json", R"({"Coins":1})");
  auto second = Write("b.json", R"({"Coins":2})");
  Tavrolo("profile import " + first.string() + data);
  EXPECT_EQ(Backups(), 0);
  Tavrolo("profile import " + second.string() + data);
  EXPECT_EQ(Backups(), 1);
  EXPECT_EQ(Tavrolo("profile reset" + data).code, 0);
  EXPECT_EQ(Tavrolo("profile show" + data).code, 1);  // nothing stored any more
  EXPECT_GE(Backups(), 1);
}

}  // namespace
