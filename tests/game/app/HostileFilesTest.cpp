// Hostile files of every kind through `check` and a headless run: each gets a message naming the
// file, and no run crashes or hangs (a generous process timeout catches a hang; it is no speed
// goal).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// How one run of the program ended, with what it printed on both output streams.
struct Outcome {
  int code;  // exit code; -1 for a crash, 124 for a hang
  std::string out;
};

// Runs the program through a shell with `args` pasted in unquoted, so a path in it must hold no
// spaces or shell characters. Standard error is folded into `out`, so the tests can search one
// text for a message.
Outcome Tavrolo(const std::string& args) {
  std::string cmd = "timeout -s KILL 60 " + std::string(TAVROLO_BINARY) + " " + args + " 2>&1";
  Outcome r{0, ""};
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  while (p && fgets(buf, sizeof buf, p)) r.out += buf;
  // The loop above drains the pipe to its end first; a child still writing to a closed pipe could
  // be ended by SIGPIPE and pass for a crash. If popen fails, the status -1 is no normal exit, so
  // the code becomes -1.
  int status = p ? pclose(p) : -1;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // A shell gives 128 plus the signal number for a process ended by a signal, so SIGKILL (9) reads
  // as 137.
  if (r.code == 137) r.code = 124;  // killed by the timeout
  return r;
}

// Nested(1) gives {"objects":[{"name":"n","children":[]}]}. Each opening is matched by a closing,
// so the text stays valid JSON and its depth is the only thing to object to.
std::string Nested(int depth) {
  std::string s = R"({"objects":[)";
  for (int i = 0; i < depth; ++i) s += R"({"name":"n","children":[)";
  for (int i = 0; i < depth; ++i) s += "]}";
  return s + "]}";
}

// Builds a star: corners alternate between radius 2 and 1 around the origin, so Polygon(4) starts
// at (2, 0) and then (0, 1). The coordinates stay within -2 to 2, which leaves the number of
// points as the thing to refuse.
std::string Polygon(int points) {
  std::string s = R"({"objects":[{"name":"P","components":[{"type":"PolygonCollider2D","points":[)";
  for (int i = 0; i < points; ++i) {
    double a = 6.283185307 * i / points, r = i % 2 ? 1.0 : 2.0;
    s += (i ? "," : "") + std::string("[") + std::to_string(r * std::cos(a)) + "," +
         std::to_string(r * std::sin(a)) + "]";
  }
  return s + "]}]}]}";
}

// Objects(2) gives {"objects":[{"name":"o"},{"name":"o"}]}; the comma goes before each object but
// the first.
std::string Objects(int count) {
  std::string s = R"({"objects":[)";
  for (int i = 0; i < count; ++i) s += std::string(i ? "," : "") + R"({"name":"o"})";
  return s + "]}";
}

// One row of the table below. Scene rows leave `input` at its default; it decides which command
// line the headless run gets.
struct Case {
  const char* name;
  const char* file;  // under the case's content folder
  std::string text;
  const char* message;  // a piece of the message expected
  bool input = false;   // an input script rather than a scene
};

