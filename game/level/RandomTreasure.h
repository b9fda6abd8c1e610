#pragma once
// The chest spawner of a level: once the player has bought petrol often enough, the next level
// started with a spawner holds a treasure chest whose coins are rolled here.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/core/TemplateRef.h"

class CloudVariables;
class RemoteVariables;

class RandomTreasure : public eng::Component {
 public:
  // Preference-store key: the petrol purchases after which the next chest comes (0: not rolled).
  static constexpr const char* InstantiateAfterFilledKey = "instantiateAfterFilled";

  static inline RandomTreasure* Instance = nullptr;
  // The reward rolled at the last spawn; kept across scenes.
  static inline int ChestReward = 0;

  // Chest variants from the smallest to the largest reward; at least one.
  std::vector<TemplateRef> treasureBoxes;

  ~RandomTreasure() override;
  void Awake() override;
  void Start() override;

  void InstantiateTreasure();
  int InstantiateAfterFilled();

  // Which of `boxCount` variants shows `reward`: rewards are split into equal bands from
  // `rewardMin`, and a reward above every band takes the last variant.
  static int BoxIndexFor(int reward, int rewardMin, int rewardMax, int boxCount);

 private:
  eng::Handle<CloudVariables> _cloudVariables;
  eng::Handle<RemoteVariables> _remoteVariables;
};
