/*
 * Checks how DataDir::Resolve picks and creates the data folder: an override first, then
 * XDG_DATA_HOME, then HOME. The environment and the current folder belong to the whole process, so
 * tests change them only for a short stretch and put them back, and all folders lie under a
 * temporary root.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <string>

#include "IoTestSupport.h"
#include "engine/io/DataDir.h"

namespace eng {
namespace {

using testing::LogCapture;
using testing::TempFolder;

// Sets (or unsets, for nullopt) an environment variable for the life of the guard.
class EnvVar {
 public:
  EnvVar(const char* name, const std::optional<std::string>& value) : name_(name) {
    // Copied into a string at once, because the pointer from getenv may not outlast the setenv
    // below.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvVar() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time, possibly over a later change.
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the guard; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataDirTest, ChoosesTheFolderByOverrideThenXdgThenHome) {
  TempFolder root;
  const std::string xdg = (root.Path() / "xdg").string();
  const std::string home = (root.Path() / "home").string();
  struct Case {
    const char* what;
    std::optional<std::string> xdgDataHome;
    std::string overrideDir;
    std::filesystem::path expected;
  };
  // An empty override means none. An override is used as given, while the other two get a
  // subfolder appended. With the trailing slash the paths would compare unequal, so Resolve has to
  // drop it.
  const Case cases[] = {
      {"override wins over XDG", xdg, (root.Path() / "custom" / "deep").string(),
       root.Path() / "custom" / "deep"},
      {"XDG_DATA_HOME", xdg, "", root.Path() / "xdg" / "tavrolo"},
      {"no XDG_DATA_HOME", std::nullopt, "", root.Path() / "home" / ".local/share/tavrolo"},
      {"relative XDG_DATA_HOME is ignored", std::string("relative/xdg"), "",
       root.Path() / "home" / ".local/share/tavrolo"},
      {"trailing slash", std::nullopt, (root.Path() / "slash").string() + "/",
       root.Path() / "slash"},
  };
  EnvVar homeVar("HOME", home);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnvVar xdgVar("XDG_DATA_HOME", c.xdgDataHome);
    const std::filesystem::path folder = DataDir::Resolve(c.overrideDir);
    EXPECT_EQ(folder, c.expected);
    EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << "created when missing";
  }
}

TEST(DataDirTest, RelativeOverrideBecomesAbsolute) {
  TempFolder root;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(root.Path());
  const std::filesystem::path folder = DataDir::Resolve("saves");
  std::filesystem::current_path(previous);

  EXPECT_TRUE(folder.is_absolute());
  // The current folder is reported with symbolic links resolved, so the expected path needs the
  // same treatment.
  EXPECT_EQ(folder, std::filesystem::canonical(root.Path()) / "saves");
}

TEST(DataDirTest, FolderThatCannotBeMadeGivesAnEmptyPathAndAMessage) {
  TempFolder root;
  // A plain file where a parent folder is needed makes creation fail whatever rights the user has.
  const auto blocker = root.Path() / "file";
  { std::ofstream(blocker) << "x"; }

  LogCapture log;
  EXPECT_TRUE(DataDir::Resolve(blocker / "data").empty());
  EXPECT_TRUE(log.Contains("cannot create"));
}

}  // namespace
}  // namespace eng
