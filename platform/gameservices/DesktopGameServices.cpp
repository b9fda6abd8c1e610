/*
 * Stands in for online game services with local files: saved games are versions in one folder per
 * game, and best scores are one JSON file. SignIn must follow Initialize, and the other
 * player-facing calls are refused until its posted task has run. A saved game is opened first,
 * which fixes the version to read and gives a handle; reading keeps that handle and committing
 * uses it up. Results travel back through PostBack and the main-thread queue, so a callback does
 * not run inside the call that was given it. Choosing the newest version relies on the time
 * written at the start of each file name.
 */
#include "platform/gameservices/DesktopGameServices.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>
#include <utility>

#include "engine/core/Math.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Log.h"

namespace plat {
namespace {

using nlohmann::json;

// Both writers add this extension and VersionsIn skips files without it, so changing it hides the
// saves already on disk.
constexpr const char* kVersionExtension = ".save";
// Open handles kept for games that were read but never committed.
constexpr std::size_t kMaxOpenHandles = 64;

void Log(const std::string& line) { eng::Log("game services: " + line); }
void Info(const std::string& line) { eng::LogInfo("game services: " + line); }

// A name from a caller, made safe to show: control bytes and non-ASCII become '?'.
std::string Printable(const std::string& text) {
  std::string shown = text.substr(0, 40);
  for (char& c : shown) {
    // Works whether char is signed or not: a byte such as 0xC3 is either negative, and so below
    // 0x20, or above 0x7E.
    if (c < 0x20 || c > 0x7E) c = '?';
  }
  return text.size() > shown.size() ? shown + "..." : shown;
}

// Wall-clock time, because the stamps are compared between runs and between computers, where a
// steady clock has no common start.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A version file: one line of JSON saying what follows, then the game's bytes. Keeping both in one
// file lets a single rename publish a commit; a sidecar would need two.
struct VersionContent {
  std::int64_t savedAtMs = 0;
  std::string description;
  Bytes bytes;
};

// An indent of -1 puts the header on one line, and JSON escapes line breaks inside the
// description. The first raw newline is therefore the end of the header, whatever the game's bytes
// contain.
std::string EncodeVersion(std::int64_t savedAtMs, const std::string& description,
                          const Bytes& bytes) {
  json header = {{"saved_at_ms", savedAtMs}, {"description", description}, {"size", bytes.size()}};
  // Replacing bad UTF-8 in the description keeps a commit from failing over a date text.
  std::string text = header.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
  text.append(bytes.begin(), bytes.end());
  return text;
}

std::optional<VersionContent> DecodeVersion(const std::string& text) {
  // If the newline is at index 54 in a text of 60 bytes, 60 - 54 - 1 = 5 bytes follow it, and the
  // header's size must say 5.
  std::size_t newline = text.find('\n');
  if (newline == std::string::npos) return std::nullopt;
  json header = json::parse(text.substr(0, newline), nullptr, /*allow_exceptions=*/false);
  // The types are checked before get() is called, which would throw on a wrong one. The parser
  // stores whole numbers from 0 up as unsigned, so a negative size fails here.
  if (!header.is_object() || !header.contains("saved_at_ms") ||
      !header["saved_at_ms"].is_number_integer() || !header.contains("size") ||
      !header["size"].is_number_unsigned()) {
    return std::nullopt;
  }
  // A size mismatch means a copy cut short, for example by a sync tool still at work.
  if (header["size"].get<std::uint64_t>() != text.size() - newline - 1) return std::nullopt;
  VersionContent content;
  content.savedAtMs = header["saved_at_ms"].get<std::int64_t>();
  // The description is optional: without a usable one the version still loads, with an empty text.
  if (header.contains("description") && header["description"].is_string()) {
    content.description = header["description"].get<std::string>();
  }
  content.bytes.assign(text.begin() + static_cast<std::ptrdiff_t>(newline) + 1, text.end());
  return content;
}

std::optional<VersionContent> ReadVersion(const std::filesystem::path& file) {
  std::error_code ec;
  // The size is asked for before reading, so an oversized file is not loaded into memory.
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || size > DesktopGameServices::kMaxVersionBytes) {
    Log("skipping unreadable saved-game version " + file.string() +
        (ec ? "" : " (" + std::to_string(size) + " bytes, more than any save)"));
    return std::nullopt;
  }
  std::optional<std::string> text = eng::ReadWholeFile(file);
  // Checked again on what was read, since the file may have grown after its size was taken.
  if (text && text->size() > DesktopGameServices::kMaxVersionBytes) return std::nullopt;
  if (!text) return std::nullopt;
  return DecodeVersion(*text);
}

// Gives 16 hex digits, which with the final zero fill the 17 characters. The tag keeps two
// computers that save in the same millisecond from choosing the same file name. The generator is
// shared and has no lock, so calls must not overlap on different threads.
std::string RandomTag() {
  static std::mt19937_64 random{std::random_device{}()};
  char tag[17];
  std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(random()));
  return tag;
}

}  // namespace

