/*
 * Shared payout steps for the mini-games: crediting a prize, recording it in analytics, saving and
 * showing a message. CreditPrize changes the profile in memory only, so the caller has to follow
 * it with Save. The hub, the save controller and the alert window may each be absent, and every
 * step has its own way of going on without them.
 */
#include "game/minigames/Payout.h"

#include "engine/core/Math.h"
#include "game/core/CloudVariables.h"
#include "game/core/PlayGames.h"
#include "game/core/Services.h"
#include "game/minigames/MiniGamesManager.h"
#include "game/ui/AlertManager.h"

namespace payout {

bool CreditPrize(Game game, GameCurrencyType currency, int quantity) {
  // Existing() is used so that a payout never creates a profile; false means nothing was credited.
  CloudVariables* profile = CloudVariables::Existing();
  if (!profile) return false;
  MiniGamesManager* hub = MiniGamesManager::Instance;
  switch (currency) {
    case GameCurrencyType::Card:
      profile->CardsQuantity(eng::SaturatingAdd(profile->CardsQuantity(), quantity));
      if (hub) hub->UpdateAvailableSpinsCards();
      break;
    case GameCurrencyType::Spin:
      profile->SpinsQuantity(eng::SaturatingAdd(profile->SpinsQuantity(), quantity));
      if (hub) hub->UpdateAvailableSpinsCards();
      break;
    case GameCurrencyType::Coin:
      // Coins are counted twice on purpose: 50 from the spinner raise both CoinsEarnedBySpinner
      // and the Coins balance by 50.
      if (game == Game::Spinner)
        profile->CoinsEarnedBySpinner(
            eng::SaturatingAdd(profile->CoinsEarnedBySpinner(), quantity));
      else
        profile->CoinsEarnedByCard(eng::SaturatingAdd(profile->CoinsEarnedByCard(), quantity));
      profile->Coins(eng::SaturatingAdd(profile->Coins(), quantity));
      break;
  }
  return true;
}

void Resource(plat::ResourceFlow flow, GameCurrencyType currency, int amount,
              const std::string& itemId) {
  Services::analytics()->Resource(flow, ToString(currency), float(amount),
                                  ToString(ResourceType::MiniGames), itemId);
}

CloudVariables* Profile() {
  // Loading comes first, so callers do not build on a profile that has not been read yet.
  PlayGames::EnsureLocalLoaded();
  return CloudVariables::Instance();
}

void Save() {
  if (PlayGames* save = PlayGames::Existing())
    save->SaveGameStatus();
  else
    PlayGames::SaveInLocal();
}

void ShowMessage(AlertManager* alerts, const std::string& heading, const std::string& text) {
  // A window passed in takes precedence over the scene's own; with neither, the message is dropped
  // silently.
  if (!alerts) alerts = AlertManager::Instance;
  if (!alerts) return;
  alerts->msgAlert.heading = heading;
  alerts->msgAlert.description = text;
  alerts->ShowMsgAlert();
}

}  // namespace payout
