#pragma once
// The player profile's members, described once. Each row of TAVROLO_PROFILE_MEMBERS below makes
// the member's field in ProfileData, its place and key in the save text (written in row order),
// how a text without it reads, and its value in a brand-new player's profile. The save-text
// writer and reader, PlayGames' new profile and the tests' profile values all walk these rows.
//
// TO ADD A MEMBER, ADD ONE ROW (before Machines, which the text keeps last) with the read rule
// `Added`, and give CloudVariables a get/set pair if game code wants it by name (or use Data()).
//
// A row: X(Name, Type, "Key", made, fresh, Read)
//   Name   the field of ProfileData (and, by habit, of the CloudVariables accessors)
//   Type   int, bool, float, Seasons<int|bool> (one value per season, keys "<Key>S1".."<Key>S6"),
//          or ProfileMachines (the 12 vehicle records)
//   made   the value of a profile made on demand, before any load
//   fresh  the value of a new player's profile; ProfileKeep leaves the value as it is
//   Read   how the reader treats the member (ProfileRead below)
// Integers are 32-bit, volumes are 0-1 factors, Seasons index 0 is season 1.
#include <array>
#include <cstddef>
#include <string>
#include <type_traits>

// One vehicle slot's petrol and servicing, in percent.
struct MachineEfficiencyData {
  int Petrol = 100;
  int Servicing = 100;

  bool operator==(const MachineEfficiencyData&) const = default;
};

inline constexpr int ProfileSeasons = 6;
inline constexpr std::size_t ProfileMachineSlots = 12;
template <typename T>
using Seasons = std::array<T, ProfileSeasons>;
using ProfileMachines = std::array<MachineEfficiencyData, ProfileMachineSlots>;
template <typename T>
inline constexpr bool IsSeasons = false;
template <typename T>
inline constexpr bool IsSeasons<Seasons<T>> = true;

// Coins of a brand-new profile.
inline constexpr int NewProfileCoins = 400;

// What a text that lacks the member does to it. A member present but of the wrong JSON type reads
// as the type's zero, like one missing where the text must have it; both leave a console line.
enum class ProfileRead {
  // Every text has had it: missing, it reads as 0.
  Always,
  // A later addition: a text without it (for seasons: without the first season's key) leaves the
  // value as it is; present, the missing seasons read as 0.
  IfPresent,
  // Season 1 came first, under the bare key ("LevelsUnlocked"), and every text has it; seasons
  // 2-6 came together and count as present by season 2's key. Absent, they take the fresh value.
  LaterSeasons,
  // Read only from a text that has "Machines", as one group that counts as present by the first
  // member with this rule (SoundVolume); absent, or missing from the group, the fresh value.
  WithMachines,
  // Added since players have saves: a text without it still counts as whole (the cloud copy is
  // taken, nothing is kept aside), and the member takes its fresh value.
  Added,
};

// Marks a member a new profile does not reset.
struct ProfileKeep {};

// clang-format off
#define TAVROLO_PROFILE_MEMBERS(X)                                                                  \
  X(Coins,                int,             "Coins",                0,     NewProfileCoins, Always)  \
  X(LevelsUnlocked,       Seasons<int>,    "LevelsUnlocked",       1,     1,     LaterSeasons)      \
  X(IsAdsPurchased,       bool,            "AdsPurchased",         false, false, IfPresent)         \
  X(LevelChests,          Seasons<bool>,   "LevelChest",           false, false, IfPresent)         \
  X(PetrolFilled,         int,             "PetrolFilled",         0,     0,     IfPresent)         \
  X(SpinsQuantity,        int,             "SpinsQuantity",        0,     1,     Always)            \
  X(CardsQuantity,        int,             "CardsQuantity",        0,     1,     Always)            \
  X(CoinsEarnedBySpinner, int,             "CoinsEarnedBySpinner", 0,     0,     Always)            \
  X(CoinsEarnedByCard,    int,             "CoinsEarnedByCard",    0,     0,     Always)            \
  X(GameSessions,         int,             "GameSessions",         0,     0,     Always)            \
  X(SoundVolume,          float,           "SoundVolume",          0.f,   1.f,   WithMachines)      \
  X(MusicVolume,          float,           "MusicVolume",          0.f,   1.f,   WithMachines)      \
  X(Machines,             ProfileMachines, "Machines",             {},    ProfileKeep{}, IfPresent)
// clang-format on

namespace profile_detail {
template <typename T>
struct Made {
  static T From(T value) { return value; }
};
template <typename T>
struct Made<Seasons<T>> {
  static Seasons<T> From(T value) {
    Seasons<T> all;
    all.fill(value);
    return all;
  }
};
}  // namespace profile_detail

// Every value the profile holds; a default ProfileData is a profile made on demand.
struct ProfileData {
#define TAVROLO_PROFILE_FIELD(Name, Type, Key, made, fresh, Read) \
  Type Name = profile_detail::Made<Type>::From(made);
  TAVROLO_PROFILE_MEMBERS(TAVROLO_PROFILE_FIELD)
#undef TAVROLO_PROFILE_FIELD

  bool operator==(const ProfileData&) const = default;
};

// One row as the walkers see it.
template <typename T, typename Fresh>
struct ProfileMember {
  const char* key;
  T ProfileData::*field;
  Fresh fresh;
  ProfileRead read;
};

// Calls `visit(member)` for every row, in row (save text) order.
template <typename Visit>
void ForEachProfileMember(Visit&& visit) {
#define TAVROLO_PROFILE_VISIT(Name, Type, Key, made, fresh, Read)                                 \
  visit(ProfileMember<Type, std::remove_cvref_t<decltype(fresh)>>{Key, &ProfileData::Name, fresh, \
                                                                  ProfileRead::Read});
  TAVROLO_PROFILE_MEMBERS(TAVROLO_PROFILE_VISIT)
#undef TAVROLO_PROFILE_VISIT
}

// The key of one season's value: "<Key>S<n>", except season 1 of a LaterSeasons member, which
// keeps the bare key it had before there were seasons.
inline std::string SeasonKey(const char* key, ProfileRead read, int season) {
  if (season == 1 && read == ProfileRead::LaterSeasons) return key;
  return std::string(key) + "S" + std::to_string(season);
}

// Sets `value` to a row's fresh value: every season's, for a per-season member.
template <typename Value, typename Fresh>
void ApplyFresh(Value& value, const Fresh& fresh) {
  if constexpr (std::is_same_v<Fresh, ProfileKeep>)
    return;
  else if constexpr (std::is_same_v<Value, Fresh>)
    value = fresh;
  else
    value.fill(fresh);
}

// Calls `each(key)` for every key a row writes: one, or one per season.
template <typename T, typename Fresh, typename Each>
void ForEachKey(const ProfileMember<T, Fresh>& m, Each&& each) {
  if constexpr (IsSeasons<T>) {
    for (int season = 1; season <= ProfileSeasons; ++season) each(SeasonKey(m.key, m.read, season));
  } else {
    each(std::string(m.key));
  }
}

// A new player's profile: every fresh value, and what `current` holds where a row keeps it.
ProfileData NewProfileData(const ProfileData& current);
