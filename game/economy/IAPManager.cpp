#include "game/economy/IAPManager.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/io/Prefs.h"
#include "game/core/CloudVariables.h"
#include "game/core/PlayGames.h"
#include "game/core/Services.h"
#include "game/economy/Adverts.h"
#include "game/ui/AlertManager.h"
#include "game/ui/Terms.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/store/Store.h"

namespace {

struct CatalogueEntry {
  const char* id;
  plat::ProductType type;
  std::string* price;
};

// The registration order of the store's catalogue.
const std::vector<CatalogueEntry>& Catalogue() {
  static const std::vector<CatalogueEntry> entries = {
      {IAPManager::NoAds, plat::ProductType::NonConsumable, &IAPManager::NoAdsPrice},
      {IAPManager::Coins1000, plat::ProductType::Consumable, &IAPManager::Coins1000Price},
      {IAPManager::Coins2000, plat::ProductType::Consumable, &IAPManager::Coins2000Price},
      {IAPManager::Coins4500, plat::ProductType::Consumable, &IAPManager::Coins4500Price},
      {IAPManager::Coins5500, plat::ProductType::Consumable, &IAPManager::Coins5500Price},
      {IAPManager::Coins6500, plat::ProductType::Consumable, &IAPManager::Coins6500Price},
      {IAPManager::Coins19999, plat::ProductType::Consumable, &IAPManager::Coins19999Price},
      // Consumable although it also removes ads: that part lives in the profile only.
      {IAPManager::StarterPack, plat::ProductType::Consumable, &IAPManager::StarterPackPrice},
  };
  return entries;
}

void SaveGameStatus() { PlayGames::Instance()->SaveGameStatus(); }

// Answers the store for a purchase whose grant (and record) the last local save carries. The
// save may still be on its way to the disk: then the answer is Pending, and the purchase is
// confirmed (and `granted` reported) once the save is committed, so a kill before that moment
// has the store deliver it again rather than lose it. No frame waits for the disk.
plat::PurchaseProcessingResult ConfirmOnceSaved(const std::string& id, const std::string& tx,
                                                std::function<void()> granted) {
  using Result = plat::PurchaseProcessingResult;
  eng::PrefStore& store = eng::Prefs::Get();
  eng::PrefStore::Ticket ticket = PlayGames::LastLocalSave();
  auto state = store.CommitStateOf(ticket);
  if (state == eng::PrefStore::CommitState::Pending && !Services::mainQueue()) {
    store.Flush();  // no frame loop to come back on
    state = store.CommitStateOf(ticket);
  }
  auto failed = [id] {
    // Not on disk: the store keeps it unconfirmed and delivers it again at the next start.
    // The record in memory stops a second grant in this run; it reaches storage with the grant
    // itself at the next save.
    eng::Console::Error("ProcessPurchase: the grant of '" + id +
                        "' could not be saved; it stays unconfirmed");
  };
  if (state == eng::PrefStore::CommitState::Committed) {
    granted();
    return Result::Complete;
  }
  if (state == eng::PrefStore::CommitState::Failed) {
    failed();
    return Result::Pending;
  }
  // The store outlives the frames that drain the queue, so it is safe to keep.
  plat::StoreController* controller = IAPManager::m_StoreController;
  store.AfterCommit(ticket, [tx, controller, granted = std::move(granted), failed](bool committed) {
    // On the committing thread: the answer goes back through the frame loop (none is left
    // once the services are shut down; the store delivers it again at the next start).
    plat::MainThreadQueue* queue = Services::mainQueue();
    if (!queue) return;
    queue->Post([tx, controller, granted, failed, committed] {
      if (!committed) return failed();
      if (controller) controller->ConfirmPendingPurchase(tx);
      granted();
    });
  });
  return Result::Pending;
}

}  // namespace

int IAPManager::PackCoins(const std::string& productId) {
  if (productId == Coins1000) return 1000;
  if (productId == Coins2000) return 2000;
  if (productId == Coins4500) return 4500;
  if (productId == Coins5500) return 5500;
  if (productId == Coins6500) return 6500;
  if (productId == Coins19999) return 19999;
  return 0;
}

