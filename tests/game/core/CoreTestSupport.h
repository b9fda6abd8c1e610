#pragma once
// Shared by the profile and save tests: the whole profile as one value to compare, and a fixture
// with a live world and a preference store of its own.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>

#include "engine/data/Host.h"
#include "engine/io/Prefs.h"
#include "game/core/CloudVariables.h"
#include "game/core/PlayGames.h"

// Prints every member by its save-text key, for failed comparisons.
inline void PrintTo(const ProfileData& v, std::ostream* os) {
  *os << '{';
  ForEachProfileMember([&](const auto& row) {
    const auto& value = v.*row.field;
    *os << ' ' << row.key << ' ';
    using T = std::remove_cvref_t<decltype(value)>;
    if constexpr (std::is_same_v<T, ProfileMachines>)
      for (const MachineEfficiencyData& m : value)
        *os << '{' << m.Petrol << ',' << m.Servicing << '}';
    else if constexpr (IsSeasons<T>)
      for (const auto& season : value) *os << season << ' ';
    else
      *os << value;
  });
  *os << " }";
}

namespace coretest {

// The whole profile as one value, to compare at once.
using ProfileValues = ProfileData;

inline ProfileValues Take(const CloudVariables& p) { return p.Data(); }
inline void Put(const ProfileValues& v, CloudVariables& p) { p.Replace(v); }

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