class HostileFiles : public ::testing::Test {
 protected:
  // The process id keeps test processes running side by side apart. Tests within one process share
  // the path, so SetUp clears it first.
  fs::path root = fs::temp_directory_path() / ("tavrolo-hostile-" + std::to_string(::getpid()));
  void SetUp() override {
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override {
    // One test takes all permissions from a folder, and remove_all could not empty it like that.
    // This also runs after a failed assertion or a skip.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add);
    std::error_code ec;
    // The iterator enters a folder only when it steps on, after the loop body has given the owner
    // access, so a closed folder is opened in time to be walked.
    for (auto& e :
         fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root);
  }
};

TEST_F(HostileFiles, EveryKindGetsAMessageAndNoCrashOrHangInCheckAndAHeadlessRun) {
  // Templates that each include the next twice: 2^31 copies if nothing stopped them.
  std::vector<std::pair<std::string, std::string>> templates;
  // t0 asks for two of t1, those for four of t2, and so on to 2^30 leaves of t30, all from 31 tiny
  // files. The limit has to act during expansion, not on file size.
  for (int i = 0; i < 31; ++i)
    templates.push_back({"t" + std::to_string(i) + ".json",
                         i == 30
                             ? std::string(R"({"name":"leaf"})")
                             : R"({"name":"t","children":[{"template":"t)" + std::to_string(i + 1) +
                                   R"("},{"template":"t)" + std::to_string(i + 1) + R"("}]})"});
  // Each message must appear in both the check and the headless run. The huge numbers are valid
  // JSON and fit a double (1e308 is below about 1.8e308), so it is the range check that must
  // refuse them, not the parser; 1e39 would already overflow a float.
  const Case cases[] = {
      {"broken JSON", "scenes/broken.json", R"({"objects":[{"name":)", "broken JSON"},
      {"invalid UTF-8", "scenes/utf8.json", "{\"objects\":[{\"name\":\"\xff\xfe\xc3\"}]}",
       "broken JSON"},
      {"nesting 100,000 deep", "scenes/deep.json", Nested(100000), "nested deeper than"},
      {"position past the limits", "scenes/far.json",
       R"({"objects":[{"name":"F","position":[1e308,-1e308],"components":[{"type":"Rigidbody2D"},{"type":"BoxCollider2D"}]}]})",
       "expected a number between"},
      {"density past the limits", "scenes/dense.json",
       R"({"objects":[{"name":"D","components":[{"type":"Rigidbody2D"},{"type":"BoxCollider2D","density":1e39}]}]})",
       "expected a number between"},
      {"template expansion", "scenes/expand.json", R"({"objects":[{"template":"t0"}]})",
       "objects, template copies included"},
      {"too many objects", "scenes/many.json", Objects(25000), "objects, template copies"},
      {"polygon of 5,000 points", "scenes/poly.json", Polygon(5000), "at most 256 points"},
      {"input field of the wrong type", "inputs/down.json",
       R"({"events":[{"frame":1,"key":"Left","down":"yes"}]})", "\"down\" must be true or false",
       true},
      {"input null and string id", "inputs/id.json",
       R"({"events":[{"frame":1,"touch":"down","id":"one","x":null}]})", "\"id\" must be", true},
      {"input tap of strings", "inputs/tap.json", R"({"events":[{"frame":1,"tap":["a","b"]}]})",
       "\"tap\" needs [x, y]", true},
      {"input time 1e308", "inputs/time.json", R"({"events":[{"time":1e308,"key":"Left"}]})",
       "\"time\" must be seconds", true},
  };
  // Feeds only the printed summary; the expectations in the loop decide the result.
  int crashes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path content = root / "content";
    // Rebuilt for each case, so a hostile file from the case before cannot cause this one's
    // message.
    fs::remove_all(content);
    fs::create_directories(content / "scenes");
    fs::create_directories(content / "inputs");
    fs::create_directories(content / "templates");
    fs::create_directories(content / "settings");
    // The shipped settings are copied so that the file under test is the hostile part of the
    // folder.
    fs::copy(fs::path(TAVROLO_CONTENT_DIR) / "settings", content / "settings",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (auto& [name, text] : templates) std::ofstream(content / "templates" / name) << text;
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // program opens it. Binary mode keeps the bytes as given.
    std::ofstream(content / c.file, std::ios::binary) << c.text;
    const std::string file = (content / c.file).string();

    Outcome checked = Tavrolo("check --content " + content.string() + " " + file);
    EXPECT_EQ(checked.code, 1) << checked.out.substr(0, 2000);
    EXPECT_NE(checked.out.find(c.message), std::string::npos) << checked.out.substr(0, 2000);

    Outcome run =
        c.input
            ? Tavrolo("--headless --frames 5 --input " + file)
            : Tavrolo("--headless --frames 5 --content " + content.string() + " --scene " + file);
    // The comparison is worked out before the +=, so each bad run adds 1.
    crashes += run.code < 0 || run.code == 124;
    EXPECT_GT(run.code, 0) << run.out.substr(0, 2000);
    // Together with the check above, this accepts 1 to 123 only: a refusal, not a success, a
    // timeout or a shell's 128-plus-signal status.
    EXPECT_LT(run.code, 124) << "crashed or hung: " << run.out.substr(0, 2000);
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out.substr(0, 2000);
  }
  std::printf("hostile files: %zu kinds, %d crashes or hangs\n", std::size(cases), crashes);
}

// Opening a FIFO for reading normally blocks until a writer comes, and here none does, so the
// program has to look at the file type before it opens the path.
TEST_F(HostileFiles, AFifoAndAnUnreadableFolderAreReportedNotWaitedOn) {
  fs::path fifo = root / "scenes" / "pipe.json";
  fs::create_directories(fifo.parent_path());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Outcome checked = Tavrolo("check " + root.string());
  EXPECT_EQ(checked.code, 1);
  EXPECT_NE(checked.out.find("pipe.json: not a regular file"), std::string::npos) << checked.out;
  Outcome direct = Tavrolo("check " + fifo.string());
  EXPECT_EQ(direct.code, 1);
  EXPECT_NE(direct.out.find("not a regular file"), std::string::npos) << direct.out;
  Outcome run = Tavrolo("--headless --frames 5 --scene " + fifo.string());
  EXPECT_EQ(run.code, 1) << run.out;
  EXPECT_NE(run.out.find("not a regular file"), std::string::npos) << run.out;
  Outcome input = Tavrolo("--headless --frames 5 --input " + fifo.string());
  // A refused input script ends with 2, where a refused scene ends with 1.
  EXPECT_EQ(input.code, 2) << input.out;
  EXPECT_NE(input.out.find("not a regular file"), std::string::npos) << input.out;

  fs::path closed = root / "closed";
  fs::create_directories(closed / "inner");
  std::ofstream(closed / "inner" / "a.json") << "{}";
  // Done last, since nothing could be created inside the folder afterwards.
  fs::permissions(closed, fs::perms::none);
  // Root passes permission checks, so the folder would still be readable. The FIFO checks above
  // have already run by then.
  if (::access(closed.c_str(), R_OK) == 0) GTEST_SKIP() << "running as root: folders stay readable";
  Outcome folder = Tavrolo("check " + root.string());
  EXPECT_EQ(folder.code, 1);
  // The FIFO is still under root and is enough for exit code 1, so this message is what proves the
  // folder was noticed.
  EXPECT_NE(folder.out.find("cannot read the folder"), std::string::npos) << folder.out;
}

}  // namespace