DesktopGameServicesOptions DesktopGameServicesOptions::From(
    const Settings& settings, const std::filesystem::path& dataFolder) {
  DesktopGameServicesOptions options;
  options.accountEmail = settings.gameServices.localAccountEmail;
  // Without a configured folder the option stays empty, which OpenSavedGame takes as saved games
  // being off. Joining an empty name would give the data folder itself.
  if (!settings.gameServices.cloudFolder.empty()) {
    options.cloudFolder = dataFolder / settings.gameServices.cloudFolder;  // absolute stays
  }
  options.leaderboardFile = dataFolder / DesktopGameServices::kLeaderboardFileName;
  // This order is the order of the rows in the list of all leaderboards; boards without an id are
  // left out.
  for (const std::string* id : {&settings.leaderboards.coins, &settings.leaderboards.spinner,
                                &settings.leaderboards.card}) {
    if (!id->empty()) options.leaderboards.push_back(*id);
  }
  return options;
}

DesktopGameServices::DesktopGameServices(MainThreadQueue& queue, DesktopGameServicesOptions options)
    : queue_(queue), options_(std::move(options)) {}

template <typename F>
void DesktopGameServices::PostBack(F task) {
  // The task holds only a weak pointer to alive_ and checks it when it runs. Once alive_ has been
  // released the task does nothing, so callbacks that captured `this` do not reach a destroyed
  // object.
  queue_.Post([alive = std::weak_ptr<int>(alive_), task = std::move(task)]() mutable {
    if (!alive.expired()) task();
  });
}

// The name becomes a folder under the cloud folder, so it must not lead elsewhere. Slashes are
// outside the allowed set, and refusing a leading dot rules out "..": "slot.1" passes, while
// "a/b", ".." and an empty name fail.
bool DesktopGameServices::IsValidName(const std::string& name) {
  if (name.empty() || name.size() > 100 || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '~' || c == '-';
  });
}

void DesktopGameServices::Initialize(const GameServicesConfig& config) { config_ = config; }

void DesktopGameServices::SignIn(SignInCallback done) {
  if (!config_) {
    Log("sign-in before Initialize");
    PostBack([done = std::move(done)] { done(false); });
    return;
  }
  if (options_.accountEmail.empty()) {
    Log("sign-in failed: no local account is configured");
    PostBack([done = std::move(done)] { done(false); });
    return;
  }
  // authenticated_ changes only when this task runs. A game opened right after SignIn, before the
  // next Drain, still gets AuthenticationError.
  PostBack([this, done = std::move(done)] {
    authenticated_ = true;
    Info("signed in to the local account");
    done(true);
  });
}

// Needs both a finished sign-in and a configuration that asked for the address; otherwise the
// result is empty.
std::string DesktopGameServices::Email() const {
  return authenticated_ && config_ && config_->requestEmail ? options_.accountEmail : std::string();
}

std::vector<DesktopGameServices::Version> DesktopGameServices::ListVersions(
    const std::string& name) const {
  // options_.clockMs, when set, replaces the system clock, so the cut-off for future dates follows
  // the same clock as the stamps of CommitSavedGame.
  return VersionsIn(options_.cloudFolder / name, options_.clockMs ? options_.clockMs() : NowMs());
}

