#pragma once
// The player profile: every piece of progress that is saved. It only holds data; the save and
// sync controller (PlayGames) turns it into text and stores it. Its members are described once,
// in game/core/ProfileMembers.h; add a member there.
#include <cstddef>

#include "engine/core/Event.h"
#include "game/core/GenericSingletonClass.h"
#include "game/core/ProfileMembers.h"

// Names of the profile's save-text keys (the rows of ProfileMembers.h say which field each one
// is). The numbers are stored nowhere.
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
  static constexpr std::size_t MachineSlots = ProfileMachineSlots;
  using MachineArray = ProfileMachines;

  // Raised by the Coins setter with the new balance, so the coin counters on screen follow it.
  // The home menu and the level's coin wallet each add one handler when their module is
  // registered; the handler sets its live Instance's coinsText (if any) to the decimal value.
  // Until they exist, setting Coins only stores the value.
  static inline eng::Event<int> CoinsChanged;

  // Every value at once, for the save text and the new profile.
  const ProfileData& Data() const { return _data; }
  // Replaces every value; the coin counters follow the new balance, as with the Coins setter.
  void Replace(const ProfileData& data) {
    _data = data;
    CoinsChanged.Invoke(_data.Coins);
  }

  int GameSessions() const { return _data.GameSessions; }
  void GameSessions(int value) { _data.GameSessions = value; }

  int Coins() const { return _data.Coins; }
  // Does not save: callers ask PlayGames when the change should be stored.
  void Coins(int value) {
    _data.Coins = value;
    CoinsChanged.Invoke(value);
  }

  // Per season, 1 to 6; another season number reads as 0 and changes nothing.
  int LevelsUnlocked(int season) const {
    return InSeason(season) ? _data.LevelsUnlocked[Index(season)] : 0;
  }
  void LevelsUnlocked(int season, int value) {
    if (InSeason(season)) _data.LevelsUnlocked[Index(season)] = value;
  }
  bool LevelChest(int season) const { return InSeason(season) && _data.LevelChests[Index(season)]; }
  void LevelChest(int season, bool value) {
    if (InSeason(season)) _data.LevelChests[Index(season)] = value;
  }

  int LevelsUnlockedS1() const { return LevelsUnlocked(1); }
  void LevelsUnlockedS1(int value) { LevelsUnlocked(1, value); }
  int LevelsUnlockedS2() const { return LevelsUnlocked(2); }
  void LevelsUnlockedS2(int value) { LevelsUnlocked(2, value); }
  int LevelsUnlockedS3() const { return LevelsUnlocked(3); }
  void LevelsUnlockedS3(int value) { LevelsUnlocked(3, value); }
  int LevelsUnlockedS4() const { return LevelsUnlocked(4); }
  void LevelsUnlockedS4(int value) { LevelsUnlocked(4, value); }
  int LevelsUnlockedS5() const { return LevelsUnlocked(5); }
  void LevelsUnlockedS5(int value) { LevelsUnlocked(5, value); }
  int LevelsUnlockedS6() const { return LevelsUnlocked(6); }
  void LevelsUnlockedS6(int value) { LevelsUnlocked(6, value); }

  bool LevelChestS1() const { return LevelChest(1); }
  void LevelChestS1(bool value) { LevelChest(1, value); }
  bool LevelChestS2() const { return LevelChest(2); }
  void LevelChestS2(bool value) { LevelChest(2, value); }
  bool LevelChestS3() const { return LevelChest(3); }
  void LevelChestS3(bool value) { LevelChest(3, value); }
  bool LevelChestS4() const { return LevelChest(4); }
  void LevelChestS4(bool value) { LevelChest(4, value); }
  bool LevelChestS5() const { return LevelChest(5); }
  void LevelChestS5(bool value) { LevelChest(5, value); }
  bool LevelChestS6() const { return LevelChest(6); }
  void LevelChestS6(bool value) { LevelChest(6, value); }

  int PetrolFilled() const { return _data.PetrolFilled; }
  void PetrolFilled(int value) { _data.PetrolFilled = value; }

  // Always 12 entries, addressed by the vehicle's slot number; change entries in place.
  MachineArray& Machines() { return _data.Machines; }
  const MachineArray& Machines() const { return _data.Machines; }

  bool IsAdsPurchased() const { return _data.IsAdsPurchased; }
  void IsAdsPurchased(bool value) { _data.IsAdsPurchased = value; }

  int SpinsQuantity() const { return _data.SpinsQuantity; }
  void SpinsQuantity(int value) { _data.SpinsQuantity = value; }
  int CardsQuantity() const { return _data.CardsQuantity; }
  void CardsQuantity(int value) { _data.CardsQuantity = value; }

  int CoinsEarnedBySpinner() const { return _data.CoinsEarnedBySpinner; }
  void CoinsEarnedBySpinner(int value) { _data.CoinsEarnedBySpinner = value; }
  int CoinsEarnedByCard() const { return _data.CoinsEarnedByCard; }
  void CoinsEarnedByCard(int value) { _data.CoinsEarnedByCard = value; }

  float SoundVolume() const { return _data.SoundVolume; }
  void SoundVolume(float value) { _data.SoundVolume = value; }
  float MusicVolume() const { return _data.MusicVolume; }
  void MusicVolume(float value) { _data.MusicVolume = value; }

 private:
  static bool InSeason(int season) { return season >= 1 && season <= ProfileSeasons; }
  static std::size_t Index(int season) { return static_cast<std::size_t>(season - 1); }

  ProfileData _data;
};
