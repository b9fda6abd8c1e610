/*
 * Turns the command line into one of three things: a tool command that works on files, a run
 * without a window, or the game in a window. Parsing comes first and can end the program with its
 * own exit status. The content folder is then settled and the modules registered, which the
 * commands and the game both need. Only a game run goes on to claim a data folder, install the
 * services and adjust them for a player or for an unattended run. After the run the order is
 * reversed: services down, saves committed, temporary folder removed.
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/core/Log.h"
#include "engine/data/Host.h"
#include "engine/data/SceneLoader.h"
#include "engine/io/DataDir.h"
#include "engine/io/FolderLock.h"
#include "engine/io/Log.h"
#include "engine/io/Prefs.h"
#include "engine/render/Application.h"
#include "game/Modules.h"
#include "game/core/Services.h"
#include "game/economy/StoreOverlay.h"
#include "game/ui/ServicesOverlay.h"
#include "platform/ads/DesktopAdvertising.h"
#include "platform/clock/ManualClock.h"
#include "platform/core/Settings.h"
#include "platform/gameservices/DesktopGameServices.h"
#include "platform/store/DesktopStore.h"

namespace tavrolo {
namespace {

// Printed as it stands by --help. An option added to ParseOptions needs its line here by hand, and
// its name in TakesValue too if it takes a value.
const char* kHelp = R"(Usage: tavrolo [OPTION]...            play in a window
       tavrolo --headless [OPTION]...  run without a window and print a JSON report
       tavrolo check [PATH]...         check scene and template files (default: content/)
       tavrolo texts [PATH]...         print the texts they show as a gettext template
       tavrolo profile show|export FILE|import FILE|reset   look at or move the saved profile

Options:
      --headless          no window; fixed frame time, seeded random source
      --window            play in a window (the default)
      --fullscreen        start in fullscreen
      --scene N|FILE      start in the scene with build index N, or in a scene file
      --frames K          stop after K frames (headless default: 600)
      --input FILE        feed a recorded input script (see README)
      --seed S            seed the random source (headless default: 1)
      --screenshot FILE   write a PNG of the last frame (with --frames)
      --size WxH          open the window at W by H pixels; headless runs lay out and
                          draw their screenshot at that size (default 1280x720)
      --data-dir DIR      keep the player's data in DIR instead of the XDG data folder
                          (headless runs without it use an empty folder of their own)
      --content DIR       read the game's content from DIR
      --remote-settings FILE  take the remote settings (tuning values, version lists)
                          from the JSON object in FILE
      --clock TIME        start the device clock at TIME (ISO 8601, such as
                          2026-05-01T10:00:00+00:00) and move it only with the frames
      --verbose           echo console lines to standard error
      --version           print the version and exit
      --help              print this help and exit
)";

// Decides whether the next argument belongs to this option. An option left out of this list would
// get a value only in the --name=value form; with a space between, the value would be read as a
// command word.
bool TakesValue(const std::string& a) {
  return a == "--scene" || a == "--frames" || a == "--input" || a == "--seed" ||
         a == "--screenshot" || a == "--size" || a == "--data-dir" || a == "--content" ||
         a == "--remote-settings" || a == "--clock";
}

}  // namespace

// Splits at the first x, so "1280x720" gives "1280" and "720", while "1280x720x2" fails because
// "720x2" is not all digits. Writes w and h only when both sides are good, so a failed call leaves
// the caller's size as it was.
bool ParseSize(const std::string& text, int& w, int& h) {
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  auto side = [](const std::string& digits, int& out) {
    // These checks come before std::stoi because it throws on text without digits and on overflow.
    // Five digits give at most 99999, which fits an int, and signs and spaces are turned away as
    // well.
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
      return false;
    out = std::stoi(digits);
    return out >= kMinSizeSide && out <= kMaxSizeSide;
  };
  int pw = 0, ph = 0;
  if (!side(text.substr(0, x), pw) || !side(text.substr(x + 1), ph)) return false;
  w = pw;
  h = ph;
  return true;
}

// Returns -1 when the program should carry on, otherwise the exit status: 0 after --help or
// --version, 2 for a usage error. Arguments are handled from left to right, so the last of two
// equal options wins, and an error ahead of --help is reported instead of the help.
int ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    std::string value;
    if (a.rfind("--", 0) == 0 && a.find('=') != std::string::npos) {
      // Cuts at the first '=', so "--content=a=b" gives the value "a=b". The value has to be taken
      // before the next line shortens the name.
      value = a.substr(a.find('=') + 1);
      a = a.substr(0, a.find('='));
    } else if (TakesValue(a)) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "tavrolo: option '%s' needs a value\nTry 'tavrolo --help'.\n",
                     a.c_str());
        return 2;
      }
      // Moving i on keeps the loop from reading the value again as an argument of its own.
      value = argv[++i];
    }
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "--version") {
      std::printf("tavrolo %s\n", TAVROLO_VERSION);
      return 0;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--window") {
      // Shares one flag with --headless, so whichever of the two comes last decides.
      o.headless = false;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--scene") {
      o.scene = value;
    } else if (a == "--frames") {
      char* end = nullptr;
      o.frames = std::strtol(value.c_str(), &end, 10);
      // strtol stops at the first character it can't use, so for "60x" end points at the 'x' and
      // the value is refused.
      if (!end || *end || o.frames < 0) {
        std::fprintf(stderr, "tavrolo: --frames needs a whole number, got '%s'\n", value.c_str());
        return 2;
      }
    } else if (a == "--input") {
      o.input = value;
    } else if (a == "--seed") {
      char* end = nullptr;
      o.seed = std::strtoull(value.c_str(), &end, 10);
      if (!end || *end) {
        std::fprintf(stderr, "tavrolo: --seed needs a whole number, got '%s'\n", value.c_str());
        return 2;
      }
    } else if (a == "--screenshot") {
      o.screenshot = value;
    } else if (a == "--size") {
      if (!ParseSize(value, o.width, o.height)) {
        std::fprintf(stderr,
                     "tavrolo: --size needs a width and height in pixels such as 1280x720 (each "
                     "%d to %d), got '%s'\n",
                     kMinSizeSide, kMaxSizeSide, value.c_str());
        return 2;
      }
    } else if (a == "--data-dir") {
      o.dataDir = value;
    } else if (a == "--content") {
      o.contentDir = value;
    } else if (a == "--remote-settings") {
      o.remoteSettings = value;
    } else if (a == "--clock") {
      // Only the text is kept. main parses it again and dereferences the result without a test,
      // which relies on this check.
      if (!plat::ParseRoundTrip(value)) {
        std::fprintf(stderr,
                     "tavrolo: --clock needs a date and time such as 2026-05-01T10:00:00+00:00, "
                     "got '%s'\n",
                     value.c_str());
        return 2;
      }
      o.clock = value;
    } else if (a.rfind("-", 0) == 0 && a != "-") {  // "-" names standard input or output
      std::fprintf(stderr, "tavrolo: unknown option '%s'\nTry 'tavrolo --help'.\n", a.c_str());
      return 2;
    } else {
      // Plain words keep their order: "check a.json" becomes {"check", "a.json"}, and main takes
      // the first as the command. A stray word in a game run is therefore treated as a command
      // too.
      o.command.push_back(a);
    }
  }
  return -1;
}

}  // namespace tavrolo

int main(int argc, char** argv) {
  using namespace tavrolo;
  Options o;
  int code = ParseOptions(argc, argv, o);
  // Zero counts as finished here, since --help and --version have already printed their answer.
  if (code >= 0) return code;

  namespace fs = std::filesystem;
  std::vector<fs::path> tried;
  fs::path content = FindContent(o, argv[0], tried);
  bool tool = !o.command.empty();  // check and profile name their own files
  if (!content.empty() && !tool && !std::filesystem::exists(content / "settings" / "build.json")) {
    std::fprintf(stderr, "tavrolo: %s holds no game content (no settings/build.json)\n",
                 content.string().c_str());
    return 1;
  }
  if (content.empty() && !tool) {
    std::string where;
    for (const fs::path& t : tried) where += "\n  " + t.string();
    std::fprintf(stderr,
                 "tavrolo: the game's content was not found; looked in:%s\n"
                 "Give its folder with --content DIR.\n",
                 where.c_str());
    return 1;
  }
  // Only a tool command gets this far without a content folder. It falls back to "content" under
  // the working directory.
  if (content.empty()) content = fs::absolute("content");
  // Set before the services are installed, because the path of their settings file is built from
  // this root.
  eng::SceneLoader::Get().SetContentRoot(content);
  eng::SetDefaultContentRoot(content);
  eng::Console::SetEcho(o.verbose);
  // What the services say when nothing is wrong goes to the console (and the headless report),
  // and reaches stderr only with --verbose.
  eng::SetInfoSink(&eng::Console::Log);
  RegisterAllModules();

  // Every command returns from this block, so none of them reaches the folder lock or the service
  // set-up below.
  if (!o.command.empty()) {
    if (o.command[0] == "check") return RunCheck(o);
    if (o.command[0] == "texts") return RunTexts(o);
    if (o.command[0] == "profile") return RunProfile(o);
    std::fprintf(stderr, "tavrolo: unknown command '%s'\nTry 'tavrolo --help'.\n",
                 o.command[0].c_str());
    return 2;
  }
  // A headless run without --data-dir starts from an empty data folder of its own, so it
  // repeats exactly and never touches the player's progress.
  std::filesystem::path scratch;
  if (o.headless && o.dataDir.empty()) {
    // mkdtemp writes the final name over the six X's, so it needs a writable string of our own.
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "tavrolo-headless-XXXXXX").string();
    if (char* made = mkdtemp(tmpl.data())) {
      // Filled only for a folder made here; the clean-up at the end goes by it and so never
      // deletes one given with --data-dir.
      scratch = made;
      o.dataDir = scratch.string();
    }
  }
  // One game per data folder: a second one would save its own profile over the first one's.
  std::optional<eng::FolderLock> folderLock;
  if (std::filesystem::path folder = eng::DataDir::Resolve(o.dataDir); !folder.empty()) {
    bool held = false;
    std::string error;
    // There are three outcomes: the lock is taken, another holder has it and the program stops, or
    // locking failed for some other reason and the game goes on after a message. The lock lives
    // until main returns, so it also covers the last save.
    folderLock = eng::FolderLock::Take(folder, std::chrono::milliseconds(0), &held, &error);
    if (!folderLock && held) {
      std::fprintf(stderr,
                   "tavrolo: another Tavrolo is already running with the data folder %s; close "
                   "it first (or give this one its own --data-dir)\n",
                   folder.c_str());
      return 1;
    }
    if (!folderLock) std::fprintf(stderr, "tavrolo: %s; playing on without it\n", error.c_str());
  }
  // The crash reporter takes the version when the services are installed.
  eng::Application::version(TAVROLO_VERSION);
  if (Services::InstallDesktop(
          o.dataDir, eng::SceneLoader::Get().contentRoot() / "settings" / plat::Settings::kFileName,
          o.remoteSettings)
          .empty())
    std::fprintf(stderr, "tavrolo: no data folder could be found or made; progress is not kept\n");
  // The desktop's leaderboards and achievements appear over the game.
  if (auto* desktop = dynamic_cast<plat::DesktopGameServices*>(Services::gameServices()))
    desktop->SetOverlay(ServicesOverlay::Show);
  // A player in the window answers the store's Buy/Cancel prompt and closes adverts; a run
  // without a window takes the configured answer and watches adverts to their end.
  if (auto* store = dynamic_cast<plat::DesktopStore*>(Services::store()); store && !o.headless)
    store->SetPrompt(StoreOverlay::Show);
  if (auto* ads = dynamic_cast<plat::DesktopAdvertising*>(Services::advertising()))
    ads->SetWatchesByItself(o.headless);
  // A set clock runs with the game's frames, so a run from a given moment repeats exactly.
  std::optional<plat::ManualClock> setClock;
  if (!o.clock.empty()) {
    // The services get a pointer into this optional, which is declared in main so that it outlives
    // both the run and Shutdown.
    setClock.emplace(*plat::ParseRoundTrip(o.clock));
    Services::clock(&*setClock);
  }
  int result = o.headless ? RunHeadless(o) : RunWindow(o);
  Services::Shutdown();  // after the world is gone
  // Quitting is the one moment the game waits for the disk: every save taken gets committed.
  eng::Prefs::Replace(nullptr);
  if (!scratch.empty()) {
    // With an error code remove_all reports failure without throwing, so a folder that can't be
    // deleted doesn't change the run's exit status.
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
  }
  return result;
}
