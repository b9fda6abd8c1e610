#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace plat {

// The build's service configuration, read from content/settings/services.json. Every identifier,
// address and service setting lives there and nowhere in code. A missing key reads as an empty
// value (0 for numbers); a key of the wrong kind, an unknown key or a broken file gives a console
// line naming the file and key, never the value, since some values are not for public eyes.
struct Settings {
  static constexpr const char* kFileName = "services.json";

  // Domain of the default player identity (device id + "@" + domain).
  std::string emailDomain;

  struct Leaderboards {
    std::string coins;
    std::string spinner;
    std::string card;
  } leaderboards;

  struct GameServices {
    // The desktop's local account; sign-in fails while it is empty.
    std::string localAccountEmail;
    // Where the desktop keeps cloud saved games; relative to the data folder unless absolute.
    // Point it at a synced folder to share saves between computers.
    std::string cloudFolder;
  } gameServices;

  struct RemoteSettings {
    // A JSON object fetched over HTTP(S); wins over `file` when both are set.
    std::string url;
    // A local JSON file; made absolute against the settings file's folder by Load().
    std::string file;
  } remoteSettings;

  struct Ads {
    std::string bannerUnit;
    std::string interstitialUnit;
    std::string rewardedUnit;
    // The mini-games hub's two videos: the one that grants a spin or a card, the one that pays
    // coins.
    std::string miniGamesRewardedUnit;
    std::string miniGamesCoinsUnit;
    // How long the desktop advert provider takes to start, as a real SDK would.
    int desktopInitDelayMs = 0;
    // The desktop provider's adverts: how long a load takes, the share of loads that get an
    // advert (percent), how long an interstitial and a video run before they can be closed or
    // pay, and a switch that makes every load fail.
    int desktopLoadMs = 0;
    int desktopFillPercent = 100;
    int desktopInterstitialSeconds = 0;
    int desktopVideoSeconds = 0;
    bool desktopFailLoads = false;
  } ads;

  struct Store {
    // Product id -> the price text the desktop store shows; a product without one is not sold.
    std::map<std::string, std::string> prices;
    // What a run without a window answers to a purchase: "buy", "cancel" (default), "decline".
    std::string headlessAnswer;
    // How long a confirmation takes to reach the desktop store.
    int confirmDelayMs = 0;
  } store;

  struct Rating {
    // Scheme and host of the feedback server.
    std::string endpoint;
    // Identifies the game's requests to that server; never logged.
    std::string serialNumber;
  } rating;

  // Reads `file`; on any problem, says so on the console and falls back to empty values.
  static Settings Load(const std::filesystem::path& file);
  // `origin` names the text in messages; relative paths are resolved against `baseFolder`.
  static Settings Parse(std::string_view text, const std::string& origin,
                        const std::filesystem::path& baseFolder = {});
};

}  // namespace plat
