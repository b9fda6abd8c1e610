#pragma once
// Shared by the profile and save tests: a whole-profile value to compare at once, and a fixture
// with a live world and a preference store of its own.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>

#include "engine/data/Host.h"
#include "engine/io/Prefs.h"
#include "game/core/CloudVariables.h"
#include "game/core/PlayGames.h"

namespace coretest {

struct ProfileValues {
  int GameSessions = 0;
  int Coins = 0;
  std::array<int, 6> LevelsUnlocked{};
  std::array<bool, 6> LevelChests{};
  int PetrolFilled = 0;
  CloudVariables::MachineArray Machines{};
  bool IsAdsPurchased = false;
  int SpinsQuantity = 0;
  int CardsQuantity = 0;
  int CoinsEarnedBySpinner = 0;
  int CoinsEarnedByCard = 0;
  float SoundVolume = 0;
  float MusicVolume = 0;

  bool operator==(const ProfileValues&) const = default;
};

inline ProfileValues Take(const CloudVariables& p) {
  ProfileValues v;
  v.GameSessions = p.GameSessions();
  v.Coins = p.Coins();
  v.LevelsUnlocked = {p.LevelsUnlockedS1(), p.LevelsUnlockedS2(), p.LevelsUnlockedS3(),
                      p.LevelsUnlockedS4(), p.LevelsUnlockedS5(), p.LevelsUnlockedS6()};
  v.LevelChests = {p.LevelChestS1(), p.LevelChestS2(), p.LevelChestS3(),
                   p.LevelChestS4(), p.LevelChestS5(), p.LevelChestS6()};
  v.PetrolFilled = p.PetrolFilled();
  v.Machines = p.Machines();
  v.IsAdsPurchased = p.IsAdsPurchased();
  v.SpinsQuantity = p.SpinsQuantity();
  v.CardsQuantity = p.CardsQuantity();
  v.CoinsEarnedBySpinner = p.CoinsEarnedBySpinner();
  v.CoinsEarnedByCard = p.CoinsEarnedByCard();
  v.SoundVolume = p.SoundVolume();
  v.MusicVolume = p.MusicVolume();
  return v;
}

inline void Put(const ProfileValues& v, CloudVariables& p) {
  p.GameSessions(v.GameSessions);
  p.Coins(v.Coins);
  p.LevelsUnlockedS1(v.LevelsUnlocked[0]);
  p.LevelsUnlockedS2(v.LevelsUnlocked[1]);
  p.LevelsUnlockedS3(v.LevelsUnlocked[2]);
  p.LevelsUnlockedS4(v.LevelsUnlocked[3]);
  p.LevelsUnlockedS5(v.LevelsUnlocked[4]);
  p.LevelsUnlockedS6(v.LevelsUnlocked[5]);
  p.LevelChestS1(v.LevelChests[0]);
  p.LevelChestS2(v.LevelChests[1]);
  p.LevelChestS3(v.LevelChests[2]);
  p.LevelChestS4(v.LevelChests[3]);
  p.LevelChestS5(v.LevelChests[4]);
  p.LevelChestS6(v.LevelChests[5]);
  p.PetrolFilled(v.PetrolFilled);
  p.Machines() = v.Machines;
  p.IsAdsPurchased(v.IsAdsPurchased);
  p.SpinsQuantity(v.SpinsQuantity);
  p.CardsQuantity(v.CardsQuantity);
  p.CoinsEarnedBySpinner(v.CoinsEarnedBySpinner);
  p.CoinsEarnedByCard(v.CoinsEarnedByCard);
  p.SoundVolume(v.SoundVolume);
  p.MusicVolume(v.MusicVolume);
}

inline std::ostream& operator<<(std::ostream& os, const ProfileValues& v) {
  os << "{sessions " << v.GameSessions << ", coins " << v.Coins << ", levels";
  for (int l : v.LevelsUnlocked) os << ' ' << l;
  os << ", chests";
  for (bool c : v.LevelChests) os << ' ' << c;
  os << ", petrolFilled " << v.PetrolFilled << ", machines";
  for (auto& m : v.Machines) os << " {" << m.Petrol << ',' << m.Servicing << '}';
  os << ", ads " << v.IsAdsPurchased << ", spins " << v.SpinsQuantity << ", cards "
     << v.CardsQuantity << ", spinner " << v.CoinsEarnedBySpinner << ", card "
     << v.CoinsEarnedByCard << ", sound " << v.SoundVolume << ", music " << v.MusicVolume << '}';
  return os;
}

// Twelve default vehicle records as the save text writes them.
inline std::string DefaultMachinesText() {
  std::string out = "[";
  for (int i = 0; i < 12; ++i)
    out += std::string(i ? "," : "") + R"({"Petrol":100,"Servicing":100})";
  return out + "]";
}

// A live world with nothing in it, and a preference store that dies with the test.
class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousPrefs_ = eng::Prefs::Replace(eng::PrefStore::OpenInMemory());
    PlayGames::SetServices(nullptr);
  }
  void TearDown() override {
    PlayGames::SetServices(nullptr);
    eng::Prefs::Replace(std::move(previousPrefs_));
  }
  CloudVariables& Profile() { return *CloudVariables::Instance(); }

  eng::Host host;

 private:
  std::unique_ptr<eng::PrefStore> previousPrefs_;
};

}  // namespace coretest