void IAPManager::LoadProcessed() {
  if (_processedLoaded) return;
  _processedLoaded = true;
  _processed.clear();
  _processedReadable = true;
  if (eng::Prefs::HasKey(ProcessedTransactionsKey)) {
    nlohmann::json list =
        nlohmann::json::parse(eng::Prefs::GetString(ProcessedTransactionsKey), nullptr, false);
    bool ok = list.is_array();
    for (const nlohmann::json& id : ok ? list : nlohmann::json::array()) {
      if (id.is_string())
        _processed.insert(id.get<std::string>());
      else
        ok = false;
    }
    if (!ok) {
      // Granting without knowing what was granted could pay twice: purchases wait instead.
      _processedReadable = false;
      eng::Console::Error(std::string("The record of granted purchases (\"") +
                          ProcessedTransactionsKey +
                          "\") cannot be read; purchases stay unconfirmed until it is repaired");
    }
  }
  PlayGames::KeepWithLocalSave([]() -> std::pair<std::string, std::string> {
    // An unreadable record is left as it is.
    if (!_processedReadable)
      return {ProcessedTransactionsKey, eng::Prefs::GetString(ProcessedTransactionsKey)};
    return {ProcessedTransactionsKey, ProcessedText()};
  });
}

std::string IAPManager::ProcessedText() {
  nlohmann::json list = nlohmann::json::array();
  for (const std::string& id : _processed) list.push_back(id);
  return list.dump();
}

bool IAPManager::WasGranted(const std::string& transactionId) {
  LoadProcessed();
  return _processed.count(transactionId) > 0;
}

void IAPManager::ResetRunState() {
  m_StoreController = nullptr;
  m_StoreExtensionProvider = nullptr;
  for (const CatalogueEntry& entry : Catalogue()) entry.price->clear();
  _processed.clear();
  _processedLoaded = false;
  _processedReadable = true;
  PlayGames::KeepWithLocalSave(nullptr);
}

void IAPManager::Awake() {
  GenericSingletonClass::Awake();
  if (!IsRegisteredInstance()) return;
  LoadProcessed();
}

void IAPManager::Start() {
  if (!IsRegisteredInstance()) return;
  if (!m_StoreController) InitializePurchasing();
}

void IAPManager::OnDestroy() {
  if (!_listening) return;
  _listening = false;
  Services::store()->RemoveListener(this);
  m_StoreController = nullptr;
  m_StoreExtensionProvider = nullptr;
}

void IAPManager::InitializePurchasing() {
  if (IsInitialized() || _initializing) return;
  _initializing = true;
  _listening = true;
  std::vector<plat::ProductDefinition> catalogue;
  for (const CatalogueEntry& entry : Catalogue()) catalogue.push_back({entry.id, entry.type});
  Services::store()->Initialize(std::move(catalogue), this);
}

bool IAPManager::IsInitialized() { return m_StoreController && m_StoreExtensionProvider; }

void IAPManager::BuyNoAds() { BuyProductID(NoAds); }
void IAPManager::BuyStarterPack() { BuyProductID(StarterPack); }
void IAPManager::BuyCoins1000() { BuyProductID(Coins1000); }
void IAPManager::BuyCoins2000() { BuyProductID(Coins2000); }
void IAPManager::BuyCoins4500() { BuyProductID(Coins4500); }
void IAPManager::BuyCoins5500() { BuyProductID(Coins5500); }
void IAPManager::BuyCoins6500() { BuyProductID(Coins6500); }
void IAPManager::BuyCoins19999() { BuyProductID(Coins19999); }

void IAPManager::BuyProductID(const std::string& productId) {
  if (!IsInitialized()) {
    eng::Console::Log("BuyProductID FAIL. Not initialized.");
    return;
  }
  const plat::Product* product = m_StoreController->WithId(productId);
  if (product && product->availableToPurchase) {
    eng::Console::Log("Purchasing product asynchronously: '" + product->definition.id + "'");
    eng::Report::Append("iapPurchaseStarted", productId);
    m_StoreController->InitiatePurchase(productId);
    return;
  }
  eng::Console::Log(
      "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for "
      "purchase");
}

std::string IAPManager::GetPrice(const std::string& productId) {
  if (!m_StoreController) return {};
  const plat::Product* product = m_StoreController->WithId(productId);
  return product ? product->localizedPriceString : std::string();
}

void IAPManager::OnInitialized(plat::StoreController& controller,
                               plat::StoreExtensionProvider& extensions) {
  _initializing = false;
  m_StoreController = &controller;
  m_StoreExtensionProvider = &extensions;
  nlohmann::json prices = nlohmann::json::object();
  for (const CatalogueEntry& entry : Catalogue()) {
    *entry.price = GetPrice(entry.id);
    prices[entry.id] = *entry.price;
  }
  eng::Console::Log("IAPManager: store ready");
  eng::Report::Set("iapPrices", prices);
  onUpdatePrizes.Invoke();
  PricesUpdated.Invoke();
}

void IAPManager::OnInitializeFailed(plat::InitializationFailureReason reason) {
  _initializing = false;
  eng::Console::Log(std::string("OnInitializeFailed InitializationFailureReason:") +
                    plat::ToString(reason));
  eng::Report::Set("iapInitializeFailed", plat::ToString(reason));
}

