#pragma once
// The coin collector on a vehicle: picks up the coins and opens the treasure chests its body
// begins to overlap.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class CloudVariables;
class CoinsManager;
struct CoinType;

class CoinsIncrementer : public eng::Component {
 public:
  void Start() override;
  void OnOverlapBegin(const eng::Contact& contact) override;

 private:
  void OpenChest(const CoinType& type, eng::Object* chest);
  void PlaySound(const CoinType& type);

  eng::Handle<CoinsManager> _coinsManager;
  eng::Handle<CloudVariables> _cloudVariables;
  eng::Handle<eng::AudioSource> _coinsAudioSource;
};
