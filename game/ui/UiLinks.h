#pragma once
// How the interface shell reaches managers of other modules without depending on them: the
// store, the rewarded advert, the level's exit and the level's refuel panel. Each module sets its
// entry when it is registered; an empty entry skips the step (with a console line where a
// player pressed a button), as a missing manager does.
#include <functional>
#include <optional>
#include <string>

namespace eng {
class UIImage;
}

struct UiLinks {
  // IAPManager.BuyCoins1000() / BuyCoins2000().
  static inline std::function<void()> buyCoins1000;
  static inline std::function<void()> buyCoins2000;
  // IAPManager.BuyProductID(id): the home screen's store buttons.
  static inline std::function<void(const std::string& productId)> buyProduct;
  // RewardedVideoAd.Instance.ShowRewardedAd(giveReward).
  static inline std::function<void(bool)> showRewardedAd;
  // ExitScript.Instance.SkipLevel(coins); set by the level module.
  static inline std::function<void(int)> skipLevel;
  // MachineHealthAlert.Instance.HideAlert(): the level's refuel panel.
  static inline std::function<void()> hideRefuelPanel;
  // The store's localized price of a product ("coins_1000"); none until the store knows it.
  static inline std::function<std::optional<std::string>(const std::string& productId)> price;

  // GameSettings.Activate(); AudioManager.InvertSound / InvertMusic with the toggle's image;
  // Interstitial.LoadInterstitial().
  static inline std::function<void()> openSettings;
  static inline std::function<void(eng::UIImage*)> invertSound;
  static inline std::function<void(eng::UIImage*)> invertMusic;
  static inline std::function<void()> loadInterstitial;

  // Back to nothing linked, for tests.
  static void Clear() {
    buyCoins1000 = nullptr;
    buyCoins2000 = nullptr;
    showRewardedAd = nullptr;
    skipLevel = nullptr;
    hideRefuelPanel = nullptr;
    price = nullptr;
    buyProduct = nullptr;
    openSettings = nullptr;
    invertSound = nullptr;
    invertMusic = nullptr;
    loadInterstitial = nullptr;
  }
};
