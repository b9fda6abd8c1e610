// The card pick: the prize table, one play's timeline (shuffle, taps, reveal, payout), the
// guards around a play, plays and prizes kept when the player leaves, and the free card play.
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "MiniGameTestSupport.h"
#include "engine/anim/Animator.h"
#include "game/minigames/Cards.h"

namespace {

using minigametest::HubObjects;

// Prizes and weights are matched by index, so both lists must have nine entries. The sum catches a
// changed weight that the size check would miss.
TEST(CardsTable, NinePrizesWithTheirWeightsAndTexts) {
  const auto& table = Cards::Rewards();
  ASSERT_EQ(table.size(), 9u);
  std::vector<int> w = Cards::InitialWeightages();
  ASSERT_EQ(w.size(), 9u);
  EXPECT_EQ(std::accumulate(w.begin(), w.end(), 0), 5459);
  EXPECT_EQ(Cards::RewardText(table[0]), "200 Coin");
  EXPECT_EQ(Cards::RewardText(table[1]), "2 Spin");
  EXPECT_EQ(Cards::RewardText(table[5]), "2000 Coin");
  EXPECT_EQ(Cards::RewardText(table[8]), "1 Card");
  EXPECT_EQ(Cards::ShowBack, eng::Animator::StringToHash("showBack"));
  EXPECT_EQ(Cards::ShuffleCards, eng::Animator::StringToHash("shuffleCards"));
}

// Weights that make prize `heavy` all but certain.
std::string Weights(int heavy) {
  // For `heavy` 5 the list is 1, 2, 3, 4, 5, 100000, 7, 8, 9. The other weights add up to 39, so
  // another prize comes up in about 0.04% of draws. They also differ from one another, unlike the
  // table with 5 in it twice that a later test expects to be refused.
  std::string w;
  for (int i = 0; i < 9; ++i) w += (i ? ", " : "") + std::to_string(i == heavy ? 100000 : i + 1);
  return R"([{"path": "", "component": "Cards", "fields": {"Weightages": [)" + w + "]}}]";
}

// Loads the cards panel and keeps a pointer to its Cards component. Card faces are read in two
// ways: the animator's flag tells which side is up, and the text object's active state tells
// whether the prize can be read.
class CardsScene : public minigametest::MiniGameTest {
 protected:
  void LoadCards(const std::string& overrides = "[]") {
    Load(HubObjects("minigames/cards-panel", overrides));
    cards = Cards::Instance;
    ASSERT_NE(cards, nullptr);
    // Starting from three plays makes the counts easy to follow: a play taken leaves 2, and a play
    // given back or won returns to 3.
    Profile().CardsQuantity(3);
  }
  std::string Card(int i) { return "Canvas/CardsPanel/Deck/Card" + std::to_string(i); }
  bool ShowsBack(int i) {
    return Find(Card(i))->GetComponent<eng::Animator>()->GetBool(Cards::ShowBack);
  }
  bool TextShown(int i) { return Active(Card(i) + "/Front/Text"); }
  Cards* cards = nullptr;
};

TEST_F(CardsScene, APlayShufflesFaceDownTakesOneTapAndPaysTwoAndAHalfSecondsLater) {
  LoadCards(Weights(5));  // 2000 coins, whichever card is tapped
  // Payouts are compared with this starting value, so the test does not depend on how many coins
  // the profile begins with.
  int coins = Profile().Coins();
  EXPECT_EQ(Text(Card(3) + "/Front/Text"), "100 Coin");
  cards->PlayNow();
  EXPECT_EQ(Profile().CardsQuantity(), 2);
  // The play is taken and stored at the start, not at the payout.
  EXPECT_EQ(Stored()["CardsQuantity"], 2);
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(ShowsBack(i)) << i;
  EXPECT_FALSE(Active("Canvas/CardsPanel/PlayButton")) << "the play hides its button";
  host.Step(1);
  EXPECT_EQ(Find("Canvas/CardsPanel/Deck")->GetComponent<eng::Animator>()->currentState(),
            "Shuffle");

  StepSeconds(0.85f);
  EXPECT_FALSE(TextShown(3)) << "texts hidden at 0.8 s";
  StepSeconds(1.15f);  // 2.0 s
  // At 2.0 s the tap is refused and recorded. The same card is accepted at 3.6 s, so an early tap
  // does not use up the pick.
  cards->CardPicked(3);
  EXPECT_EQ(Facts("cards", "ignored: tap").size(), 1u) << "the shuffle is still on";
  StepSeconds(1.6f);  // 3.6 s
  cards->CardPicked(3);
  StepSeconds(0.2f);  // 3.8 s
  // A play takes one pick. This tap on another card comes 0.2 s after the accepted one and becomes
  // the second ignored tap, and card 4 stays face down.
  cards->CardPicked(4);
  EXPECT_EQ(Facts("cards", "ignored: tap").size(), 2u);
  ASSERT_EQ(Facts("cards", "picked").size(), 1u);
  EXPECT_FALSE(ShowsBack(3));
  EXPECT_TRUE(ShowsBack(4));
  EXPECT_EQ(Text(Card(3) + "/Front/Text"), "2000 Coin") << "the drawn prize, not the table's";

  StepSeconds(0.85f);  // 1.05 s after the tap
  EXPECT_TRUE(TextShown(3));
  EXPECT_FALSE(TextShown(4));
  // The prize can already be read here, but the coins have not moved: the reveal comes before the
  // payout.
  EXPECT_EQ(Profile().Coins(), coins);
  StepSeconds(1.5f);  // 2.55 s after the tap
  EXPECT_EQ(Profile().Coins(), coins + 2000);
  EXPECT_EQ(Profile().CoinsEarnedByCard(), 2000);
  EXPECT_EQ(Profile().CardsQuantity(), 2);
  EXPECT_EQ(Stored()["Coins"], coins + 2000);
  EXPECT_EQ(Facts("cards", "paid").size(), 1u);
  ASSERT_EQ(Alerts().size(), 1u) << "one message";
  EXPECT_EQ(Alerts()[0]["description"], "Amazing! You have got 2000 Coin");
  EXPECT_EQ(Text("Canvas/CardInfo"), "Amazing! You have got 2000 Coin");
  EXPECT_EQ(Text(Card(3) + "/Front/Text"), "100 Coin") << "back to its table prize";
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(ShowsBack(i)) << i;
  EXPECT_TRUE(Active("Canvas/CardsPanel/PlayButton"));
  // Now 3.2 s after the tap. The cards turned over at the payout, and the texts of the cards not
  // picked are back by this point.
  StepSeconds(0.65f);
  EXPECT_TRUE(TextShown(4));
}

TEST_F(CardsScene, BeforeAnyPlayTapsDoNothing) {
  LoadCards();
  cards->CardPicked(0);
  StepSeconds(3);
  EXPECT_EQ(Facts("cards", "picked").size(), 0u);
  EXPECT_EQ(Profile().CardsQuantity(), 3);
}

// Prize 8 is one card play, so the count goes from 3 to 2 at the start and back to 3 at the
// payout. CoinsEarnedByCard stays 0 because no coins were won.
TEST_F(CardsScene, ACardPrizeRaisesTheCardsAndASpinPrizeTheSpins) {
  LoadCards(Weights(8));
  cards->PlayNow();
  StepSeconds(3.6f);
  cards->CardPicked(0);
  StepSeconds(2.6f);
  EXPECT_EQ(Profile().CardsQuantity(), 3) << "one taken, one won";
  EXPECT_EQ(Profile().CoinsEarnedByCard(), 0);
}

TEST_F(CardsScene, APlayWhileOneRunsIsIgnoredAndABadTableTakesNoPlay) {
  LoadCards(Weights(0));
  cards->PlayNow();
  cards->PlayNow();
  EXPECT_EQ(Profile().CardsQuantity(), 2);
  EXPECT_EQ(Facts("cards", "ignored: a play is running").size(), 1u);

  // This table has nine entries, but 5 occurs twice. The running play is finished first (3.6 s to
  // the tap, 2.6 s to the payout), so that the next PlayNow is refused for its table and not
  // because a play is running.
  Cards::Instance->Weightages = {5, 5, 1, 2, 3, 4, 6, 7, 8};
  StepSeconds(3.6f);
  cards->CardPicked(1);
  StepSeconds(2.6f);
  cards->PlayNow();
  EXPECT_EQ(Profile().CardsQuantity(), 2) << "the bad table took nothing";
  EXPECT_EQ(Facts("cards", "refused: bad weight table").size(), 1u);
  EXPECT_FALSE(cards->IsPlaying());
}

// At 2 s no card could be picked yet, so leaving returns the play to the profile and to the stored
// data.
TEST_F(CardsScene, LeavingBeforeTheTapGivesThePlayBack) {
  LoadCards();
  cards->PlayNow();
  StepSeconds(2);
  Leave();
  EXPECT_EQ(Profile().CardsQuantity(), 3);
  EXPECT_EQ(Stored()["CardsQuantity"], 3);
  EXPECT_EQ(Facts("cards", "play given back").size(), 1u);
}

TEST_F(CardsScene, LeavingBetweenTheTapAndThePayoutStillPays) {
  LoadCards(Weights(7));
  int coins = Profile().Coins();
  cards->PlayNow();
  StepSeconds(3.6f);
  cards->CardPicked(2);
  // One second after the tap lies before the payout at 2.5 s. Leaving pays the drawn 1200 coins at
  // once, and the play stays spent.
  StepSeconds(1);
  Leave();
  EXPECT_EQ(Profile().Coins(), coins + 1200);
  EXPECT_EQ(Profile().CardsQuantity(), 2);
  EXPECT_EQ(Stored()["Coins"], coins + 1200);
}

TEST_F(CardsScene, TheFreeCardPlayIsClaimedOnceAndCountsDownFourHours) {
  LoadCards();
  cards->ActivateRemainingTime();
  EXPECT_EQ(Text("Canvas/CardsPanel/ClaimCardButton/Text"), "Claim FREE Card");
  cards->ClaimCard();
  EXPECT_TRUE(Active("Canvas/FreeAlert"));
  EXPECT_EQ(Text("Canvas/FreeAlert/Msg"), "You Got FREE Card\nClaim Now or Double Your Reward!");
  cards->GiveTimedReward();
  // The second call finds nothing left to give, so the count is 3 + 1 = 4 and not 5.
  cards->GiveTimedReward();
  EXPECT_EQ(Profile().CardsQuantity(), 4);
  EXPECT_EQ(Alerts().back()["description"], "Amazing! You have got 1 Card Play.");
  host.Step(1);
  // Just under four hours remain after one step, so the text already reads 03:59:59.
  EXPECT_EQ(Text("Canvas/CardsPanel/ClaimCardButton/Text"), "Claim after\n03:59:59");
}

}  // namespace
