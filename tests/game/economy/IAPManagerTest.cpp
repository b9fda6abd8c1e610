/*
 * Covers the path of a purchase from catalogue to confirmation, with a store double that answers
 * only when told to. The home scene brings up the manager, which registers its products; the
 * double then reports success or failure, and a delivered purchase is granted, saved, announced
 * and answered with Complete or Pending. Processed transaction ids are kept in the preferences
 * beside the player's save, which is how repeats are recognised after a restart. Prices and the
 * initialized state are static, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EconomyTestSupport.h"
#include "engine/data/Host.h"
#include "engine/ui/Label.h"
#include "game/economy/StorePanel.h"

namespace {

using economytest::kIap;
using plat::PurchaseProcessingResult;

class IAPManagerTest : public economytest::EconomyTest {
 protected:
  // The order matters: the scene creates the manager that asks the store to initialize, and only
  // then is there a request for the double to answer.
  void StartStore() {
    StartHome({kIap});
    store.SucceedInitialize();
  }
  // Looks at the saved text instead of the live profile, and gives -1 when no balance is stored.
  // For a save containing "Coins":5400 it skips the 8 characters of the key and returns 5400.
  int StoredCoins() {
    std::string text = eng::Prefs::GetString(PlayGames::SaveFileName);
    auto at = text.find("\"Coins\":");
    return at == std::string::npos ? -1 : std::stoi(text.substr(at + 8));
  }
};

TEST_F(IAPManagerTest, RegistersTheEightProductsInOrderAndPublishesTheirPrices) {
  int updates = 0;
  // The callback holds a reference to the local counter, so it has to be removed before the test
  // returns; the id is kept for that.
  auto id = IAPManager::PricesUpdated.Add([&] { ++updates; });
  StartHome({kIap});
  ASSERT_EQ(store.InitializeCount(), 1);
  // The order is part of the check, since the fake prices follow it: the first entry costs $1.99,
  // the fourth $4.99 and the eighth $8.99. Moving an entry changes the prices expected below.
  const std::vector<std::pair<std::string, plat::ProductType>> expected = {
      {"no_ads1", plat::ProductType::NonConsumable},
      {"coins_1000", plat::ProductType::Consumable},
      {"coins_2000", plat::ProductType::Consumable},
      {"coins_4500", plat::ProductType::Consumable},
      {"coins_5500", plat::ProductType::Consumable},
      {"coins_6500", plat::ProductType::Consumable},
      {"coins_19999", plat::ProductType::Consumable},
      {"starter_pack", plat::ProductType::Consumable}};
  ASSERT_EQ(store.Catalogue().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(store.Catalogue()[i].id, expected[i].first);
    EXPECT_EQ(store.Catalogue()[i].type, expected[i].second) << expected[i].first;
  }
  // Registering the products is not enough: until the store answers, the prices stay empty and no
  // update is announced.
  EXPECT_FALSE(IAPManager::IsInitialized());
  EXPECT_EQ(IAPManager::Coins4500Price, "");
  EXPECT_EQ(updates, 0);

  store.SucceedInitialize();
  EXPECT_TRUE(IAPManager::IsInitialized());
  // The fake prices count up in catalogue order.
  EXPECT_EQ(IAPManager::NoAdsPrice, "$1.99");
  EXPECT_EQ(IAPManager::Coins1000Price, "$2.99");
  EXPECT_EQ(IAPManager::Coins2000Price, "$3.99");
  EXPECT_EQ(IAPManager::Coins4500Price, "$4.99");
  EXPECT_EQ(IAPManager::Coins5500Price, "$5.99");
  EXPECT_EQ(IAPManager::Coins6500Price, "$6.99");
  EXPECT_EQ(IAPManager::Coins19999Price, "$7.99");
  EXPECT_EQ(IAPManager::StarterPackPrice, "$8.99");
  // One announcement covers all eight prices, so a listener may read any of them when it is
  // called.
  EXPECT_EQ(updates, 1);
  IAPManager::PricesUpdated.Remove(id);
}

TEST_F(IAPManagerTest, BuyingBeforeTheStoreIsUpOrAnUnavailableProductStartsNothing) {
  StartHome({kIap});
  IAPManager::BuyCoins4500();
  EXPECT_TRUE(ConsoleMentions("BuyProductID FAIL. Not initialized."));
  EXPECT_TRUE(store.Requests().empty());

  // The argument names the products the store reports as unavailable. coins_2000 is thus known but
  // cannot be bought, while coins_3 is not in the catalogue at all; both are refused with the same
  // message.
  store.SucceedInitialize({"coins_2000"});
  IAPManager::BuyCoins2000();
  IAPManager::BuyProductID("coins_3");
  EXPECT_TRUE(store.Requests().empty());
  EXPECT_TRUE(
      ConsoleMentions("BuyProductID: FAIL. Not purchasing product, either is not found or "
                      "is not available for purchase"));
  // Shows that the refusals came from the products themselves: with the same store, an available
  // one is requested.
  IAPManager::BuyCoins1000();
  EXPECT_EQ(store.Requests(), std::vector<std::string>{"coins_1000"});
}

TEST_F(IAPManagerTest, EachProductGrantsItsPartSavesAndThanksBeforeItIsConfirmed) {
  struct Case {
    void (*buy)();
    const char* product;
    // The rise over the balance before the purchase, not the final balance, since a new player
    // already owns coins.
    int coins;
    bool removesAds;
    const char* message;
  };
  const std::vector<Case> cases = {
      {IAPManager::BuyNoAds, "no_ads1", 0, true, "Awesome!\nAds removed forever!\nThanks"},
      {IAPManager::BuyCoins1000, "coins_1000", 1000, false,
       "Awesome!\nYou Got 1000 Coins...\nThanks"},
      {IAPManager::BuyCoins2000, "coins_2000", 2000, false,
       "Awesome!\nYou Got 2000 Coins...\nThanks"},
      {IAPManager::BuyCoins4500, "coins_4500", 4500, false,
       "Awesome!\nYou Got 4500 Coins...\nThanks"},
      {IAPManager::BuyCoins5500, "coins_5500", 5500, false,
       "Awesome!\nYou Got 5500 Coins...\nThanks"},
      {IAPManager::BuyCoins6500, "coins_6500", 6500, false,
       "Awesome!\nYou Got 6500 Coins...\nThanks"},
      {IAPManager::BuyCoins19999, "coins_19999", 19999, false,
       "Awesome!\nYou Got 19999 Coins...\nThanks"},
      {IAPManager::BuyStarterPack, "starter_pack", 2500, true,
       "Awesome!\nYou Got 2500 Coins...\nAds removed forever!\nThanks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product);
    // Clears the save and the record of transactions, so that ads removed by the first case do not
    // carry over into the coin packs, which expect the flag to be false.
    eng::Prefs::DeleteAll();
    NewRun();
    StartStore();
    // Values unlike the defaults, planted so that a grant which left any of them untouched would
    // be noticed below.
    alert.msgAlert.heading = "Earlier heading";
    alert.msgAlert.headingSize = 12;
    alert.msgAlert.descSize = 12;
    const int before = profile().Coins();
    ASSERT_FALSE(profile().IsAdsPurchased());
    // Buying only places a request; nothing is granted until the store delivers the product.
    c.buy();
    ASSERT_EQ(store.Requests().back(), c.product);
    const std::string tx = std::string("tx-") + c.product;
    EXPECT_EQ(store.Deliver(c.product, tx), PurchaseProcessingResult::Complete);
    EXPECT_EQ(profile().Coins(), before + c.coins);
    EXPECT_EQ(profile().IsAdsPurchased(), c.removesAds);
    EXPECT_EQ(alert.msgAlert.description, c.message);
    // A grant message sets its own heading and sizes; nothing of the earlier alert carries over.
    EXPECT_EQ(alert.msgAlert.descSize, AlertManager::DefaultDescSize);
    EXPECT_EQ(alert.msgAlert.headingSize, AlertManager::DefaultHeadingSize);
    EXPECT_EQ(alert.msgAlert.heading, AlertManager::DefaultHeading);
    EXPECT_TRUE(alert.IsOpen());
    // The grant and its record were stored in the one save that came before the confirmation.
    EXPECT_EQ(StoredCoins(), before + c.coins);
    EXPECT_NE(eng::Prefs::GetString(PlayGames::SaveFileName)
                  .find(c.removesAds ? "\"AdsPurchased\":true" : "\"AdsPurchased\":false"),
              std::string::npos);
    // The transaction id has to be stored together with the coins. Coins saved without it would be
    // granted a second time if the store delivered the purchase again.
    EXPECT_NE(eng::Prefs::GetString(IAPManager::ProcessedTransactionsKey).find(tx),
              std::string::npos);
    EXPECT_EQ(store.Confirmations().back(), tx);
    // The same alert serves every case, so it is closed here to make the next IsOpen check mean
    // something.
    alert.CloseAlert();
  }
}

TEST_F(IAPManagerTest, ATransactionDeliveredAgainIsConfirmedWithoutASecondGrantEvenAfterRestart) {
  StartStore();
  const int before = profile().Coins();
  ASSERT_EQ(store.Deliver("coins_4500", "tx-1"), PurchaseProcessingResult::Complete);
  alert.CloseAlert();
  // Complete is the right answer to a repeat as well: the purchase has been granted, and Pending
  // would leave it unconfirmed.
  EXPECT_EQ(store.Redeliver("coins_4500", "tx-1"), PurchaseProcessingResult::Complete);
  EXPECT_EQ(profile().Coins(), before + 4500);
  EXPECT_FALSE(alert.IsOpen()) << "no thanks for a purchase that was not granted now";

  // The program dies before the store heard of the confirmation; the next start gets it again.
  NewRun();
  // The preferences are not cleared this time, so both the balance and the record of tx-1 have to
  // come back from storage.
  StartStore();
  EXPECT_EQ(profile().Coins(), before + 4500);
  EXPECT_EQ(store.Redeliver("coins_4500", "tx-1"), PurchaseProcessingResult::Complete);
  EXPECT_EQ(profile().Coins(), before + 4500);
  EXPECT_EQ(StoredCoins(), before + 4500);
  // A new transaction of the same pack is a new purchase.
  EXPECT_EQ(store.Deliver("coins_4500", "tx-2"), PurchaseProcessingResult::Complete);
  // Repeats are recognised by transaction id, not by product: tx-1 and tx-2 each grant 4500, which
  // makes 9000.
  EXPECT_EQ(profile().Coins(), before + 9000);
}

TEST_F(IAPManagerTest, AnUnknownProductStaysUnconfirmedWithALogLine) {
  StartStore();
  const int before = profile().Coins();
  // Pending keeps the purchase open with the store, so a product this code does not know is not
  // used up without a grant.
  EXPECT_EQ(store.Deliver("coins_3", "tx-9"), PurchaseProcessingResult::Pending);
  EXPECT_TRUE(ConsoleMentions("ProcessPurchase: FAIL. Unrecognized product: 'coins_3'"));
  EXPECT_TRUE(store.Confirmations().empty());
  EXPECT_EQ(profile().Coins(), before);
  EXPECT_FALSE(alert.IsOpen());
}

TEST_F(IAPManagerTest, BuyingAdRemovalAgainSetsTheFlagAndThanksAgain) {
  StartStore();
  ASSERT_EQ(store.Deliver("no_ads1", "tx-a"), PurchaseProcessingResult::Complete);
  alert.CloseAlert();
  // A different transaction id makes this a new purchase and not a repeat, so it is thanked for
  // although the flag is already set. Closing the first alert lets the check below see the second.
  ASSERT_EQ(store.Deliver("no_ads1", "tx-b"), PurchaseProcessingResult::Complete);
  EXPECT_TRUE(profile().IsAdsPurchased());
  EXPECT_TRUE(alert.IsOpen());
  EXPECT_EQ(alert.msgAlert.description, "Awesome!\nAds removed forever!\nThanks");
}

TEST_F(IAPManagerTest, ARestoredAdRemovalComesBackToAProfileThatLostItWithoutCoins) {
  StartStore();
  ASSERT_EQ(store.Deliver("no_ads1", "tx-a"), PurchaseProcessingResult::Complete);
  profile().IsAdsPurchased(false);  // a reset profile on the same device
  const int before = profile().Coins();
  // A transaction already on record still sets the ad removal flag again. That is harmless to
  // repeat, whereas coins are not, so only the flag comes back.
  EXPECT_EQ(store.Redeliver("no_ads1", "tx-a"), PurchaseProcessingResult::Complete);
  EXPECT_TRUE(profile().IsAdsPurchased());
  EXPECT_EQ(profile().Coins(), before);
}

TEST_F(IAPManagerTest, AnUnreadableRecordOfGrantsKeepsPurchasesUnconfirmed) {
  // Planted before the manager starts, so the damaged text is what it finds when the purchase
  // arrives.
  eng::Prefs::SetString(IAPManager::ProcessedTransactionsKey, "{broken");
  StartStore();
  const int before = profile().Coins();
  // With the record unreadable there is no telling whether tx-1 was granted before. Granting could
  // pay twice and confirming could lose the purchase, so neither happens.
  EXPECT_EQ(store.Deliver("coins_1000", "tx-1"), PurchaseProcessingResult::Pending);
  EXPECT_EQ(profile().Coins(), before);
  EXPECT_TRUE(ConsoleMentions("cannot be read; purchases stay unconfirmed"));
  // Saving for other reasons leaves the damaged record as it was.
  PlayGames::SaveInLocal();
  // Writing a new record over the damaged one would wipe out the ids it may still hold and let old
  // purchases be granted again.
  EXPECT_EQ(eng::Prefs::GetString(IAPManager::ProcessedTransactionsKey), "{broken");
}

TEST_F(IAPManagerTest, StartUpAndPurchaseFailuresAreLoggedOnly) {
  StartHome({kIap});
  store.FailInitialize(plat::InitializationFailureReason::NoProductsAvailable);
  EXPECT_TRUE(
      ConsoleMentions("OnInitializeFailed InitializationFailureReason:NoProductsAvailable"));
  EXPECT_FALSE(IAPManager::IsInitialized());
  EXPECT_EQ(IAPManager::NoAdsPrice, "");

  // A failed start is not final: the store can still come up later, and the purchase failure below
  // is reported after that.
  store.SucceedInitialize();
  store.Fail("coins_1000", plat::PurchaseFailureReason::UserCancelled);
  EXPECT_TRUE(ConsoleMentions(
      "OnPurchaseFailed: FAIL. Product: 'fake.coins_1000', PurchaseFailureReason: UserCancelled"));
  EXPECT_FALSE(alert.IsOpen());
}

TEST_F(IAPManagerTest, TheStorePanelShowsEachPriceOnceTheStoreIsUp) {
  // The panel finds its labels by the ids after the # sign. Both begin with the text x, so seeing
  // NoPrice later proves that the panel wrote it.
  const char* panel = R"({"name":"Store","components":[{"type":"StorePanel",
      "coins4500Price":"#p4500","starterPackPrice":"#pStarter"}],"children":[
      {"id":"p4500","name":"P4500","components":[{"type":"Label","text":"x"}]},
      {"id":"pStarter","name":"PStarter","components":[{"type":"Label","text":"x"}]}]})";
  StartHome({kIap, panel});
  eng::Object* p4500 = world().Find("Store/P4500");
  ASSERT_NE(p4500, nullptr);
  EXPECT_EQ(p4500->GetComponent<eng::Label>()->text, StorePanel::NoPrice);
  store.SucceedInitialize();
  // The label changes without a frame being stepped, so the panel has to react to the price update
  // itself and not wait for a later frame.
  EXPECT_EQ(p4500->GetComponent<eng::Label>()->text, "$4.99");
  EXPECT_EQ(world().Find("Store/PStarter")->GetComponent<eng::Label>()->text, "$8.99");
}

}  // namespace
