#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/Options.h"

namespace tavrolo {
namespace fs = std::filesystem;

namespace {

bool HasContent(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / "settings" / "build.json", ec);
}

// The running program's own file: /proc/self/exe, else argv[0] when it names a path.
fs::path OwnFile(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) return self;
  std::string a = argv0 ? argv0 : "";
  if (a.find('/') != std::string::npos) return fs::absolute(a, ec);
  return {};
}

}  // namespace

// In order: --content; $TAVROLO_CONTENT; ../share/tavrolo beside the program (an installed game,
// and a build tree, which links its share/tavrolo to the source content); the data folder the
// game was configured to install into; then every $XDG_DATA_DIRS folder. Only a folder with
// settings/build.json counts, so a stale or half-removed copy is passed over.
fs::path FindContent(const Options& o, const char* argv0, std::vector<fs::path>& tried) {
  if (!o.contentDir.empty()) return fs::absolute(o.contentDir);
  std::vector<fs::path> candidates;
  if (const char* env = std::getenv("TAVROLO_CONTENT"); env && *env) candidates.emplace_back(env);
  if (fs::path self = OwnFile(argv0); !self.empty())
    candidates.push_back(self.parent_path().parent_path() / "share" / "tavrolo");
#ifdef TAVROLO_INSTALL_DATADIR
  candidates.emplace_back(TAVROLO_INSTALL_DATADIR);
#endif
  const char* xdg = std::getenv("XDG_DATA_DIRS");
  std::stringstream dirs(xdg && *xdg ? xdg : "/usr/local/share:/usr/share");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty()) candidates.push_back(fs::path(dir) / "tavrolo");
  for (const fs::path& c : candidates) {
    if (std::find(tried.begin(), tried.end(), c) != tried.end()) continue;
    tried.push_back(c);
    if (HasContent(c)) {
      std::error_code ec;
      fs::path found = fs::weakly_canonical(c, ec);
      return ec ? fs::absolute(c) : found;
    }
  }
  return {};
}

}  // namespace tavrolo
