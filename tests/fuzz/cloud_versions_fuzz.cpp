// The cloud folder is shared through sync tools and may hold anything: files cut short, hand-made
// names, bytes that are no save. Opening and reading the newest version must fail cleanly or give
// a save, and a commit over whatever is there must land.
// The input is a folder: files separated by a line "--", each a name line then its contents.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/gameservices/DesktopGameServices.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kNowMs = 1'800'000'000'000;

void WriteFolder(const fs::path& folder, std::string_view input) {
  int count = 0;
  while (!input.empty() && count++ < 16) {
    size_t end = input.find("\n--\n");
    std::string_view file = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 4);
    size_t newline = file.find('\n');
    std::string name(file.substr(0, newline));
    std::string_view body = newline == std::string_view::npos ? "" : file.substr(newline + 1);
    // Only names a folder can hold; a few bytes are all a file system refuses.
    for (char& c : name) {
      if (c == '/' || c == '\0') c = '_';
    }
    if (name.empty() || name == "." || name == ".." || name.size() > 200) continue;
    std::ofstream(folder / name, std::ios::binary).write(body.data(), std::streamsize(body.size()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path root =
      fs::temp_directory_path() / ("tavrolo-cloud-fuzz-" + std::to_string(::getpid()));
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(root / "slot", ec);
  WriteFolder(root / "slot", std::string_view(reinterpret_cast<const char*>(data), size));

  plat::MainThreadQueue queue;
  plat::DesktopGameServicesOptions options;
  options.accountEmail = "player@example.org";
  options.cloudFolder = root;
  options.leaderboardFile = root / "leaderboards.json";
  options.clockMs = [] { return kNowMs; };
  plat::DesktopGameServices services(queue, options);
  services.Initialize({});
  services.SignIn([](bool) {});
  queue.Drain();

  plat::SavedGameHandle handle("", 0);
  bool opened = false;
  services.OpenSavedGame("slot", [&](plat::OpenStatus status, const plat::SavedGameHandle& game) {
    opened = status == plat::OpenStatus::Success;
    handle = game;
  });
  queue.Drain();
  if (!opened) __builtin_trap();
  services.ReadSavedGame(handle, [](plat::ReadStatus status, const plat::Bytes& bytes) {
    if (status == plat::ReadStatus::Success &&
        bytes.size() > plat::DesktopGameServices::kMaxVersionBytes)
      __builtin_trap();
  });
  queue.Drain();
  bool committed = false;
  services.CommitSavedGame(handle, plat::Bytes{'o', 'k'}, "fuzz", [&](bool ok) { committed = ok; });
  queue.Drain();
  if (!committed) __builtin_trap();
  eng::Console::Clear();
  return 0;
}