std::vector<DesktopGameServices::Version> DesktopGameServices::VersionsIn(
    const std::filesystem::path& gameFolder, std::int64_t now) {
  std::vector<Version> versions;
  std::error_code ec;
  std::filesystem::directory_iterator entries(gameFolder, ec);
  // A folder that cannot be listed counts as having no versions.
  if (ec) return versions;  // never saved
  for (const auto& entry : entries) {
    const std::filesystem::path& file = entry.path();
    const std::string fileName = file.filename().string();
    // Dot files are our own temporaries (or a sync tool's) still being written.
    if (fileName.front() == '.' || file.extension() != kVersionExtension ||
        !entry.is_regular_file(ec)) {
      continue;
    }
    // The time is in the name, so choosing the newest reads no file; only the winner is read.
    std::int64_t savedAtMs = 0;
    // In "0001700000000000-<tag>.save" this reads 1700000000000 and stops at the dash. A name
    // without leading digits, with another character after them or with a number too large for 64
    // bits is skipped.
    auto [end, parsed] =
        std::from_chars(fileName.data(), fileName.data() + fileName.size(), savedAtMs);
    if (parsed != std::errc() || end == fileName.data() || *end != '-' || savedAtMs < 0) {
      Log("skipping unreadable saved-game version " + file.string());
      continue;
    }
    if (savedAtMs > eng::SaturatingAdd(now, kFutureToleranceMs)) {
      // No clock of ours made it: taking it would pin the game to that copy forever.
      Log("ignoring saved-game version " + file.string() + " dated in the far future");
      continue;
    }
    versions.push_back({file, savedAtMs});
  }
  // Newest first; the file name breaks ties so every computer picks the same winner.
  std::sort(versions.begin(), versions.end(), [](const Version& a, const Version& b) {
    return a.savedAtMs != b.savedAtMs ? a.savedAtMs > b.savedAtMs : a.file > b.file;
  });
  return versions;
}

void DesktopGameServices::OpenSavedGame(const std::string& name, OpenCallback done) {
  // `finish` moves `done` away, so it may run only once per call; each use below is the last step
  // on its path.
  auto finish = [this, &done](OpenStatus status, SavedGameHandle handle) {
    PostBack(
        [done = std::move(done), status, handle = std::move(handle)] { done(status, handle); });
  };
  if (!authenticated_) return finish(OpenStatus::AuthenticationError, {});
  if (!IsValidName(name)) {
    Log("refused saved-game name '" + Printable(name) + "'");
    return finish(OpenStatus::BadInput, {});
  }
  // config_ can be dereferenced because the check of authenticated_ has passed, and SignIn refuses
  // to go ahead without a configuration.
  if (!config_->enableSavedGames || options_.cloudFolder.empty()) {
    Log("saved games are not enabled");
    return finish(OpenStatus::InternalError, {});
  }

  // The version is settled at opening: a later read uses this file even if a newer one has
  // appeared since. A game that was never saved opens too, with no version.
  OpenedGame game{name, std::nullopt};
  std::vector<Version> versions = ListVersions(name);
  if (!versions.empty()) game.version = versions.front();

  // At the limit one open game gives way to the new one. Reading through its handle then gives
  // BadInput, and committing through it reports false.
  if (opened_.size() >= kMaxOpenHandles) opened_.erase(opened_.begin());
  const std::uint64_t id = nextHandle_++;
  opened_[id] = std::move(game);
  finish(OpenStatus::Success, SavedGameHandle(name, id));
}

void DesktopGameServices::ReadSavedGame(const SavedGameHandle& game, ReadCallback done) {
  auto finish = [this, &done](ReadStatus status, Bytes bytes) {
    PostBack([done = std::move(done), status, bytes = std::move(bytes)] { done(status, bytes); });
  };
  auto found = opened_.find(game.Id());
  // Both id and name must match, so a handle whose id belongs to another game is refused.
  if (found == opened_.end() || found->second.name != game.Name()) {
    return finish(ReadStatus::BadInput, {});
  }
  if (!authenticated_) return finish(ReadStatus::AuthenticationError, {});
  const std::optional<Version>& version = found->second.version;
  // A game never saved reads as success with no bytes, which callers must tell apart from a failed
  // read by the status.
  if (!version) return finish(ReadStatus::Success, {});
  std::optional<VersionContent> content = ReadVersion(version->file);
  if (!content) {
    // Never an older version in its place: the newest may be the one this computer saved last,
    // and an older one would roll its progress back. The game keeps its local copy instead.
    Log("skipping unreadable saved-game version " + version->file.string() +
        "; the newest cloud copy cannot be read");
    return finish(ReadStatus::InternalError, {});
  }
  finish(ReadStatus::Success, std::move(content->bytes));
}

