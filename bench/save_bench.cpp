// The save path: the profile to text and back, and one committed write of the text to the
// preference store (SQLite, rollback journal, synchronous=FULL: a write survives a power cut).
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "engine/data/Host.h"
#include "engine/io/Prefs.h"
#include "game/Modules.h"
#include "game/core/CloudVariables.h"
#include "game/core/PlayGames.h"

int main() {
  tavrolo::RegisterAllModules();
  eng::Host host;
  CloudVariables* profile = CloudVariables::Instance();
  profile->Coins(123456);
  profile->SoundVolume(0.7f);
  using clock = std::chrono::steady_clock;

  // Each round parses back the text it has just made, so the next round starts from the profile
  // that parse left. The summed sizes give the mean text length printed below, by integer
  // division.
  const int kRounds = 20000;
  auto t0 = clock::now();
  size_t bytes = 0;
  for (int i = 0; i < kRounds; ++i) {
    std::string text = PlayGames::GameDataToString();
    bytes += text.size();
    PlayGames::StringToGameData(text);
  }
  double roundTripUs = std::chrono::duration<double, std::micro>(clock::now() - t0).count() / kRounds;

  auto dir = std::filesystem::temp_directory_path() / "tavrolo-save-bench";
  // A folder left behind by an interrupted run is cleared first, so the store starts empty.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  eng::Prefs::Open(dir);
  const int kWrites = 200;
  std::string text = PlayGames::GameDataToString();
  // The text is built before the clock starts, so only the SetString calls are timed, each with
  // the same key and text.
  auto t1 = clock::now();
  for (int i = 0; i < kWrites; ++i) eng::Prefs::SetString(PlayGames::SaveFileName, text);
  double writeUs = std::chrono::duration<double, std::micro>(clock::now() - t1).count() / kWrites;
  eng::Prefs::Replace(nullptr);
  std::filesystem::remove_all(dir);

  std::printf("save text: %zu bytes\n", bytes / kRounds);
  // The goal is only printed; a slower result still exits with 0.
  std::printf("round trip (to text and back): %.2f us (goal < 20 us), mean of %d\n", roundTripUs,
              kRounds);
  std::printf("one committed store write: %.0f us, mean of %d (journal_mode=DELETE, "
              "synchronous=FULL, one transaction per write)\n",
              writeUs, kWrites);
  return 0;
}
