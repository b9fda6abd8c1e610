/*
 * Keeps facts in one JSON object and live readers in a separate list; Data runs the readers over
 * the stored values before handing the object out.
 */
#include "engine/core/Report.h"

#include <algorithm>
#include <vector>

namespace eng {
namespace {

struct LiveFact {
  Report::LiveId id;
  std::string key;
  std::function<nlohmann::json()> read;
};

std::vector<LiveFact>& LiveFacts() {
  static std::vector<LiveFact> facts;
  return facts;
}

Report::LiveId g_nextLive = 0;

}  // namespace

nlohmann::json& Report::Facts() {
  static nlohmann::json data = nlohmann::json::object();
  return data;
}

nlohmann::json& Report::Data() {
  auto& facts = Facts();
  for (auto& f : LiveFacts()) facts[f.key] = f.read();
  return facts;
}

void Report::Append(const std::string& key, nlohmann::json value) {
  auto& d = Facts()[key];
  // A value under this key that is no array is dropped, not made the first element.
  if (!d.is_array()) d = nlohmann::json::array();
  d.push_back(std::move(value));
}

Report::LiveId Report::AddLive(std::string key, std::function<nlohmann::json()> read) {
  LiveId id = ++g_nextLive;
  LiveFacts().push_back({id, std::move(key), std::move(read)});
  return id;
}

void Report::EndLive(LiveId id) {
  auto& live = LiveFacts();
  auto it = std::find_if(live.begin(), live.end(), [id](const LiveFact& f) { return f.id == id; });
  if (it == live.end()) return;
  // Out of the list before its last read, so the reader may add or end live facts.
  LiveFact fact = std::move(*it);
  live.erase(it);
  Facts()[fact.key] = fact.read();
}

}  // namespace eng
