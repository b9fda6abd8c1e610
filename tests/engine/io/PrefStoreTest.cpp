/*
 * Checks a key-value store kept in an SQLite file, and the static calls that pass through to one
 * shared store. Some tests run on an in-memory store; those about what survives use a fresh
 * temporary folder and let go of one store before opening the next, so that the values have to
 * come from disk. Damaged files and unusable folders must lead to a working replacement and a
 * console line, which is why the log capture starts before the store is opened. The crash test
 * forks writers, kills them in the middle of a write and reads what is left.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "IoTestSupport.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/PrefStore.h"
#include "engine/io/Prefs.h"

namespace eng {
namespace {

using testing::LogCapture;
using testing::TempFolder;

// Finds the files a store has set aside. Searching backwards from position 0 can match only at the
// start of the name, so this is a prefix test; whatever follows ".broken-" is left open.
std::vector<std::filesystem::path> MovedAsideFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(std::string(PrefStore::kFileName) + ".broken-", 0) == 0) {
      found.push_back(entry.path());
    }
  }
  return found;
}

// Overwrites bytes in place from the offset on and leaves the rest of the file alone. With offset
// 4096 and 12288 bytes, for example, bytes 0 to 4095 keep their content.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes,
                std::streamoff offset = 0) {
  // Opening for both reading and writing keeps what an existing file holds, but fails if there is
  // no file. The second open, for writing alone, then creates it; a successful open also clears
  // the stream's failed state.
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  if (!out) out.open(file, std::ios::binary | std::ios::out);
  out.seekp(offset);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(PrefStoreTest, StoredValuesReadBackExactly) {
  TempFolder folder;
  auto store = PrefStore::OpenInFolder(folder.Path());
  ASSERT_TRUE(store->IsPersistent());

  struct IntCase {
    std::string key;
    std::int32_t value;
  };
  // Both ends of the 32-bit range are here to show up any narrowing or sign change on the way
  // through the store. The empty string is a valid key like the others.
  const IntCase ints[] = {{"zero", 0},
                          {"negative", -17},
                          {"min", std::numeric_limits<std::int32_t>::min()},
                          {"max", std::numeric_limits<std::int32_t>::max()},
                          {"", 5}};
  struct StringCase {
    std::string key;
    std::string value;
  };
  // The explicit length 3 is needed: built from the literal alone, the string would end at the nul
  // and hold just "a". The key with quotes and SQL in it must be stored as plain text, and the
  // last value is 1,048,576 bytes long.
  const StringCase strings[] = {{"empty", ""},
                                {"json", R"({"Coins":400,"LevelsUnlockedS1":1})"},
                                {"utf8", "Schaufelbagger \xC3\xA4\xC3\xB6 \xE6\x8E\x98"},
                                {"embedded nul", std::string("a\0b", 3)},
                                {"quote's \"key\"; DROP TABLE prefs;--", "value"},
                                {"large", std::string(1 << 20, 'x')}};
  // All writes come before the first read, so a key that overwrote another one would show.
  for (const auto& c : ints) ASSERT_TRUE(store->SetInt(c.key, c.value)) << c.key;
  for (const auto& c : strings) ASSERT_TRUE(store->SetString(c.key, c.value)) << c.key;

  for (const auto& c : ints) {
    EXPECT_TRUE(store->HasKey(c.key)) << c.key;
    // 99 is none of the stored numbers, so a read that fell back to the default cannot pass for a
    // stored value.
    EXPECT_EQ(store->GetInt(c.key, 99), c.value) << c.key;
  }
  for (const auto& c : strings) {
    EXPECT_TRUE(store->HasKey(c.key)) << c.key;
    EXPECT_EQ(store->GetString(c.key, "default"), c.value) << c.key;
  }
}

// A key holds either a number or a text, and nothing is converted between them: the text "7" read
// as a number gives the caller's default -3, not 7. Without a default of its own, a caller gets 0
// or an empty text.
TEST(PrefStoreTest, MissingKeysAndKeysOfTheOtherKindGiveTheDefault) {
  auto store = PrefStore::OpenInMemory();
  ASSERT_TRUE(store->SetInt("number", 7));
  ASSERT_TRUE(store->SetString("text", "7"));

  EXPECT_FALSE(store->HasKey("absent"));
  EXPECT_EQ(store->GetInt("absent"), 0);
  EXPECT_EQ(store->GetInt("absent", -3), -3);
  EXPECT_EQ(store->GetString("absent"), "");
  EXPECT_EQ(store->GetString("absent", "fallback"), "fallback");
  EXPECT_EQ(store->GetString("number", "fallback"), "fallback");
  EXPECT_EQ(store->GetInt("text", -3), -3);
}

// The last write decides the kind too: once "k" holds text, the earlier 2 must not be readable as
// a number any more.
TEST(PrefStoreTest, WritingAKeyAgainReplacesItsValueAndKind) {
  auto store = PrefStore::OpenInMemory();
  ASSERT_TRUE(store->SetInt("k", 1));
  ASSERT_TRUE(store->SetInt("k", 2));
  EXPECT_EQ(store->GetInt("k"), 2);
  ASSERT_TRUE(store->SetString("k", "now text"));
  EXPECT_EQ(store->GetString("k"), "now text");
  EXPECT_EQ(store->GetInt("k", -1), -1);
}

TEST(PrefStoreTest, DeleteKeyRemovesOnlyThatKeyAndDeleteAllEmptiesTheStore) {
  auto store = PrefStore::OpenInMemory();
  ASSERT_TRUE(store->SetInt("a", 1));
  ASSERT_TRUE(store->SetString("b", "two"));

  EXPECT_TRUE(store->DeleteKey("a"));
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_EQ(store->GetInt("a", -1), -1);
  EXPECT_EQ(store->GetString("b"), "two");
  // Deleting a key that does not exist counts as success, so callers need not ask HasKey first.
  EXPECT_TRUE(store->DeleteKey("never stored"));

  // Together with "b" this leaves one text and one number for DeleteAll to remove.
  ASSERT_TRUE(store->SetInt("c", 3));
  EXPECT_TRUE(store->DeleteAll());
  EXPECT_FALSE(store->HasKey("b"));
  EXPECT_FALSE(store->HasKey("c"));
}

TEST(PrefStoreTest, ValuesSurviveClosingAndReopening) {
  TempFolder folder;
  {
    // The inner scope ends this store's life before the folder is opened again. The deleted key
    // checks that removals reach the file as well as writes.
    auto store = PrefStore::OpenInFolder(folder.Path());
    ASSERT_TRUE(store->SetInt("isLowCoinsOpenedPrevious", 1));
    ASSERT_TRUE(store->SetString("LanguageSelected", "German"));
    ASSERT_TRUE(store->SetInt("deleted", 4));
    ASSERT_TRUE(store->DeleteKey("deleted"));
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(folder.Path() / PrefStore::kFileName));

  auto store = PrefStore::OpenInFolder(folder.Path());
  EXPECT_EQ(store->File(), folder.Path() / PrefStore::kFileName);
  EXPECT_EQ(store->GetInt("isLowCoinsOpenedPrevious"), 1);
  EXPECT_EQ(store->GetString("LanguageSelected"), "German");
  EXPECT_FALSE(store->HasKey("deleted"));
}

// Some damage SQLite notices at once, some only when it reads the pages.
struct BrokenFileCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  // Makes the broken file at the given path, in a folder that is still empty. A plain function
  // pointer is enough, as the lambdas below capture nothing.
  void (*damage)(const std::filesystem::path& file);
};

class PrefStoreBrokenFileTest : public ::testing::TestWithParam<BrokenFileCase> {};

TEST_P(PrefStoreBrokenFileTest, IsMovedAsideAndAFreshStoreIsUsed) {
  TempFolder folder;
  const std::filesystem::path file = folder.Path() / PrefStore::kFileName;
  GetParam().damage(file);
  // Read before the store is opened, to compare with the file that was moved aside.
  const auto damagedBytes = ReadWholeFile(file);
  ASSERT_TRUE(damagedBytes.has_value());

  LogCapture log;
  auto store = PrefStore::OpenInFolder(folder.Path());

  EXPECT_TRUE(log.Contains("moved it to")) << "the player's console must say what happened";
  const auto aside = MovedAsideFiles(folder.Path());
  // Exactly one file: the damage must be dealt with in a single move, whether it was found on
  // opening or later while reading pages.
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadWholeFile(aside[0]), damagedBytes) << "the broken file is kept as it was";

  ASSERT_TRUE(store->IsPersistent());
  EXPECT_FALSE(store->HasKey("coins"));
  ASSERT_TRUE(store->SetInt("coins", 400));
  // Lets go of the store first, so the 400 below is read from the new file by a store that did not
  // write it. This also shows that the replacement is not taken for broken in turn.
  store.reset();
  EXPECT_EQ(PrefStore::OpenInFolder(folder.Path())->GetInt("coins"), 400);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, PrefStoreBrokenFileTest,
    ::testing::Values(BrokenFileCase{"GarbageBytes",
                                     [](const std::filesystem::path& file) {
                                       // No file exists yet, so WriteBytes creates it. The content
                                       // does not begin with the header text that SQLite looks
                                       // for.
                                       WriteBytes(file, std::string(8192, '\xA7') +
                                                            "not a database at all");
                                     }},
                      BrokenFileCase{"DamagedPagesBehindAValidHeader",
                                     [](const std::filesystem::path& file) {
                                       {
                                         // The block closes the store before its file is scribbled
                                         // on. The 200 values of 300 bytes make 60,000 bytes, well
                                         // past byte 16,384, where the scribbling ends, so real
                                         // pages are hit.
                                         auto store = PrefStore::OpenInFolder(file.parent_path());
                                         for (int i = 0; i < 200; ++i) {
                                           store->SetString("key" + std::to_string(i),
                                                            std::string(300, 'v'));
                                         }
                                       }
                                       // Leaves the 100-byte header alone and scribbles over the
                                       // b-tree pages.
                                       WriteBytes(file, std::string(4096 * 3, '\x5A'), 4096);
                                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// When no file can be made, the store still works for as long as it lives, but admits through
// IsPersistent and an empty File that nothing will be kept.
TEST(PrefStoreTest, FolderThatCannotHoldAFileFallsBackToMemory) {
  TempFolder folder;
  // A regular file where the folder should be: no file can ever be made under it, even as root.
  const std::filesystem::path blocker = folder.Path() / "blocker";
  WriteBytes(blocker, "x");

  LogCapture log;
  auto store = PrefStore::OpenInFolder(blocker / "data");

  EXPECT_TRUE(log.Contains("in memory"));
  EXPECT_FALSE(store->IsPersistent());
  EXPECT_TRUE(store->File().empty());
  ASSERT_TRUE(store->SetString("k", "v"));
  EXPECT_EQ(store->GetString("k"), "v");
}

// A value long enough to span many database pages, tagged with its generation so any mix of two
// writes (or a cut-off write) is visible.
std::string GenerationValue(int generation) {
  // Generation 27, for example, gives "27:" and then 262,144 times the letter b, as 27 % 26 is 1.
  // Neighbouring generations differ in both number and letter, so pages from two writes cannot
  // pass for one value.
  return std::to_string(generation) + ":" +
         std::string(256 * 1024, static_cast<char>('a' + generation % 26));
}

// Reads the number before the colon: "27:bbb" gives 27. Without a colon, or with nothing before
// it, the result is -1, which also covers an empty value. Text before the colon that is no number
// makes stoi throw.
int GenerationOf(const std::string& value) {
  std::size_t colon = value.find(':');
  if (colon == std::string::npos || colon == 0) return -1;
  return std::stoi(value.substr(0, colon));
}

// Writes ever newer generations until killed, sending a byte after each commit.
[[noreturn]] void WriteGenerationsForever(const std::filesystem::path& folder, int committedFd) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  auto store = PrefStore::OpenInFolder(folder);
  // Goes on from what the last killed writer left, so the numbers keep rising across all kills;
  // with no value stored yet the first one written is 1. The exit codes 3, 4 and 5 tell the
  // failures apart, and _exit leaves without running the exit handlers inherited from the test
  // program.
  int generation = store->HasKey("save") ? GenerationOf(store->GetString("save")) : 0;
  if (generation < 0) ::_exit(3);
  while (true) {
    if (!store->SetString("save", GenerationValue(++generation))) ::_exit(4);
    char committed = 1;
    // Sent only after SetString has reported success, so each byte the parent reads stands for a
    // write that must survive the kill.
    if (::write(committedFd, &committed, 1) != 1) ::_exit(5);
  }
}

TEST(PrefStoreTest, KilledWriterLeavesTheOldOrTheNewValueNeverATornOne) {
  TempFolder folder;
  int lastGeneration = 0;
  constexpr int kKills = 12;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      // Never returns, so the child cannot run on into the parent's half of the loop.
      WriteGenerationsForever(folder.Path(), pipeFds[1]);
    }
    ::close(pipeFds[1]);
    // Times one write, then kills the next one at a point that moves through it from kill to
    // kill, so the kills land at different stages of a commit.
    char committed = 0;
    // The parent has closed its own copy of the write end. If the child stops early, read
    // therefore returns 0 at the end of the pipe and the test fails instead of hanging.
    bool twoCommits = ::read(pipeFds[0], &committed, 1) == 1;
    const auto firstCommit = std::chrono::steady_clock::now();
    twoCommits = twoCommits && ::read(pipeFds[0], &committed, 1) == 1;
    const auto oneWrite = std::chrono::steady_clock::now() - firstCommit;
    // The first kill waits 0.5/12 of the measured time, about 4 percent, and the last one 11.5/12,
    // about 96 percent.
    std::this_thread::sleep_for(oneWrite * (kill + 0.5) / kKills);
    ::kill(child, SIGKILL);
    ::close(pipeFds[0]);
    int status = 0;
    // Waiting makes sure the writer is gone before the parent opens the same file, and leaves no
    // zombie behind.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(twoCommits) << "the writer stopped early, exit status " << status;
    ASSERT_TRUE(WIFSIGNALED(status));

    auto store = PrefStore::OpenInFolder(folder.Path());
    ASSERT_TRUE(store->IsPersistent());
    const std::string value = store->GetString("save");
    const int generation = GenerationOf(value);
    // Two bytes were read, so at least two generations were committed on top of the last one seen:
    // after generation 5 the file must hold 7 or more. It may hold more, since a later write can
    // finish before the kill lands.
    ASSERT_GE(generation, lastGeneration + 2) << "a committed write was lost";
    ASSERT_EQ(value, GenerationValue(generation)) << "torn value";
    lastGeneration = generation;
  }
}

// Replace hands back the store that was in use, which lets a test set one aside and return it
// later.
TEST(PrefsTest, StaticCallsGoToTheOpenedStoreAndCanBeSwapped) {
  TempFolder folder;
  auto previous = Prefs::Replace(nullptr);

  PrefStore& opened = Prefs::Open(folder.Path());
  EXPECT_EQ(&Prefs::Get(), &opened);
  ASSERT_TRUE(Prefs::SetInt("HRT", 12));
  ASSERT_TRUE(Prefs::SetString("LastReward", "3"));
  EXPECT_EQ(opened.GetInt("HRT"), 12);

  // The file store stays alive in this variable while the in-memory one takes its place, so
  // writing 99 must not touch the 12 it holds.
  auto fileStore = Prefs::Replace(PrefStore::OpenInMemory());
  EXPECT_FALSE(Prefs::HasKey("HRT")) << "the swapped-in store starts empty";
  ASSERT_TRUE(Prefs::SetInt("HRT", 99));

  Prefs::Replace(std::move(fileStore));
  EXPECT_EQ(Prefs::GetInt("HRT"), 12);
  EXPECT_EQ(Prefs::GetString("LastReward"), "3");
  EXPECT_TRUE(Prefs::DeleteKey("HRT"));
  EXPECT_FALSE(Prefs::HasKey("HRT"));
  EXPECT_TRUE(Prefs::DeleteAll());
  EXPECT_FALSE(Prefs::HasKey("LastReward"));

  // The store is shared by the whole process, so the one found at the start goes back for the
  // tests that follow.
  Prefs::Replace(std::move(previous));
}

TEST(PrefsTest, UseBeforeOpeningGivesAnInMemoryStoreAndSaysSo) {
  auto previous = Prefs::Replace(nullptr);
  LogCapture log;

  // The first call has to make a store by itself, and the console must say that its values will
  // not be kept.
  EXPECT_EQ(Prefs::GetInt("anything", 5), 5);
  EXPECT_FALSE(Prefs::Get().IsPersistent());
  EXPECT_TRUE(log.Contains("before they were opened"));

  Prefs::Replace(std::move(previous));
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST(PrefStoreTest, SeveralTextsWrittenTogetherAreAllThereAfterReopening) {
  testing::TempFolder folder;
  {
    auto store = PrefStore::OpenInFolder(folder.Path());
    // "a" exists already and "b" does not, so the joint write has to both replace and add.
    store->SetString("a", "old");
    const std::pair<std::string_view, std::string_view> values[] = {{"a", "new"}, {"b", "[1]"}};
    ASSERT_TRUE(store->SetStrings(values));
    // The transaction is over: single writes work as before.
    EXPECT_TRUE(store->SetInt("c", 3));
  }
  auto store = PrefStore::OpenInFolder(folder.Path());
  EXPECT_EQ(store->GetString("a"), "new");
  EXPECT_EQ(store->GetString("b"), "[1]");
  EXPECT_EQ(store->GetInt("c"), 3);
}

}  // namespace
}  // namespace eng
