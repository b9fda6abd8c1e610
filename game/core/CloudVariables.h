#pragma once
// The player profile: every piece of progress that is saved. It only holds data; the save and
// sync controller (PlayGames) turns it into text and stores it.
#include <array>
#include <cstddef>

#include "engine/core/Event.h"
#include "game/core/GenericSingletonClass.h"

// One vehicle slot's petrol and servicing, in percent.
struct MachineEfficiencyData {
  int Petrol = 100;
  int Servicing = 100;

  bool operator==(const MachineEfficiencyData&) const = default;
};

// Names of the profile's fields; the member names are the keys of the save text. The numbers
// are stored nowhere.
enum class CloudVariablesData {
  Coins = 1,
  LevelsUnlocked = 2,
  AdsPurchased = 3,
  Machines = 4,
  Petrol = 5,
  Servicing = 6,
  LevelsUnlockedS2 = 7,
  LevelsUnlockedS3 = 8,
  LevelsUnlockedS4 = 9,
  LevelsUnlockedS5 = 10,
  LevelsUnlockedS6 = 11,
  LevelChestS1 = 12,
  LevelChestS2 = 13,
  LevelChestS3 = 14,
  LevelChestS4 = 15,
  LevelChestS5 = 16,
  LevelChestS6 = 17,
  PetrolFilled = 18,
  SpinsQuantity = 19,
  CardsQuantity = 20,
  CoinsEarnedBySpinner = 21,
  CoinsEarnedByCard = 22,
  GameSessions = 23,
  SoundVolume = 24,
  MusicVolume = 25,
};

class CloudVariables : public GenericSingletonClass<CloudVariables> {
 public:
  static constexpr std::size_t MachineSlots = 12;
  using MachineArray = std::array<MachineEfficiencyData, MachineSlots>;

  // Raised by the Coins setter with the new balance, so the coin counters on screen follow it.
  // The home menu and the level's coin wallet each add one handler when their module is
  // registered; the handler sets its live Instance's coinsText (if any) to the decimal value.
  // Until they exist, setting Coins only stores the value.
  static inline eng::Event<int> CoinsChanged;

  int GameSessions() const { return _gameSessions; }
  void GameSessions(int value) { _gameSessions = value; }

  int Coins() const { return _coins; }
  // Does not save: callers ask PlayGames when the change should be stored.
  void Coins(int value) {
    _coins = value;
    CoinsChanged.Invoke(value);
  }

  int LevelsUnlockedS1() const { return _levelsUnlockedS1; }
  void LevelsUnlockedS1(int value) { _levelsUnlockedS1 = value; }
  int LevelsUnlockedS2() const { return _levelsUnlockedS2; }
  void LevelsUnlockedS2(int value) { _levelsUnlockedS2 = value; }
  int LevelsUnlockedS3() const { return _levelsUnlockedS3; }
  void LevelsUnlockedS3(int value) { _levelsUnlockedS3 = value; }
  int LevelsUnlockedS4() const { return _levelsUnlockedS4; }
  void LevelsUnlockedS4(int value) { _levelsUnlockedS4 = value; }
  int LevelsUnlockedS5() const { return _levelsUnlockedS5; }
  void LevelsUnlockedS5(int value) { _levelsUnlockedS5 = value; }
  int LevelsUnlockedS6() const { return _levelsUnlockedS6; }
  void LevelsUnlockedS6(int value) { _levelsUnlockedS6 = value; }

  bool LevelChestS1() const { return _levelChestS1; }
  void LevelChestS1(bool value) { _levelChestS1 = value; }
  bool LevelChestS2() const { return _levelChestS2; }
  void LevelChestS2(bool value) { _levelChestS2 = value; }
  bool LevelChestS3() const { return _levelChestS3; }
  void LevelChestS3(bool value) { _levelChestS3 = value; }
  bool LevelChestS4() const { return _levelChestS4; }
  void LevelChestS4(bool value) { _levelChestS4 = value; }
  bool LevelChestS5() const { return _levelChestS5; }
  void LevelChestS5(bool value) { _levelChestS5 = value; }
  bool LevelChestS6() const { return _levelChestS6; }
  void LevelChestS6(bool value) { _levelChestS6 = value; }

  int PetrolFilled() const { return _petrolFilled; }
  void PetrolFilled(int value) { _petrolFilled = value; }

  // Always 12 entries, addressed by the vehicle's slot number; change entries in place.
  MachineArray& Machines() { return _machines; }
  const MachineArray& Machines() const { return _machines; }

  bool IsAdsPurchased() const { return _isAdsPurchased; }
  void IsAdsPurchased(bool value) { _isAdsPurchased = value; }

  int SpinsQuantity() const { return _spinsQuantity; }
  void SpinsQuantity(int value) { _spinsQuantity = value; }
  int CardsQuantity() const { return _cardsQuantity; }
  void CardsQuantity(int value) { _cardsQuantity = value; }

  int CoinsEarnedBySpinner() const { return _coinsEarnedBySpinner; }
  void CoinsEarnedBySpinner(int value) { _coinsEarnedBySpinner = value; }
  int CoinsEarnedByCard() const { return _coinsEarnedByCard; }
  void CoinsEarnedByCard(int value) { _coinsEarnedByCard = value; }

  float SoundVolume() const { return _soundVolume; }
  void SoundVolume(float value) { _soundVolume = value; }
  float MusicVolume() const { return _musicVolume; }
  void MusicVolume(float value) { _musicVolume = value; }

 private:
  int _gameSessions = 0;
  int _coins = 0;
  int _levelsUnlockedS1 = 1;
  int _levelsUnlockedS2 = 1;
  int _levelsUnlockedS3 = 1;
  int _levelsUnlockedS4 = 1;
  int _levelsUnlockedS5 = 1;
  int _levelsUnlockedS6 = 1;
  bool _levelChestS1 = false;
  bool _levelChestS2 = false;
  bool _levelChestS3 = false;
  bool _levelChestS4 = false;
  bool _levelChestS5 = false;
  bool _levelChestS6 = false;
  int _petrolFilled = 0;
  MachineArray _machines{};  // each {100, 100}
  bool _isAdsPurchased = false;
  int _spinsQuantity = 0;
  int _cardsQuantity = 0;
  int _coinsEarnedBySpinner = 0;
  int _coinsEarnedByCard = 0;
  float _soundVolume = 0.f;
  float _musicVolume = 0.f;
};
