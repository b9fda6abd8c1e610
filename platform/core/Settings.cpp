/*
 * Turns the services JSON into a Settings value without letting a bad entry stop the rest. Load
 * reads the file and hands its text to Parse, which checks the root object and then copies the
 * values section by section. Lookups go through a Reader that logs a problem and returns an empty
 * value, apart from the price table, whose keys are free. A wrongly typed key therefore costs that
 * key, a wrongly typed section costs that section, and a text that is no JSON object costs the
 * whole configuration.
 */
#include "platform/core/Settings.h"

#include <initializer_list>
#include <nlohmann/json.hpp>

#include "engine/io/AtomicFile.h"
#include "engine/io/Log.h"

namespace plat {
namespace {

using nlohmann::json;

// Reads typed values by dotted name and reports every problem with its place in the file.
class Reader {
 public:
  // Only a reference is kept, so `origin` must outlive the reader. Load passes a temporary string,
  // which lasts until Parse has returned.
  explicit Reader(const std::string& origin) : origin_(origin) {}

  void Problem(const std::string& what) const { eng::Log("settings " + origin_ + ": " + what); }

  // Reports keys of `object` that are not in `known`, which are most likely misspelt.
  void CheckKnown(const json& object, const std::string& prefix,
                  std::initializer_list<const char*> known) const {
    // Unknown keys are reported and otherwise ignored; the known keys beside them are still read.
    for (const auto& item : object.items()) {
      bool isKnown = false;
      for (const char* name : known) isKnown = isKnown || item.key() == name;
      if (!isKnown) Problem("unknown key '" + prefix + item.key() + "'");
    }
  }

  // Returns a reference into `root`, or to the shared empty object when the section is missing or
  // is no object, so callers can look up keys without a test of their own. `root` must stay alive
  // and unchanged while the reference is used.
  const json& Section(const json& root, const char* name,
                      std::initializer_list<const char*> known) const {
    // Static because a reference to it is returned; a plain local would be gone by then.
    static const json kEmpty = json::object();
    auto found = root.find(name);
    if (found == root.end()) return kEmpty;
    if (!found->is_object()) {
      Problem("'" + std::string(name) + "' should be an object");
      return kEmpty;
    }
    CheckKnown(*found, std::string(name) + ".", known);
    return *found;
  }

  // A missing key is silent and a wrong type is logged, but both give an empty text, so the caller
  // cannot tell them apart.
  std::string String(const json& object, const std::string& prefix, const char* key) const {
    auto found = object.find(key);
    if (found == object.end()) return {};
    if (!found->is_string()) {
      Problem("'" + prefix + key + "' should be a text");
      return {};
    }
    return found->get<std::string>();
  }

  bool Bool(const json& object, const std::string& prefix, const char* key) const {
    auto found = object.find(key);
    if (found == object.end()) return false;
    if (!found->is_boolean()) {
      Problem("'" + prefix + key + "' should be true or false");
      return false;
    }
    return found->get<bool>();
  }

  // Accepts 0 to 1,000,000,000, which fits an int. 1500 comes back as it is, while -1, 2.5 and
  // 2,000,000,000 are logged and give 0.
  int NonNegativeInt(const json& object, const std::string& prefix, const char* key) const {
    auto found = object.find(key);
    if (found == object.end()) return 0;
    // The type test has to come first: get<long long>() throws on a text and would cut 2.5 down to
    // 2.
    if (!found->is_number_integer() || found->get<long long>() < 0 ||
        found->get<long long>() > 1'000'000'000) {
      Problem("'" + prefix + key + "' should be a whole number from 0");
      return 0;
    }
    return found->get<int>();
  }

 private:
  const std::string& origin_;
};

}  // namespace

Settings Settings::Load(const std::filesystem::path& file) {
  std::optional<std::string> text = eng::ReadWholeFile(file);
  if (!text) {
    eng::Log("settings " + file.string() + ": cannot be read; services run unconfigured");
    return {};
  }
  return Parse(*text, file.string(), file.parent_path());
}

Settings Settings::Parse(std::string_view text, const std::string& origin,
                         const std::filesystem::path& baseFolder) {
  Reader reader(origin);
  // With exceptions off, a syntax error gives a discarded value. It is told apart from valid JSON
  // of the wrong kind, such as [] or 5, so that the message fits the cause.
  json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded() || !root.is_object()) {
    reader.Problem(root.is_discarded() ? "not valid JSON; services run unconfigured"
                                       : "should hold a JSON object; services run unconfigured");
    return {};
  }
  // A new top-level key must be added to this list as well as read below, or it is reported as
  // unknown although it takes effect.
  reader.CheckKnown(root, "",
                    {"email_domain", "leaderboards", "game_services", "remote_settings", "ads",
                     "store", "rating"});

  Settings settings;
  settings.emailDomain = reader.String(root, "", "email_domain");

