#pragma once
// The level's coin wallet: credits the coins picked up in the level (saving each time), takes
// coins for purchases made during the level, keeps the play panel's counter current and counts
// what this level has earned.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/data/AssetRef.h"
#include "engine/ui/Label.h"
#include "game/core/TemplateRef.h"

class CloudVariables;

// One kind of pickup of a level. Objects of the kind carry the tag `name`; the kind named
// "Chest" is the treasure chest, which pays the rolled reward instead of `increment`.
struct CoinType {
  std::string name;
  int increment = 0;
  eng::AssetRef sound;
  TemplateRef effectTemplate;
};

class CoinsManager : public eng::Component {
 public:
  static constexpr const char* ChestTag = "Chest";

  // Each newly constructed one replaces it.
  static inline CoinsManager* Instance = nullptr;

  eng::Handle<eng::Label> coinsText;
  std::vector<CoinType> coinTypes;

  CoinsManager();
  ~CoinsManager() override;

  void Start() override;

  eng::Label* CoinText() const { return coinsText.get(); }
  int CoinsEarned() const { return _coinsEarned; }
  void CoinsEarned(int value) { _coinsEarned = value; }

  // Credits coins earned in the level and saves the profile.
  void IncrementCoins(int coins);
  // Takes coins for a purchase; false, with the low-coins alert, when the player cannot pay.
  // Does not save: the caller does once its purchase is complete.
  bool DecrementCoinsFromAccount(int coinsToDecrement);

 private:
  CloudVariables& Profile();
  void ShowCoins(int coins);

  eng::Handle<CloudVariables> _cloudVariables;
  int _coinsEarned = 0;
};
