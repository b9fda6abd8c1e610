/*
 * Plays a shop on the desktop, with a JSON ledger on disk as the record of purchases. A purchase
 * goes from InitiatePurchase through a prompt or a configured answer to Answer, which saves it as
 * pending, then to Deliver, which hands it to the listener, and to Confirm, which marks it
 * complete. Listener calls go through Later, so they come from the queue and not from inside the
 * caller's own call. Initialize has to succeed first; it also delivers again what an earlier run
 * left pending.
 */
#include "platform/store/DesktopStore.h"

#include <ctime>
#include <nlohmann/json.hpp>
#include <random>
#include <utility>

#include "engine/io/AtomicFile.h"
#include "engine/io/Log.h"
#include "platform/core/Settings.h"

namespace plat {
namespace {

void Log(const std::string& line) { eng::Log("store: " + line); }

std::string UtcNow() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// Unique enough for one player's purchases: the time plus 64 random bits.
std::string NewTransactionId() {
  std::random_device device;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id = "desktop-" + std::to_string(std::time(nullptr)) + "-";
  for (int i = 0; i < 16; ++i) id += kHex[device() % 16];
  return id;
}

}  // namespace

DesktopStoreOptions DesktopStoreOptions::From(const Settings& settings,
                                              const std::filesystem::path& folder) {
  DesktopStoreOptions options;
  options.ledgerFile = folder / DesktopStore::kLedgerFileName;
  options.prices = settings.store.prices;
  const std::string& answer = settings.store.headlessAnswer;
  // Any text but "buy" or "decline", an empty or misspelt one included, cancels, so a wrong
  // setting never buys.
  options.headlessAnswer = answer == "buy"       ? DesktopPurchaseAnswer::Buy
                           : answer == "decline" ? DesktopPurchaseAnswer::Decline
                                                 : DesktopPurchaseAnswer::Cancel;
  options.confirmDelay = std::chrono::milliseconds(settings.store.confirmDelayMs);
  return options;
}

DesktopStore::DesktopStore(MainThreadQueue& queue, DesktopStoreOptions options)
    : queue_(queue), options_(std::move(options)) {
  std::string error;
  if (std::optional<std::vector<LedgerEntry>> entries = ReadLedger(options_.ledgerFile, &error)) {
    ledger_ = std::move(*entries);
  } else {
    // Never rewritten while unreadable: it may hold purchases that were paid for.
    ledgerReadable_ = false;
    Log(error + "; purchases are off until it is repaired");
  }
}

// The weak pointer turns work left over from a destroyed store into a no-op, which is why the
// callbacks below may capture `this`. Those that call the listener still test listener_, as it can
// go away while the store lives on.
template <class F>
void DesktopStore::Later(F&& f, std::chrono::milliseconds delay) {
  queue_.PostAfter(delay, [alive = std::weak_ptr<int>(alive_), f = std::forward<F>(f)]() mutable {
    if (!alive.expired()) f();
  });
}

void DesktopStore::Initialize(std::vector<ProductDefinition> catalogue, StoreListener* listener) {
  listener_ = listener;
  catalogue_ = std::move(catalogue);
  Later([this] {
    if (!listener_) return;
    // An unreadable ledger fails here, before initialized_ is set, and that keeps InitiatePurchase
    // from ever reaching Save and overwriting the file.
    if (!ledgerReadable_) {
      listener_->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
      return;
    }
    products_.clear();
    bool anyForSale = false;
    for (const ProductDefinition& definition : catalogue_) {
      Product product{definition, "desktop." + definition.id, false, {}};
      auto price = options_.prices.find(definition.id);
      if (price != options_.prices.end() && !price->second.empty()) {
        product.availableToPurchase = true;
        product.localizedPriceString = price->second;
        anyForSale = true;
      }
      products_.push_back(std::move(product));
    }
    if (!anyForSale) {
      listener_->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
      return;
    }
    initialized_ = true;
    // Deliver just queues, so the listener sees OnInitialized return before its first
    // ProcessPurchase. Queueing also keeps these loops from changing ledger_ while they walk it.
    listener_->OnInitialized(*this, *this);
    // What was charged but never confirmed, then what is owned for good, in ledger order.
    for (const LedgerEntry& entry : ledger_) {
      if (entry.state == "pending") Deliver(entry.transactionId);
    }
    RestoreTransactions();
  });
}

void DesktopStore::RemoveListener(StoreListener* listener) {
  if (listener_ == listener) listener_ = nullptr;
}

bool DesktopStore::IsNonConsumable(const std::string& productId) const {
  for (const ProductDefinition& definition : catalogue_)
    if (definition.id == productId) return definition.type == ProductType::NonConsumable;
  return false;
}

// A completed consumable is used up and must not be granted twice, so it is skipped. Pending
// entries are left to Initialize.
void DesktopStore::RestoreTransactions() {
  if (!initialized_) return;
  for (const LedgerEntry& entry : ledger_) {
    if (entry.state == "complete" && IsNonConsumable(entry.productId)) Deliver(entry.transactionId);
  }
}

// The product is looked up when the failure is told, not when it is queued. An id with no product
// still gets an answer, in a Product that holds little more than that id.
void DesktopStore::Fail(const std::string& productId, PurchaseFailureReason reason) {
  Later([this, productId, reason] {
    if (!listener_) return;
    const Product* known = WithId(productId);
    // Filled in steps: GCC 12 at -O3 takes the one-expression form for a read of an unset string.
    Product product;
    if (known) {
      product = *known;
    } else {
      product.definition.id = productId;
      product.storeSpecificId = productId;
    }
    listener_->OnPurchaseFailed(product, reason);
  });
}

void DesktopStore::InitiatePurchase(const std::string& productId) {
  if (!initialized_) return Fail(productId, PurchaseFailureReason::PurchasingUnavailable);
  const Product* product = WithId(productId);
  if (!product || !product->availableToPurchase)
    return Fail(productId, PurchaseFailureReason::ProductUnavailable);
  if (purchasing_) return Fail(productId, PurchaseFailureReason::ExistingPurchasePending);
  if (IsNonConsumable(productId)) {
    for (const LedgerEntry& entry : ledger_) {
      // Cancelled and declined entries do not count, so the player can try again.
      if (entry.productId == productId && (entry.state == "complete" || entry.state == "pending"))
        return Fail(productId, PurchaseFailureReason::DuplicateTransaction);
    }
  }
  // Set before the prompt is shown, since the prompt may answer at once and Answer clears it.
  // Until then a second purchase is refused.
  purchasing_ = true;
  Log("asking to buy " + productId + " for " + product->localizedPriceString);
  if (prompt_) {
    // `answered` is shared by the copies of this callback, so a prompt that reports twice, say a
    // click and then a close, counts once.
    prompt_({productId, product->localizedPriceString},
            [this, productId, alive = std::weak_ptr<int>(alive_),
             answered = std::make_shared<bool>(false)](DesktopPurchaseAnswer answer) {
              if (alive.expired() || *answered) return;
              *answered = true;
              Answer(productId, answer);
            });
  } else {
    Later([this, productId] { Answer(productId, options_.headlessAnswer); });
  }
}

// Writes the outcome to the ledger before the listener hears of it. Cancelled and declined
// attempts are recorded too, but just a pending one goes on to Deliver.
void DesktopStore::Answer(const std::string& productId, DesktopPurchaseAnswer answer) {
  purchasing_ = false;
  const Product* product = WithId(productId);
  LedgerEntry entry{NewTransactionId(), productId, product ? product->localizedPriceString : "", "",
                    UtcNow()};
  switch (answer) {
    case DesktopPurchaseAnswer::Cancel:
      entry.state = "cancelled";
      break;
    case DesktopPurchaseAnswer::Decline:
      entry.state = "declined";
      break;
    case DesktopPurchaseAnswer::Buy:
      entry.state = "pending";
      break;
  }
  ledger_.push_back(entry);
  if (!Save()) {
    // Not on disk, so not charged: a crash now must not leave a payment nobody can redeliver.
    ledger_.pop_back();
    return Fail(productId, PurchaseFailureReason::PurchasingUnavailable);
  }
  Log("transaction " + entry.transactionId + " (" + productId + ") " + entry.state);
  if (answer == DesktopPurchaseAnswer::Cancel)
    return Fail(productId, PurchaseFailureReason::UserCancelled);
  if (answer == DesktopPurchaseAnswer::Decline)
    return Fail(productId, PurchaseFailureReason::PaymentDeclined);
  Deliver(entry.transactionId);
}

// Offers a ledger entry to the listener, for new purchases and restored ones alike. inFlight_ is
// tested now and again when the queued part runs, because a confirmation may have begun in
// between.
void DesktopStore::Deliver(const std::string& transactionId) {
  if (inFlight_.count(transactionId)) return;
  Later([this, transactionId] {
    LedgerEntry* entry = Find(transactionId);
    if (!listener_ || !entry || inFlight_.count(transactionId)) return;
    // Read before ProcessPurchase, because the listener may call back into the store from there.
    const bool wasPending = entry->state == "pending";
    Purchase purchase{entry->transactionId, entry->productId};
    // Any other result leaves a pending entry pending until ConfirmPendingPurchase is called or a
    // later start delivers it again.
    if (listener_->ProcessPurchase(purchase) != PurchaseProcessingResult::Complete) return;
    if (!wasPending) return;  // a restored purchase is confirmed already
    inFlight_.insert(transactionId);
    Later([this, transactionId] { Confirm(transactionId); }, options_.confirmDelay);
  });
}

// For a listener that did not return Complete at once and finishes its work later. An unknown,
// settled or already confirming id is ignored, so a repeated call changes nothing.
void DesktopStore::ConfirmPendingPurchase(const std::string& transactionId) {
  LedgerEntry* entry = Find(transactionId);
  if (!entry || entry->state != "pending" || inFlight_.count(transactionId)) return;
  inFlight_.insert(transactionId);
  Later([this, transactionId] { Confirm(transactionId); }, options_.confirmDelay);
}

void DesktopStore::Confirm(const std::string& transactionId) {
  inFlight_.erase(transactionId);
  LedgerEntry* entry = Find(transactionId);
  // Two confirmations can be queued for one id when the listener calls ConfirmPendingPurchase
  // inside ProcessPurchase and then returns Complete; the second finds the state complete and
  // stops here.
  if (!entry || entry->state != "pending") return;
  entry->state = "complete";
  // When the write fails the file still says pending: the next start delivers it again, which
  // the game recognises by its id.
  if (Save()) Log("transaction " + transactionId + " (" + entry->productId + ") complete");
}

// The pointer holds until ledger_ next gains or loses an entry, so queued work keeps the id and
// looks it up again.
LedgerEntry* DesktopStore::Find(const std::string& transactionId) {
  for (LedgerEntry& entry : ledger_)
    if (entry.transactionId == transactionId) return &entry;
  return nullptr;
}

bool DesktopStore::Save() {
  std::string error;
  if (WriteLedger(options_.ledgerFile, ledger_, &error)) return true;
  Log("the ledger could not be written: " + error);
  return false;
}

// Takes all or nothing: one bad entry rejects the file, since skipping it would drop it from disk
// at the next Save.
std::optional<std::vector<LedgerEntry>> DesktopStore::ReadLedger(const std::filesystem::path& file,
                                                                 std::string* error) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::vector<LedgerEntry>{};
  std::optional<std::string> text = eng::ReadWholeFile(file);
  auto problem = [&](const std::string& what) -> std::optional<std::vector<LedgerEntry>> {
    if (error) *error = "ledger " + file.string() + ": " + what;
    return std::nullopt;
  };
  if (!text) return problem("cannot be read");
  nlohmann::json root = nlohmann::json::parse(*text, nullptr, false);
  if (!root.is_object() || !root.contains("transactions") || !root["transactions"].is_array())
    return problem("is not a ledger (a JSON object with a \"transactions\" list)");
  std::vector<LedgerEntry> entries;
  for (const nlohmann::json& item : root["transactions"]) {
    // An absent or non-text field reads as empty. Id, product and state are then rejected below,
    // while price and time may stay empty.
    auto text = [&](const char* key) {
      return item.is_object() && item.contains(key) && item[key].is_string()
                 ? item[key].get<std::string>()
                 : std::string();
    };
    LedgerEntry entry{text("id"), text("product"), text("price"), text("state"), text("time")};
    // Earlier entries were all accepted, so the count plus one is this entry's place: with two
    // read, the message says entry 3.
    if (entry.transactionId.empty() || entry.productId.empty())
      return problem("entry " + std::to_string(entries.size() + 1) + " lacks its id or product");
    if (entry.state != "pending" && entry.state != "complete" && entry.state != "cancelled" &&
        entry.state != "declined")
      return problem("entry " + entry.transactionId + " has an unknown state '" + entry.state +
                     "'");
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool DesktopStore::WriteLedger(const std::filesystem::path& file,
                               const std::vector<LedgerEntry>& entries, std::string* error) {
  // An explicit array makes an empty ledger come out as [], which ReadLedger accepts; a default
  // json value would be null and be refused.
  nlohmann::json list = nlohmann::json::array();
  for (const LedgerEntry& e : entries) {
    list.push_back({{"id", e.transactionId},
                    {"product", e.productId},
                    {"price", e.price},
                    {"state", e.state},
                    {"time", e.time}});
  }
  nlohmann::json root = {{"transactions", list}};
  return eng::WriteFileAtomically(file, root.dump(2) + "\n", error);
}

}  // namespace plat
