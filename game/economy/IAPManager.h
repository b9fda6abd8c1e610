#pragma once
// Sells the game's eight products through the store service: six coin packs, ad removal for
// good, and a starter pack of coins with ad removal. It registers the catalogue at start,
// publishes the store's price texts, starts purchases and grants what the store delivers.
//
// A purchase is granted exactly once: the ids of granted transactions are kept in the
// preference store under ProcessedTransactionsKey and written in the same transaction as the
// saved profile, and the store hears "complete" only after that save was stored. A transaction
// delivered again (after a crash before its confirmation) is confirmed without a second grant.
#include <set>
#include <string>

#include "engine/data/EventList.h"
#include "game/core/GenericSingletonClass.h"
#include "platform/store/Store.h"

class IAPManager : public GenericSingletonClass<IAPManager>, public plat::StoreListener {
 public:
  static constexpr const char* NoAds = "no_ads1";
  static constexpr const char* Coins1000 = "coins_1000";
  static constexpr const char* Coins2000 = "coins_2000";
  static constexpr const char* Coins4500 = "coins_4500";
  static constexpr const char* Coins5500 = "coins_5500";
  static constexpr const char* Coins6500 = "coins_6500";
  static constexpr const char* Coins19999 = "coins_19999";
  static constexpr const char* StarterPack = "starter_pack";
  static constexpr int StarterPackCoins = 2500;

  static constexpr const char* ProcessedTransactionsKey = "IAPProcessedTransactions";

  // The store's price text of each product; empty until the store has started.
  static inline std::string NoAdsPrice, Coins1000Price, Coins2000Price, Coins4500Price,
      Coins5500Price, Coins6500Price, Coins19999Price, StarterPackPrice;

  // Set together when the store has started; the manager is initialised only with both.
  static inline plat::StoreController* m_StoreController = nullptr;
  static inline plat::StoreExtensionProvider* m_StoreExtensionProvider = nullptr;

  // Scene-bound handlers run when the price texts have been filled.
  eng::EventList onUpdatePrizes;
  // The same moment for code (the home screen's price labels).
  static inline eng::Event<> PricesUpdated;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void InitializePurchasing();
  static bool IsInitialized();

  static void BuyNoAds();
  static void BuyStarterPack();
  static void BuyCoins1000();
  static void BuyCoins2000();
  static void BuyCoins4500();
  static void BuyCoins5500();
  static void BuyCoins6500();
  static void BuyCoins19999();
  static void BuyProductID(const std::string& productId);
  static std::string GetPrice(const std::string& productId);

  // Credits `coins` (and says so with the ad-removal line when `noAds`), saves, thanks.
  static void GiveCoinsToAccount(int coins, bool noAds);

  void OnInitialized(plat::StoreController& controller,
                     plat::StoreExtensionProvider& extensions) override;
  void OnInitializeFailed(plat::InitializationFailureReason reason) override;
  plat::PurchaseProcessingResult ProcessPurchase(const plat::Purchase& purchase) override;
  void OnPurchaseFailed(const plat::Product& product, plat::PurchaseFailureReason reason) override;

  // The coins of a pack; 0 for any other id.
  static int PackCoins(const std::string& productId);
  static bool WasGranted(const std::string& transactionId);
  // Back to a fresh start of the program, for tools and tests that play several runs.
  static void ResetRunState();

 private:
  static void LoadProcessed();
  static std::string ProcessedText();
  static void ShowThanks(const std::string& description);

  static inline std::set<std::string> _processed;
  static inline bool _processedLoaded = false;
  static inline bool _processedReadable = true;
  bool _initializing = false;
  bool _listening = false;  // the store talks to this instance
};