void DesktopGameServices::CommitSavedGame(const SavedGameHandle& game, const Bytes& bytes,
                                          const std::string& description, CommitCallback done) {
  // A commit may come without a callback, so `done` is tested before anything is posted. Like
  // `finish` above, this may run only once.
  auto report = [this, &done](bool committed) {
    if (done) PostBack([done = std::move(done), committed] { done(committed); });
  };
  auto found = opened_.find(game.Id());
  if (found == opened_.end() || found->second.name != game.Name()) {
    Log("commit to a saved game that is not open; ignored");
    return report(false);
  }
  // Moved out before the erase, which destroys the entry. The handle is spent from here on even if
  // the commit fails below, so another attempt must open the game again.
  OpenedGame opened = std::move(found->second);
  opened_.erase(found);  // a committed game is closed, as on the real services
  if (!authenticated_) {
    Log("commit while signed out; ignored");
    return report(false);
  }
  // The 4096 bytes leave room for the header line, because ReadVersion applies the limit to the
  // whole file.
  if (bytes.size() + 4096 > kMaxVersionBytes) {
    Log("refused a saved game of " + std::to_string(bytes.size()) + " bytes");
    return report(false);
  }

  const std::filesystem::path folder = options_.cloudFolder / opened.name;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Never older than what was opened, even if this computer's clock lags the one that saved it.
  std::int64_t savedAtMs = options_.clockMs ? options_.clockMs() : NowMs();
  // If the opened version is stamped 5000 and this clock says 4000, the new one gets 5001 and
  // sorts first.
  if (opened.version)
    savedAtMs = std::max(savedAtMs, eng::SaturatingAdd<std::int64_t>(opened.version->savedAtMs, 1));
  char stamp[24];
  // Padding to 16 digits keeps the names equally long, so sorting by name agrees with sorting by
  // time. The buffer has room for the longest 64-bit value.
  std::snprintf(stamp, sizeof stamp, "%016lld", static_cast<long long>(savedAtMs));
  const std::filesystem::path file =
      folder / (std::string(stamp) + "-" + RandomTag() + kVersionExtension);

  std::string error;
  if (!eng::WriteFileAtomically(file, EncodeVersion(savedAtMs, description, bytes), &error)) {
    Log("could not save the cloud copy: " + error);
    return report(false);
  }
  std::vector<Version> versions = ListVersions(opened.name);
  // Old versions go only after the new one is written, so a failed commit removes nothing. The
  // list is newest first, so this deletes from index kKeptVersions on; a file that cannot be
  // removed does not fail the commit.
  for (std::size_t i = kKeptVersions; i < versions.size(); ++i) {
    std::filesystem::remove(versions[i].file, ec);
  }
  report(true);
}

// Judges by file names alone: a version whose content is damaged still counts.
bool DesktopGameServices::HasVersions(const std::filesystem::path& gameFolder) {
  return !VersionsIn(gameFolder, NowMs()).empty();
}

// Writes a version directly, with no handle, sign-in or callback, and leaves the older versions in
// place. The stamp comes from the system clock, or is one past the newest version found if that is
// later: with 5000 on disk and a clock at 4000 it is 5001.
bool DesktopGameServices::WriteNewestVersion(const std::filesystem::path& gameFolder,
                                             const Bytes& bytes, const std::string& description,
                                             std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(gameFolder, ec);
  std::int64_t savedAtMs = NowMs();
  std::vector<Version> versions = VersionsIn(gameFolder, savedAtMs);
  if (!versions.empty())
    savedAtMs = std::max(savedAtMs, eng::SaturatingAdd<std::int64_t>(versions[0].savedAtMs, 1));
  char stamp[24];
  std::snprintf(stamp, sizeof stamp, "%016lld", static_cast<long long>(savedAtMs));
  const std::filesystem::path file =
      gameFolder / (std::string(stamp) + "-" + RandomTag() + kVersionExtension);
  return eng::WriteNewFileAtomically(file, EncodeVersion(savedAtMs, description, bytes), error);
}

