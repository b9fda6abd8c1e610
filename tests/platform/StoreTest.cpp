/*
 * Checks buying, restoring and refusing products in a store that keeps its transactions in a
 * ledger file. A test starts a store with a Listener, asks for a purchase and drains the queue
 * until the listener or the ledger shows the outcome. The listener's answer, Complete or Pending,
 * decides whether a delivery is confirmed at once. A second store on the same folder plays the
 * next run of the program, with the ledger as the only link between them. The last test covers a
 * fake that moves when the test tells it to.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "PlatformTestSupport.h"
#include "engine/io/AtomicFile.h"
#include "platform/store/DesktopStore.h"
#include "platform/store/FakeStore.h"

namespace plat {
namespace {

using testing::DrainUntil;
using testing::TempFolder;

// Records what the store says and answers purchases as told.
class Listener : public StoreListener {
 public:
  // A non-null controller doubles as the sign that start-up succeeded; Start waits for it or for
  // initFailed.
  void OnInitialized(StoreController& c, StoreExtensionProvider&) override { controller = &c; }
  void OnInitializeFailed(InitializationFailureReason reason) override { initFailed = reason; }
  PurchaseProcessingResult ProcessPurchase(const Purchase& purchase) override {
    delivered.push_back(purchase);
    // Read anew at each delivery, so a test can change its answer between two deliveries.
    return answer;
  }
  void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override {
    // Joins product and reason into one text, such as "coins_2000:ProductUnavailable", so a single
    // comparison checks both.
    failures.push_back(product.definition.id + ":" + ToString(reason));
  }

  StoreController* controller = nullptr;
  std::optional<InitializationFailureReason> initFailed;
  std::vector<Purchase> delivered;
  std::vector<std::string> failures;
  PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;
};

// The two kinds differ after confirmation: a non-consumable is delivered again at the next start,
// a consumable is not.
const std::vector<ProductDefinition> kCatalogue = {{"no_ads1", ProductType::NonConsumable},
                                                   {"coins_4500", ProductType::Consumable},
                                                   {"coins_2000", ProductType::Consumable}};

// The folder lasts for the whole test, so a later store finds the ledger an earlier one wrote.
// Stores are locals of the test body and are gone before the queue.
class DesktopStoreTest : public ::testing::Test {
 protected:
  DesktopStoreOptions Options(DesktopPurchaseAnswer answer = DesktopPurchaseAnswer::Buy) {
    DesktopStoreOptions o;
    o.ledgerFile = folder.Path() / DesktopStore::kLedgerFileName;
    o.prices = {{"no_ads1", "$1.99"}, {"coins_4500", "$4.99"}};  // coins_2000 is not sold
    o.headlessAnswer = answer;
    return o;
  }
  // A store started with `listener`, as one run of the program.
  std::unique_ptr<DesktopStore> Start(Listener& listener,
                                      DesktopPurchaseAnswer answer = DesktopPurchaseAnswer::Buy) {
    auto store = std::make_unique<DesktopStore>(queue, Options(answer));
    // The store reports to this listener later on too, so tests declare the listener before the
    // store and it outlives it.
    store->Initialize(kCatalogue, &listener);
    // A failed start-up ends the wait as well, so the caller still has to check which of the two
    // happened.
    EXPECT_TRUE(DrainUntil(queue, [&] { return listener.controller || listener.initFailed; }));
    return store;
  }
  std::vector<LedgerEntry> Ledger() {
    // Reads the file afresh on each call, so tests see what the next run of the program would
    // find.
    return DesktopStore::ReadLedger(folder.Path() / DesktopStore::kLedgerFileName).value();
  }

  TempFolder folder;
  MainThreadQueue queue;
};

TEST_F(DesktopStoreTest, PricesComeFromTheSettingsAndAnUnpricedProductIsNotForSale) {
  Listener listener;
  auto store = Start(listener);
  ASSERT_NE(listener.controller, nullptr);
  EXPECT_EQ(store->WithId("coins_4500")->localizedPriceString, "$4.99");
  EXPECT_TRUE(store->WithId("coins_4500")->availableToPurchase);
  EXPECT_FALSE(store->WithId("coins_2000")->availableToPurchase);
  // An unpriced product stays in the catalogue, and asking for it is answered with a failure
  // instead of silence.
  store->InitiatePurchase("coins_2000");
  EXPECT_TRUE(DrainUntil(queue, [&] { return !listener.failures.empty(); }));
  EXPECT_EQ(listener.failures[0], "coins_2000:ProductUnavailable");
}

TEST_F(DesktopStoreTest, ABoughtPackIsLedgeredPendingDeliveredThenComplete) {
  Listener listener;
  auto store = Start(listener);
  store->InitiatePurchase("coins_4500");
  // The state turns complete only after the listener has answered, so this wait covers the
  // delivery too. The empty check guards the index until an entry exists.
  ASSERT_TRUE(
      DrainUntil(queue, [&] { return !Ledger().empty() && Ledger()[0].state == "complete"; }));
  ASSERT_EQ(listener.delivered.size(), 1u);
  const std::vector<LedgerEntry> ledger = Ledger();
  EXPECT_EQ(ledger[0].transactionId, listener.delivered[0].transactionId);
  EXPECT_EQ(ledger[0].productId, "coins_4500");
  EXPECT_EQ(ledger[0].price, "$4.99");
}

TEST_F(DesktopStoreTest, AnUnconfirmedPurchaseIsDeliveredAgainAtTheNextStartWithItsId) {
  std::string id;
  {
    Listener first;
    // Pending means the game has not confirmed the pack, so the entry has to stay open when this
    // block destroys the store.
    first.answer = PurchaseProcessingResult::Pending;
    auto store = Start(first);
    store->InitiatePurchase("coins_4500");
    ASSERT_TRUE(DrainUntil(queue, [&] { return !first.delivered.empty(); }));
    id = first.delivered[0].transactionId;
    EXPECT_EQ(Ledger()[0].state, "pending");
  }
  Listener second;
  auto store = Start(second);
  // No empty check is needed, as the first run left an entry. This listener answers Complete,
  // which closes it.
  ASSERT_TRUE(DrainUntil(queue, [&] { return Ledger()[0].state == "complete"; }));
  ASSERT_EQ(second.delivered.size(), 1u);
  // The id stays the same across runs, which lets a game recognise a pack it has already credited.
  EXPECT_EQ(second.delivered[0].transactionId, id);

  Listener third;
  auto again = Start(third);
  // Start returns as soon as the controller is set; this extra drain lets a wrongly queued
  // delivery show itself before the check.
  queue.Drain();
  EXPECT_TRUE(third.delivered.empty()) << "a confirmed pack is never delivered again";
}

TEST_F(DesktopStoreTest, APendingAnswerIsConfirmedLaterByTheGame) {
  Listener listener;
  listener.answer = PurchaseProcessingResult::Pending;
  auto store = Start(listener);
  store->InitiatePurchase("coins_4500");
  ASSERT_TRUE(DrainUntil(queue, [&] { return !listener.delivered.empty(); }));
  // Here the ledger moves from pending to complete through this call, not through the listener's
  // answer.
  store->ConfirmPendingPurchase(listener.delivered[0].transactionId);
  EXPECT_TRUE(DrainUntil(queue, [&] { return Ledger()[0].state == "complete"; }));
}

TEST_F(DesktopStoreTest, OwnedAdRemovalIsRestoredAtStartAndNotSoldTwice) {
  {
    Listener first;
    auto store = Start(first);
    store->InitiatePurchase("no_ads1");
    // The first run has to reach complete; otherwise the delivery in the second would be that of
    // an unconfirmed purchase, not a restored one.
    ASSERT_TRUE(
        DrainUntil(queue, [&] { return !Ledger().empty() && Ledger()[0].state == "complete"; }));
  }
  Listener second;
  auto store = Start(second);
  ASSERT_TRUE(DrainUntil(queue, [&] { return !second.delivered.empty(); }));
  EXPECT_EQ(second.delivered[0].productId, "no_ads1");
  EXPECT_EQ(second.delivered[0].transactionId, Ledger()[0].transactionId);
  store->InitiatePurchase("no_ads1");
  ASSERT_TRUE(DrainUntil(queue, [&] { return !second.failures.empty(); }));
  EXPECT_EQ(second.failures[0], "no_ads1:DuplicateTransaction");
  // The refused attempt must not add an entry of its own.
  EXPECT_EQ(Ledger().size(), 1u);
}

TEST_F(DesktopStoreTest, CancelAndDeclineAreLedgeredAndReportedWithoutADelivery) {
  for (auto [answer, state, reason] :
       {std::tuple{DesktopPurchaseAnswer::Cancel, "cancelled", "coins_4500:UserCancelled"},
        std::tuple{DesktopPurchaseAnswer::Decline, "declined", "coins_4500:PaymentDeclined"}}) {
    // Removes the ledger of the pass before, so entry 0 below belongs to this answer.
    std::filesystem::remove(folder.Path() / DesktopStore::kLedgerFileName);
    Listener listener;
    auto store = Start(listener, answer);
    store->InitiatePurchase("coins_4500");
    ASSERT_TRUE(DrainUntil(queue, [&] { return !listener.failures.empty(); }));
    EXPECT_EQ(listener.failures[0], reason);
    EXPECT_TRUE(listener.delivered.empty());
    EXPECT_EQ(Ledger().at(0).state, state);
  }
}

TEST_F(DesktopStoreTest, TheWindowPromptDecidesAndASecondPurchaseWaitsForIt) {
  Listener listener;
  // The headless answer is Cancel on purpose: if it were used in place of the prompt, a cancelled
  // purchase would follow and not a delivery.
  auto store = Start(listener, DesktopPurchaseAnswer::Cancel);
  PurchaseAnswer answer;
  PurchasePrompt shown;
  // Keeps the answer callback instead of calling it, so the purchase stays open while a second one
  // is tried.
  store->SetPrompt([&](const PurchasePrompt& p, PurchaseAnswer a) {
    shown = p;
    answer = std::move(a);
  });
  store->InitiatePurchase("coins_4500");
  // No drain comes before this check, so the prompt must be shown inside InitiatePurchase itself.
  EXPECT_EQ(shown.productId, "coins_4500");
  EXPECT_EQ(shown.price, "$4.99");
  store->InitiatePurchase("no_ads1");
  ASSERT_TRUE(DrainUntil(queue, [&] { return !listener.failures.empty(); }));
  EXPECT_EQ(listener.failures[0], "no_ads1:ExistingPurchasePending");
  answer(DesktopPurchaseAnswer::Buy);
  answer(DesktopPurchaseAnswer::Buy);  // a second answer to one prompt counts for nothing
  ASSERT_TRUE(DrainUntil(queue, [&] { return !listener.delivered.empty(); }));
  // Gives a delivery caused by the second answer the chance to appear before counting.
  queue.Drain();
  EXPECT_EQ(listener.delivered.size(), 1u);
  EXPECT_EQ(Ledger().size(), 1u);
}

TEST_F(DesktopStoreTest, AnUnreadableLedgerTurnsPurchasesOffAndIsLeftAsItWas) {
  const auto file = folder.Path() / DesktopStore::kLedgerFileName;
  ASSERT_TRUE(eng::WriteFileAtomically(file, "{\"transactions\": [oops"));
  testing::LogCapture log;
  Listener listener;
  auto store = Start(listener);
  EXPECT_EQ(listener.initFailed, InitializationFailureReason::PurchasingUnavailable);
  EXPECT_TRUE(log.Contains("purchases are off until it is repaired"));
  // The file must stay as it was, byte for byte; writing a fresh ledger over it would lose entries
  // that a repair could still recover.
  EXPECT_EQ(eng::ReadWholeFile(file).value(), "{\"transactions\": [oops");
}

TEST_F(DesktopStoreTest, NothingForSaleFailsTheStartUp) {
  DesktopStoreOptions o = Options();
  // Without prices no product is available, so start-up has to fail instead of offering an empty
  // shop.
  o.prices.clear();
  DesktopStore store(queue, o);
  Listener listener;
  store.Initialize(kCatalogue, &listener);
  EXPECT_TRUE(DrainUntil(queue, [&] { return listener.initFailed.has_value(); }));
  EXPECT_EQ(listener.initFailed, InitializationFailureReason::NoProductsAvailable);
}

TEST(FakeStoreTest, HoldsPurchasesUntilTheTestDeliversAndRecordsConfirmations) {
  FakeStore store;
  Listener listener;
  store.Initialize(kCatalogue, &listener);
  EXPECT_EQ(listener.controller, nullptr) << "start-up waits for the test";
  // The list names the products that are to be unavailable; the others can be bought.
  store.SucceedInitialize({"coins_2000"});
  ASSERT_NE(listener.controller, nullptr);
  EXPECT_FALSE(store.WithId("coins_2000")->availableToPurchase);
  store.InitiatePurchase("coins_4500");
  EXPECT_EQ(store.Requests(), std::vector<std::string>{"coins_4500"});
  EXPECT_TRUE(listener.delivered.empty());
  listener.answer = PurchaseProcessingResult::Pending;
  store.Deliver("coins_4500", "t1");
  EXPECT_TRUE(store.Confirmations().empty());
  listener.answer = PurchaseProcessingResult::Complete;
  // The same transaction comes again and is now answered with Complete, so t1 is confirmed once,
  // by this delivery and not by the first.
  store.Redeliver("coins_4500", "t1");
  EXPECT_EQ(store.Confirmations(), std::vector<std::string>{"t1"});
  store.Fail("coins_4500", PurchaseFailureReason::PaymentDeclined);
  EXPECT_EQ(listener.failures.back(), "coins_4500:PaymentDeclined");
}

}  // namespace
}  // namespace plat
