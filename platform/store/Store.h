#pragma once
// The in-app purchase service: a catalogue registered at start-up, purchases that end complete
// or pending, and a confirmation once the game has granted what was bought.
//
// Rules every backend keeps:
// - Every answer (start-up, purchase, failure) reaches the listener on the main thread, never
//   inside the call that asked for it.
// - A purchase is charged once and then delivered to ProcessPurchase until the game answers
//   Complete (or later calls ConfirmPendingPurchase). A purchase still unconfirmed when the
//   program stops is delivered again at the next start, so the game must recognise a transaction
//   id it has granted before.
// - Owned non-consumables are delivered again at start-up (restored) with their old ids.
#include <string>
#include <vector>

namespace plat {

enum class ProductType { Consumable, NonConsumable };

struct ProductDefinition {
  std::string id;  // the store's product identifier, the same on every store
  ProductType type = ProductType::Consumable;
};

struct Product {
  ProductDefinition definition;
  std::string storeSpecificId;
  bool availableToPurchase = false;
  std::string localizedPriceString;  // currency symbol and amount as the store formats them
};

// One charged purchase.
struct Purchase {
  std::string transactionId;  // unique per charge; a restored or redelivered purchase keeps it
  std::string productId;
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown,
};
enum class PurchaseProcessingResult { Complete, Pending };

const char* ToString(InitializationFailureReason reason);
const char* ToString(PurchaseFailureReason reason);

// What the game starts purchases with once the store is up.
class StoreController {
 public:
  virtual ~StoreController() = default;
  virtual const std::vector<Product>& Products() const = 0;
  // nullptr when the catalogue has no such product.
  const Product* WithId(const std::string& productId) const;
  virtual void InitiatePurchase(const std::string& productId) = 0;
  // For a purchase the game answered Pending and has granted since.
  virtual void ConfirmPendingPurchase(const std::string& transactionId) = 0;
};

// Store-specific extras.
class StoreExtensionProvider {
 public:
  virtual ~StoreExtensionProvider() = default;
  // Delivers every owned non-consumable again.
  virtual void RestoreTransactions() = 0;
};

class StoreListener {
 public:
  virtual ~StoreListener() = default;
  virtual void OnInitialized(StoreController& controller, StoreExtensionProvider& extensions) = 0;
  virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
  // Grant the purchase, then answer Complete; Pending keeps it unconfirmed (delivered again at
  // the next start).
  virtual PurchaseProcessingResult ProcessPurchase(const Purchase& purchase) = 0;
  virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

class Store : public StoreController, public StoreExtensionProvider {
 public:
  // One start-up per run; `listener` hears everything from then on until it is removed.
  virtual void Initialize(std::vector<ProductDefinition> catalogue, StoreListener* listener) = 0;
  // Nothing reaches `listener` after this (its owner is going).
  virtual void RemoveListener(StoreListener* listener) = 0;
};

}  // namespace plat