  const json& boards = reader.Section(root, "leaderboards", {"coins", "spinner", "card"});
  settings.leaderboards.coins = reader.String(boards, "leaderboards.", "coins");
  settings.leaderboards.spinner = reader.String(boards, "leaderboards.", "spinner");
  settings.leaderboards.card = reader.String(boards, "leaderboards.", "card");

  const json& services =
      reader.Section(root, "game_services", {"local_account_email", "cloud_folder"});
  settings.gameServices.localAccountEmail =
      reader.String(services, "game_services.", "local_account_email");
  settings.gameServices.cloudFolder = reader.String(services, "game_services.", "cloud_folder");

  const json& remote = reader.Section(root, "remote_settings", {"url", "file"});
  settings.remoteSettings.url = reader.String(remote, "remote_settings.", "url");
  settings.remoteSettings.file = reader.String(remote, "remote_settings.", "file");
  // An empty name stays empty; joined to the folder it would look like a configured file. With the
  // base "content/settings", "remote.json" becomes "content/settings/remote.json", while an
  // absolute path replaces the base.
  if (!settings.remoteSettings.file.empty() && !baseFolder.empty()) {
    settings.remoteSettings.file = (baseFolder / settings.remoteSettings.file).string();
  }

  const json& ads = reader.Section(
      root, "ads",
      {"banner_unit", "interstitial_unit", "rewarded_unit", "mini_games_rewarded_unit",
       "mini_games_coins_unit", "desktop_init_delay_ms", "desktop_load_ms", "desktop_fill_percent",
       "desktop_interstitial_seconds", "desktop_video_seconds", "desktop_fail_loads"});
  settings.ads.bannerUnit = reader.String(ads, "ads.", "banner_unit");
  settings.ads.interstitialUnit = reader.String(ads, "ads.", "interstitial_unit");
  settings.ads.rewardedUnit = reader.String(ads, "ads.", "rewarded_unit");
  settings.ads.miniGamesRewardedUnit = reader.String(ads, "ads.", "mini_games_rewarded_unit");
  settings.ads.miniGamesCoinsUnit = reader.String(ads, "ads.", "mini_games_coins_unit");
  settings.ads.desktopInitDelayMs = reader.NonNegativeInt(ads, "ads.", "desktop_init_delay_ms");
  settings.ads.desktopLoadMs = reader.NonNegativeInt(ads, "ads.", "desktop_load_ms");
  // Read only when present, because a missing key must leave the default of 100 and NonNegativeInt
  // would give 0. A value of 150 is logged and lowered to 100.
  if (ads.contains("desktop_fill_percent")) {
    settings.ads.desktopFillPercent = reader.NonNegativeInt(ads, "ads.", "desktop_fill_percent");
    if (settings.ads.desktopFillPercent > 100) {
      reader.Problem("'ads.desktop_fill_percent' should be at most 100");
      settings.ads.desktopFillPercent = 100;
    }
  }
  settings.ads.desktopInterstitialSeconds =
      reader.NonNegativeInt(ads, "ads.", "desktop_interstitial_seconds");
  settings.ads.desktopVideoSeconds = reader.NonNegativeInt(ads, "ads.", "desktop_video_seconds");
  settings.ads.desktopFailLoads = reader.Bool(ads, "ads.", "desktop_fail_loads");

  const json& store =
      reader.Section(root, "store", {"prices", "headless_answer", "confirm_delay_ms"});
  // The keys are product ids, so there is no list of known names to check against. Entries are
  // judged one by one: {"a": "1.00", "b": 2} keeps the price of "a" and logs "b".
  if (auto prices = store.find("prices"); prices != store.end()) {
    if (!prices->is_object()) {
      reader.Problem("'store.prices' should be an object of texts");
    } else {
      for (const auto& item : prices->items()) {
        if (item.value().is_string())
          settings.store.prices[item.key()] = item.value().get<std::string>();
        else
          reader.Problem("'store.prices." + item.key() + "' should be a text");
      }
    }
  }
  settings.store.headlessAnswer = reader.String(store, "store.", "headless_answer");
  // After this the answer is one of the three words or empty; a misspelt one falls back to empty,
  // the default.
  if (!settings.store.headlessAnswer.empty() && settings.store.headlessAnswer != "buy" &&
      settings.store.headlessAnswer != "cancel" && settings.store.headlessAnswer != "decline") {
    reader.Problem("'store.headless_answer' should be \"buy\", \"cancel\" or \"decline\"");
    settings.store.headlessAnswer.clear();
  }
  settings.store.confirmDelayMs = reader.NonNegativeInt(store, "store.", "confirm_delay_ms");

  const json& rating = reader.Section(root, "rating", {"endpoint", "serial_number"});
  settings.rating.endpoint = reader.String(rating, "rating.", "endpoint");
  // Reader messages name the key and not its value, so a serial number of the wrong type stays out
  // of the log.
  settings.rating.serialNumber = reader.String(rating, "rating.", "serial_number");
  return settings;
}

}  // namespace plat
