#pragma once
// The desktop's own store. Prices come from the build's settings (a product without one is not
// for sale); the game draws a Buy/Cancel prompt in the window, and a run without one (headless)
// takes the configured answer. Every transaction and its state is kept in a ledger file in the
// data folder, rewritten atomically at each change, so a purchase survives a crash until it is
// granted and confirmed: an unconfirmed one is delivered again at the next start, and owned
// non-consumables are restored.
//
// Ledger states: "pending" (charged, not yet confirmed), "complete" (confirmed), "cancelled"
// (the player said no), "declined" (the payment failed). Only "pending" moves on, to "complete".
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/store/Store.h"

namespace plat {

struct Settings;

enum class DesktopPurchaseAnswer { Buy, Cancel, Decline };

struct DesktopStoreOptions {
  std::filesystem::path ledgerFile;
  std::map<std::string, std::string> prices;  // product id -> price text shown to the player
  DesktopPurchaseAnswer headlessAnswer = DesktopPurchaseAnswer::Cancel;
  // How long a confirmation takes to reach the store, as a real store's round trip does.
  std::chrono::milliseconds confirmDelay{0};

  static DesktopStoreOptions From(const Settings& settings, const std::filesystem::path& folder);
};

// What the prompt shows; `answer` may be called later, once.
struct PurchasePrompt {
  std::string productId;
  std::string price;
};
using PurchaseAnswer = std::function<void(DesktopPurchaseAnswer)>;
using PromptCallback = std::function<void(const PurchasePrompt&, PurchaseAnswer)>;

struct LedgerEntry {
  std::string transactionId;
  std::string productId;
  std::string price;
  std::string state;
  std::string time;  // UTC, ISO 8601
  bool operator==(const LedgerEntry&) const = default;
};

class DesktopStore : public Store {
 public:
  static constexpr const char* kLedgerFileName = "store-ledger.json";

  DesktopStore(MainThreadQueue& queue, DesktopStoreOptions options);

  // The window's Buy/Cancel prompt; none: the configured headless answer.
  void SetPrompt(PromptCallback prompt) { prompt_ = std::move(prompt); }

  void Initialize(std::vector<ProductDefinition> catalogue, StoreListener* listener) override;
  void RemoveListener(StoreListener* listener) override;
  const std::vector<Product>& Products() const override { return products_; }
  void InitiatePurchase(const std::string& productId) override;
  void ConfirmPendingPurchase(const std::string& transactionId) override;
  void RestoreTransactions() override;

  const std::vector<LedgerEntry>& Ledger() const { return ledger_; }

  // Reads a ledger file; an absent file is an empty ledger, an unreadable one nullopt.
  static std::optional<std::vector<LedgerEntry>> ReadLedger(const std::filesystem::path& file,
                                                            std::string* error = nullptr);
  static bool WriteLedger(const std::filesystem::path& file,
                          const std::vector<LedgerEntry>& entries, std::string* error = nullptr);

 private:
  void Answer(const std::string& productId, DesktopPurchaseAnswer answer);
  void Deliver(const std::string& transactionId);
  void Confirm(const std::string& transactionId);
  bool Save();
  LedgerEntry* Find(const std::string& transactionId);
  bool IsNonConsumable(const std::string& productId) const;
  void Fail(const std::string& productId, PurchaseFailureReason reason);
  template <class F>
  void Later(F&& f, std::chrono::milliseconds delay = std::chrono::milliseconds(0));

  MainThreadQueue& queue_;
  DesktopStoreOptions options_;
  PromptCallback prompt_;
  StoreListener* listener_ = nullptr;
  bool initialized_ = false;
  bool ledgerReadable_ = true;
  bool purchasing_ = false;  // a prompt is open
  std::vector<ProductDefinition> catalogue_;
  std::vector<Product> products_;
  std::vector<LedgerEntry> ledger_;
  std::set<std::string> inFlight_;  // delivered and answered Complete, confirmation on its way
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace plat
