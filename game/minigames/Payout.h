#pragma once
// What the wheel and the cards share when they take a play and pay a prize.
//
// Rules:
// - Quantities add saturating (a prize never wraps a counter round).
// - A prize is credited to the profile that exists; while a world is torn down nothing is made
//   anew, and the caller is told (false) so it can say so.
// - Saving goes through the save controller when there is one, else the local copy is written.
// - Analytics name the currency and the item ("Spin", "Card" or the advert's item id).
#include <string>

#include "game/core/GlobalGameManager.h"
#include "platform/analytics/Analytics.h"

class AlertManager;
class CloudVariables;

namespace payout {

// Which counter of coins won the prize adds to.
enum class Game { Spinner, Cards };

// Adds the prize to the profile and refreshes the hub's stock labels; false without a profile.
bool CreditPrize(Game game, GameCurrencyType currency, int quantity);

void Resource(plat::ResourceFlow flow, GameCurrencyType currency, int amount,
              const std::string& itemId);
// The profile, loaded from the local copy first if nothing has loaded it yet.
CloudVariables* Profile();
void Save();
// The scene's general message alert (or the given one) with this heading and text.
void ShowMessage(AlertManager* alerts, const std::string& heading, const std::string& text);

}  // namespace payout
