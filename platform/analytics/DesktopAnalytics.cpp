/*
 * Writes events as JSON lines to a file that stays open from Initialize until destruction.
 * Initialize opens the file and writes a marker line; after that, Record converts each event with
 * ToJson, adds the time and flushes it. Two members steer Record: initialized_ tells whether
 * start-up was asked for, and out_ whether the file could be opened.
 */
#include "platform/analytics/DesktopAnalytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/io/Log.h"

namespace plat {
namespace {

using nlohmann::json;

std::string UtcTimestamp() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The milliseconds come from the same reading as the seconds, so both parts describe one moment:
  // 1500 ms after the epoch gives 00:00:01 and then ".500Z".
  auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(ms));
  return text;
}

struct ToJson {
  json operator()(const DesignEvent& e) const {
    json line = {{"type", "design"}, {"event_id", e.eventId}};
    // An absent value leaves the key out instead of writing null, so a reader can tell it from 0.
    if (e.value) line["value"] = *e.value;
    return line;
  }
  json operator()(const ProgressionEvent& e) const {
    json line = {{"type", "progression"},
                 {"status", ToString(e.status)},
                 {"progression1", e.progression1},
                 {"progression2", e.progression2}};
    if (e.score) line["score"] = *e.score;
    return line;
  }
  json operator()(const ResourceEvent& e) const {
    return {{"type", "resource"}, {"flow", ToString(e.flow)}, {"currency", e.currency},
            {"amount", e.amount}, {"item_type", e.itemType},  {"item_id", e.itemId}};
  }
  json operator()(const CustomEvent& e) const {
    return {{"type", "custom"}, {"name", e.name}, {"parameters", e.parameters}};
  }
};

}  // namespace

DesktopAnalytics::DesktopAnalytics(const std::filesystem::path& dataFolder)
    : file_(dataFolder / kFileName) {}

DesktopAnalytics::~DesktopAnalytics() {
  if (out_ != nullptr) std::fclose(out_);
}

void DesktopAnalytics::Initialize() {
  if (initialized_) return;
  // Set before the open, so a failed open is not tried again by a later call.
  initialized_ = true;
  // Append mode keeps the lines of earlier runs; a newly created file is readable and writable by
  // its owner only.
  int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  out_ = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
  if (out_ == nullptr) {
    // A successful fdopen hands the descriptor to the stream, and fclose then closes it. If fdopen
    // fails, it must be closed here.
    if (fd >= 0) ::close(fd);
    eng::Log("analytics: cannot open " + file_.string() + "; events are dropped");
    return;
  }
  // A line of its own marks where each run's events begin.
  std::string text = json{{"type", "initialize"}, {"time", UtcTimestamp()}}.dump() + "\n";
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fflush(out_);
}

void DesktopAnalytics::Record(const AnalyticsEvent& event) {
  if (!initialized_) {
    if (!warnedEarly_) eng::Log("analytics: events sent before Initialize are dropped");
    warnedEarly_ = true;
    return;
  }
  // The failed open was already logged in Initialize, so events are dropped silently here.
  if (out_ == nullptr) return;
  json line = std::visit(ToJson{}, event);
  line["time"] = UtcTimestamp();
  // Invalid UTF-8 in a name is replaced rather than losing the whole event.
  std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
  // One write and a flush per event, so a crash loses at most the event being written.
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fflush(out_);
}

}  // namespace plat
