#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Host;
}

namespace tavrolo {

struct Options {
  bool headless = false;
  bool fullscreen = false;
  bool verbose = false;
  std::string scene;  // build index or a scene file
  long frames = -1;   // -1: until the window closes (or 600 headless)
  std::string input;
  std::optional<unsigned long long> seed;
  std::string dataDir;
  std::string contentDir;
  std::string screenshot;
  // --size WxH: the window's size, and the size a headless run lays itself out and draws at.
  int width = 0, height = 0;         // 0: the remembered window size, or 1280x720 headless
  std::string remoteSettings;        // a JSON file read in place of the configured remote settings
  std::string clock;                 // the device clock's start (ISO 8601); empty: the real clock
  std::vector<std::string> command;  // "check PATH...", "profile show" ...
};

// Loads the scene --scene names, for window and headless runs alike: a build index (digits
// only; 0 when none is given) or a scene file. False, with the host's errors, when it fails.
bool LoadStartScene(eng::Host& host, const Options& o);

// Reads "WxH" (such as 1280x720) into w and h; false when it is not two whole numbers from
// kMinSizeSide to kMaxSizeSide pixels.
constexpr int kMinSizeSide = 240, kMaxSizeSide = 16384;
bool ParseSize(const std::string& text, int& w, int& h);

// Returns an exit code >= 0 when the program should stop (help, version, bad option).
int ParseOptions(int argc, char** argv, Options& out);

// The game's content folder, or empty (with every folder tried) when there is none.
std::filesystem::path FindContent(const Options& o, const char* argv0,
                                  std::vector<std::filesystem::path>& tried);

int RunHeadless(const Options& o);
int RunWindow(const Options& o);
int RunCheck(const Options& o);
// Prints the shown texts of the named content files as a gettext template (.pot).
int RunTexts(const Options& o);
int RunProfile(const Options& o);

}  // namespace tavrolo