void DesktopGameServices::LoadLeaderboards() {
  if (leaderboardsLoaded_) return;
  // Set before reading, so a missing or damaged file is tried once and not at each score or
  // screen.
  leaderboardsLoaded_ = true;
  std::optional<std::string> text = eng::ReadWholeFile(options_.leaderboardFile);
  if (!text) return;  // no score yet
  json scores = json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (!scores.is_object()) {
    Log("ignoring unreadable " + options_.leaderboardFile.string());
    return;
  }
  for (const auto& item : scores.items()) {
    // An entry that is not a whole number is skipped and the others are still loaded.
    if (item.value().is_number_integer()) best_[item.key()] = item.value().get<std::int64_t>();
  }
}

void DesktopGameServices::ReportScore(const std::string& leaderboardId, std::int64_t score) {
  if (!authenticated_ || leaderboardId.empty()) {
    Log(leaderboardId.empty() ? "score for an unnamed leaderboard ignored"
                              : "score reported while signed out; ignored");
    return;
  }
  // The stored scores must be in best_ before the comparison, and also before the write, which
  // replaces the file with the whole map.
  LoadLeaderboards();
  auto found = best_.find(leaderboardId);
  // Only a higher score is stored: with 120 on record, another 120 writes nothing and 121 replaces
  // it.
  if (found != best_.end() && found->second >= score) return;
  // Updated before the write, so if the write fails the new best still shows during this run and
  // goes out with the next one stored.
  best_[leaderboardId] = score;
  std::string error;
  if (!eng::WriteFileAtomically(
          options_.leaderboardFile,
          json(best_).dump(2, ' ', false, json::error_handler_t::replace) + "\n", &error)) {
    Log("could not store the leaderboards: " + error);
  }
}

void DesktopGameServices::Show(GameServicesScreen screen, const std::string& leaderboardId) {
  if (!authenticated_) {
    Log("screen requested while signed out; ignored");
    return;
  }
  GameServicesOverlay overlay;
  overlay.screen = screen;
  if (screen != GameServicesScreen::Achievements) {
    LoadLeaderboards();
    std::vector<std::string> ids;
    if (screen == GameServicesScreen::Leaderboard) {
      ids.push_back(leaderboardId);
    } else {
      ids = options_.leaderboards;
      // Adds boards that have a score but are not configured, after the configured ones and
      // without repeating an id.
      for (const auto& [id, score] : best_) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
      }
    }
    for (const std::string& id : ids) {
      auto found = best_.find(id);
      // A board without a score gets an empty optional, so it can be told apart from a best score
      // of 0.
      overlay.rows.push_back(
          {id, found != best_.end() ? std::optional(found->second) : std::nullopt});
    }
  }
  std::string what = screen == GameServicesScreen::AllLeaderboards ? "all leaderboards"
                     : screen == GameServicesScreen::Leaderboard   ? "leaderboard " + leaderboardId
                                                                   : "achievements";
  Info("showing " + what + " (" + std::to_string(overlay.rows.size()) + " rows)" +
       (overlay_ ? "" : "; no overlay is set"));
  // Called at once and not through PostBack, so the overlay runs before Show returns. The screen
  // for achievements arrives without rows.
  if (overlay_) overlay_(overlay);
}

void DesktopGameServices::ShowAllLeaderboards() { Show(GameServicesScreen::AllLeaderboards, {}); }

void DesktopGameServices::ShowLeaderboard(const std::string& leaderboardId) {
  Show(GameServicesScreen::Leaderboard, leaderboardId);
}

void DesktopGameServices::ShowAchievements() { Show(GameServicesScreen::Achievements, {}); }

}  // namespace plat
