#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <utility>

#include "IoTestSupport.h"
#include "engine/io/PrefStore.h"

namespace {

using eng::PrefStore;
using eng::testing::TempFolder;

// Reads give every write at once, whatever the worker has reached; closing commits them all.
TEST(BackgroundCommit, ReadsSeeWritesAtOnceAndClosingCommitsThemAll) {
  TempFolder folder;
  {
    auto store = PrefStore::OpenInFolder(folder.Path());
    store->CommitInBackground();
    ASSERT_TRUE(store->commitsInBackground());
    ASSERT_TRUE(store->SetInt("old", 1));
    ASSERT_TRUE(store->SetString("gone", "x"));
    ASSERT_TRUE(store->DeleteAll());
    EXPECT_FALSE(store->HasKey("old"));  // the clearing shows before it is committed
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(store->SetInt("count", i));
    ASSERT_TRUE(store->SetString("name", "Ostrevan"));
    const std::pair<std::string_view, std::string_view> pair[] = {{"a", "1"}, {"b", "2"}};
    ASSERT_TRUE(store->SetStrings(pair));
    ASSERT_TRUE(store->SetString("gone", "y"));
    ASSERT_TRUE(store->DeleteKey("gone"));
    EXPECT_EQ(store->GetInt("count"), 29);
    EXPECT_EQ(store->GetString("name"), "Ostrevan");
    EXPECT_EQ(store->GetString("count", "text?"), "text?");  // kinds still differ
    EXPECT_EQ(store->GetString("b"), "2");
    EXPECT_FALSE(store->HasKey("gone"));
    EXPECT_FALSE(store->HasKey("old"));
  }
  auto reopened = PrefStore::OpenInFolder(folder.Path());
  EXPECT_EQ(reopened->GetInt("count"), 29);
  EXPECT_EQ(reopened->GetString("name"), "Ostrevan");
  EXPECT_EQ(reopened->GetString("a"), "1");
  EXPECT_FALSE(reopened->HasKey("gone"));
  EXPECT_FALSE(reopened->HasKey("old"));
}

TEST(BackgroundCommit, TicketsTellWhenAWriteIsOnTheDisk) {
  TempFolder folder;
  auto store = PrefStore::OpenInFolder(folder.Path());
  store->CommitInBackground();
  ASSERT_TRUE(store->SetString("save", std::string(64 * 1024, 's')));
  PrefStore::Ticket ticket = store->lastWrite();
  EXPECT_GT(ticket, 0u);
  std::atomic<int> calls{0};
  std::atomic<bool> committed{false};
  store->AfterCommit(ticket, [&](bool ok) {
    committed = ok;
    ++calls;
  });
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(store->CommitStateOf(ticket), PrefStore::CommitState::Committed);
  EXPECT_EQ(calls.load(), 1);
  EXPECT_TRUE(committed.load());
  // Asked after the fact, the answer comes at once.
  bool late = false;
  store->AfterCommit(ticket, [&](bool ok) { late = ok; });
  EXPECT_TRUE(late);
  EXPECT_EQ(store->CommitStateOf(ticket + 1), PrefStore::CommitState::Pending);  // not written
}

// A store in memory has no disk to wait for: it writes at once, and its tickets say so.
TEST(BackgroundCommit, AnInMemoryStoreStaysWithWritingAtOnce) {
  auto store = PrefStore::OpenInMemory();
  store->CommitInBackground();
  EXPECT_FALSE(store->commitsInBackground());
  ASSERT_TRUE(store->SetInt("k", 3));
  EXPECT_EQ(store->CommitStateOf(store->lastWrite()), PrefStore::CommitState::Committed);
}

// What a ticket reported as committed survives the program being killed right after.
TEST(BackgroundCommit, AWriteReportedCommittedSurvivesAKill) {
  TempFolder folder;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::close(fds[0]);
      auto store = PrefStore::OpenInFolder(folder.Path());
      store->CommitInBackground();
      for (int n = 1;; ++n) {
        store->SetInt("round", round);
        store->SetInt("n", n);
        int fd = fds[1];
        // Tells the parent the number once it is on the disk.
        store->AfterCommit(store->lastWrite(), [fd, n](bool ok) {
          if (ok && ::write(fd, &n, sizeof n) != sizeof n) ::_exit(5);
        });
        ::usleep(300);  // a game's pace, not a flood: writes still queue up behind the disk
      }
    }
    ::close(fds[1]);
    int reported = 0, n = 0;
    for (int i = 0; i < 3 + round && ::read(fds[0], &n, sizeof n) == sizeof n; ++i) reported = n;
    ::kill(child, SIGKILL);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_GT(reported, 0);
    auto store = PrefStore::OpenInFolder(folder.Path());
    EXPECT_EQ(store->GetInt("round", -1), round);
    EXPECT_GE(store->GetInt("n"), reported) << "a write reported committed was lost";
  }
}

}  // namespace