plat::PurchaseProcessingResult IAPManager::ProcessPurchase(const plat::Purchase& purchase) {
  using Result = plat::PurchaseProcessingResult;
  LoadProcessed();
  const std::string& id = purchase.productId;
  const std::string& tx = purchase.transactionId;
  if (!_processedReadable) return Result::Pending;
  CloudVariables& profile = *CloudVariables::Instance();

  if (_processed.count(tx)) {
    // Granted before (a crash came before the confirmation, or a restore): confirm only. Ad
    // removal is put back if the profile lost it since, which pays nothing twice.
    bool restored = false;
    if (id == NoAds && !profile.IsAdsPurchased()) {
      profile.IsAdsPurchased(true);
      SaveGameStatus();
      if (!PlayGames::LastLocalSaveStored()) return Result::Pending;
      restored = true;
    }
    // The record may be in a save still on its way to the disk.
    return ConfirmOnceSaved(id, tx, [id, tx, restored] {
      if (restored) eng::Console::Log("ProcessPurchase: ad removal restored from '" + tx + "'");
      eng::Console::Log("ProcessPurchase: '" + id + "' of transaction '" + tx +
                        "' was granted before; confirming it without granting again");
      eng::Report::Append("iapAlreadyGranted", {{"product", id}, {"transaction", tx}});
    });
  }

  const bool known = id == NoAds || id == StarterPack || PackCoins(id) > 0;
  if (!known) {
    // Kept unconfirmed, so an update of the game that knows the product can still grant it.
    eng::Console::Log("ProcessPurchase: FAIL. Unrecognized product: '" + id + "'");
    return Result::Pending;
  }

  const int coinsBefore = profile.Coins();
  // The id joins the record before the save below, so both are stored in one write.
  _processed.insert(tx);
  // Ad removal takes effect at once: a banner on screen goes now, not at the next scene.
  if (id == NoAds || id == StarterPack) Banner::Instance()->Hide();
  if (id == NoAds) {
    profile.IsAdsPurchased(true);
    SaveGameStatus();
    ShowThanks(N_("Awesome!\nAds removed forever!\nThanks"));
  } else if (id == StarterPack) {
    // Ad removal first, so the one save that follows stores both.
    profile.IsAdsPurchased(true);
    GiveCoinsToAccount(StarterPackCoins, true);
  } else {
    GiveCoinsToAccount(PackCoins(id), false);
  }

  if (!PlayGames::LastLocalSaveStored()) {
    // Not on disk: the store keeps it unconfirmed and delivers it again at the next start.
    // The record in memory stops a second grant in this run; it reaches storage with the
    // grant itself at the next save.
    eng::Console::Error("ProcessPurchase: the grant of '" + id +
                        "' could not be saved; it stays unconfirmed");
    return Result::Pending;
  }
  nlohmann::json fact = {{"product", id},
                         {"transaction", tx},
                         {"coinsBefore", coinsBefore},
                         {"coinsAfter", profile.Coins()},
                         {"adsPurchased", profile.IsAdsPurchased()}};
  return ConfirmOnceSaved(id, tx, [fact] { eng::Report::Append("iapGranted", fact); });
}

void IAPManager::OnPurchaseFailed(const plat::Product& product,
                                  plat::PurchaseFailureReason reason) {
  eng::Console::Log("OnPurchaseFailed: FAIL. Product: '" + product.storeSpecificId +
                    "', PurchaseFailureReason: " + plat::ToString(reason));
  eng::Report::Append("iapPurchaseFailed",
                      {{"product", product.definition.id}, {"reason", plat::ToString(reason)}});
}

void IAPManager::GiveCoinsToAccount(int coins, bool noAds) {
  CloudVariables& profile = *CloudVariables::Instance();
  profile.Coins(profile.Coins() + coins);
  SaveGameStatus();
  std::string amount = std::to_string(coins);
  ShowThanks(
      noAds ? TermFormat("Awesome!\nYou Got {0} Coins...\nAds removed forever!\nThanks", {amount})
            : TermFormat("Awesome!\nYou Got {0} Coins...\nThanks", {amount}));
}

void IAPManager::ShowThanks(const std::string& description) {
  eng::Report::Append("messageAlerts", description);
  AlertManager* alert = AlertManager::Instance;
  if (!alert) {
    eng::Console::Log("message alert (no alert window in this scene): " + description);
    return;
  }
  // Its own heading and sizes: nothing of the alert shown before carries over.
  alert->ShowMessage(AlertManager::DefaultHeading, description);
}
