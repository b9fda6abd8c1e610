/*
 * Pays the player for coins and chests touched in a level. OnOverlapBegin compares the touched
 * object's tag with the kinds listed by CoinsManager, then credits, plays the sound, spawns the
 * effect and removes the object. A chest takes its own path through OpenChest.
 */
#include "game/level/CoinsIncrementer.h"

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/io/Prefs.h"
#include "game/level/CoinsManager.h"
#include "game/level/LevelProfile.h"
#include "game/level/RandomTreasure.h"
#include "game/ui/AlertManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/Terms.h"

void CoinsIncrementer::Start() {
  _coinsManager = CoinsManager::Instance;
  _cloudVariables = LevelProfile();
  // Set up before it is attached, so it never plays on being switched on.
  auto source = std::make_unique<eng::AudioSource>();
  source->loop = false;
  source->playOnAwake = false;
  _coinsAudioSource = static_cast<eng::AudioSource*>(object()->Attach(std::move(source)));
}

// Volume is read from the profile at each play, so a changed setting applies to the next sound.
void CoinsIncrementer::PlaySound(const CoinType& type) {
  if (!AudioManager::IsSoundOpen() || type.sound.empty()) return;
  eng::AudioSource* source = _coinsAudioSource.get();
  CloudVariables* profile = _cloudVariables.get();
  if (!source || !profile) return;
  source->volume(profile->SoundVolume());
  source->PlayOneShot(type.sound);
}

// Relies on the caller having checked the coins manager. The reward is ChestReward, not the kind's
// own increment.
void CoinsIncrementer::OpenChest(const CoinType& type, eng::Object* chest) {
  CoinsManager* coins = _coinsManager.get();
  eng::Prefs::SetInt(RandomTreasure::InstantiateAfterFilledKey, 0);
  if (CloudVariables* profile = _cloudVariables.get()) profile->PetrolFilled(0);
  int reward = RandomTreasure::ChestReward;
  // The credit saves the profile, the two resets with it.
  coins->IncrementCoins(reward);
  PlaySound(type);
  if (AlertManager* alerts = AlertManager::Instance)
    alerts->ShowMessage(N_("WOW"),
                        TermFormat("You found a big TREASURE BOX! Awesome, You Got {0} Coins.",
                                   {std::to_string(reward)}));
  eng::World::Current().Destroy(chest);
}

void CoinsIncrementer::OnOverlapBegin(const eng::Contact& contact) {
  eng::Object* obj = contact.other.get();
  if (!obj) return;
  // The manager may not have existed when Start ran, so it is looked up again here.
  if (!_coinsManager) _coinsManager = CoinsManager::Instance;
  CoinsManager* coins = _coinsManager.get();
  if (!coins) return;
  for (const CoinType& type : coins->coinTypes) {
    if (obj->tag != type.name) continue;
    if (type.name == CoinsManager::ChestTag) {
      OpenChest(type, obj);
      // Ends the search, so a chest pays once even if a later kind shares its tag.
      return;
    }
    // Two kinds with one tag and increments of 5 and 10 would credit 15 for a single object.
    coins->IncrementCoins(type.increment);
    PlaySound(type);
    if (eng::Object* effect = type.effectTemplate.Instantiate()) {
      effect->position(obj->position());
      effect->rotation(0);
    }
    // Taken away at the end of the frame; a second kind with the same tag still pays for it.
    eng::World::Current().Destroy(obj);
  }
}
