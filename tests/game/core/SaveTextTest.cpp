/*
 * Checks the text form of a player's profile: how numbers are written, the exact text of whole
 * profiles, and what reading a text does to the values already there. Put loads a set of
 * ProfileValues into the profile and Take reads it back, so a test can set a known state, pass a
 * text through PlayGames and compare the whole result. The reading tests start from values that
 * differ from the defaults, which makes an untouched member stand out. Further tests cover
 * damaged, oversized and deeply nested texts, and locales that write a comma for the decimal
 * point.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <functional>
#include <limits>
#include <locale>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "engine/core/Log.h"
#include "game/core/SaveText.h"

namespace {

using coretest::DefaultMachinesText;
using coretest::ProfileValues;
using coretest::Put;
using coretest::Take;

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

class SaveTextTest : public coretest::CoreTest {};

// Floats are widened to double before formatting, so 0.7f shows its nearest binary value,
// 0.699999988079071, while the double 0.1 stays "0.1". Digits past the fifteenth are rounded and
// then filled with zeros, so 123456789012345678 ends in 346000. Trailing zeros after the point are
// dropped. Negative zero loses its sign, and NaN and infinity become "0" because JSON has no
// number for them.
TEST(SaveTextNumberTest, WritesFifteenSignificantDigitsWithoutExponent) {
  struct Case {
    double value;
    const char* text;
  };
  const std::vector<Case> cases = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {400, "400"},
      {-5, "-5"},
      {0.5, "0.5"},
      {-0.25, "-0.25"},
      {0.7f, "0.699999988079071"},
      {1e-7f, "0.00000010000000116861"},
      {123456.7f, "123456.703125"},
      {1.0 / 3.0, "0.333333333333333"},
      {0.1, "0.1"},
      {0.9999999999999999, "1"},  // rounds up into a new digit
      {2147483647, "2147483647"},
      {-2147483648.0, "-2147483648"},
      {1e20, "100000000000000000000"},
      {123456789012345678.0, "123456789012346000"},
      {std::numeric_limits<double>::quiet_NaN(), "0"},
      {std::numeric_limits<double>::infinity(), "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SaveText::FormatNumber(c.value), c.text);
  }
}

// Comparing the whole text fixes the spelling and order of the members. No load has run here, so
// coins, spins, cards and volumes are still 0, unlike in the new profile of the next test.
TEST_F(SaveTextTest, ProfileWithInitialValuesIsWrittenExactly) {
  EXPECT_EQ(
      PlayGames::GameDataToString(),
      R"({"Coins":0,"LevelsUnlocked":1,"LevelsUnlockedS2":1,"LevelsUnlockedS3":1,)"
      R"("LevelsUnlockedS4":1,"LevelsUnlockedS5":1,"LevelsUnlockedS6":1,"AdsPurchased":false,)"
      R"("LevelChestS1":false,"LevelChestS2":false,"LevelChestS3":false,"LevelChestS4":false,)"
      R"("LevelChestS5":false,"LevelChestS6":false,"PetrolFilled":0,"SpinsQuantity":0,)"
      R"("CardsQuantity":0,"CoinsEarnedBySpinner":0,"CoinsEarnedByCard":0,"GameSessions":0,)"
      R"("SoundVolume":0,"MusicVolume":0,"Machines":)" +
          DefaultMachinesText() + "}");
}

// Loading from an empty store is what gives the starting gifts: 400 coins, one spin, one card and
// both volumes at 1.
TEST_F(SaveTextTest, NewProfileIsWrittenExactly) {
  PlayGames::LoadLocalData();  // empty store: a new profile
  EXPECT_EQ(
      PlayGames::GameDataToString(),
      R"({"Coins":400,"LevelsUnlocked":1,"LevelsUnlockedS2":1,"LevelsUnlockedS3":1,"LevelsUnlockedS4":1,"LevelsUnlockedS5":1,"LevelsUnlockedS6":1,"AdsPurchased":false,"LevelChestS1":false,"LevelChestS2":false,"LevelChestS3":false,"LevelChestS4":false,"LevelChestS5":false,"LevelChestS6":false,"PetrolFilled":0,"SpinsQuantity":1,"CardsQuantity":1,"CoinsEarnedBySpinner":0,"CoinsEarnedByCard":0,"GameSessions":0,"SoundVolume":1,"MusicVolume":1,"Machines":[{"Petrol":100,"Servicing":100},{"Petrol":100,"Servicing":100},{"Petrol":100,"Servicing":100},{"Petrol":100,"Servicing":100},{"Petrol":100,"Servicing":100},{"Petrol":100,"Servicing":100},{"Petrol":100,"Servicing":100},{"Petrol":100,"Servicing":100},{"Petrol":100,"Servicing":100},{"Petrol":100,"Servicing":100},{"Petrol":100,"Servicing":100},{"Petrol":100,"Servicing":100}]})");
}

// The seed changes the sessions, the coins and the ad flag, which is true for odd seeds: seed 1
// gives 4 sessions, 1234 coins and true. Each machine gets its own pair, such as 24 and 97 in slot
// 3, so a swapped slot or member would show.
ProfileValues Sample(int seed) {
  ProfileValues v;
  v.GameSessions = 3 + seed;
  v.Coins = 1234 * seed;
  v.LevelsUnlocked = {21, 20, 7, 1, 2, 3};
  v.LevelChests = {true, false, true, false, false, true};
  v.PetrolFilled = 4;
  for (int i = 0; i < 12; ++i) v.Machines[i] = {i * 8, 100 - i};
  v.IsAdsPurchased = seed % 2 == 1;
  v.SpinsQuantity = 2;
  v.CardsQuantity = 9;
  v.CoinsEarnedBySpinner = 5000;
  v.CoinsEarnedByCard = 60;
  v.SoundVolume = 0.7f;
  v.MusicVolume = 0.3f;
  return v;
}

TEST_F(SaveTextTest, EveryValueReadsBackAsWritten) {
  std::vector<ProfileValues> profiles = {Sample(1), Sample(2)};
  // Holds the ends of the int range, a negative count and floats that need many digits, one of
  // them so small that other writers would use an exponent.
  ProfileValues extremes = Sample(3);
  extremes.Coins = kMin;
  extremes.CoinsEarnedBySpinner = kMax;
  extremes.GameSessions = -1;
  extremes.Machines[0] = {kMax, kMin};
  extremes.SoundVolume = 1e-7f;
  extremes.MusicVolume = 123456.7f;
  profiles.push_back(extremes);
  ProfileValues quiet = Sample(4);
  // A volume of 0 must come back as 0 and not be taken for a missing one, which would read as
  // full.
  quiet.SoundVolume = 0.f;
  quiet.MusicVolume = 0.33333334f;
  profiles.push_back(quiet);

  for (const ProfileValues& original : profiles) {
    SCOPED_TRACE(::testing::PrintToString(original));
    Put(original, Profile());
    std::string text = PlayGames::GameDataToString();
    // The profile is blanked between writing and reading; otherwise a member the reader skipped
    // would still hold the right value and pass.
    Put(ProfileValues{}, Profile());
    ASSERT_TRUE(PlayGames::StringToGameData(text));
    EXPECT_EQ(Take(Profile()), original);
    // Writing again must give the same text. Fifteen digits are more than the nine needed to tell
    // any two floats apart, so the volumes lose nothing on the way.
    EXPECT_EQ(PlayGames::GameDataToString(), text);
  }
}

// The values a profile has before each text is read: none of them is a default, so every
// member a text leaves alone shows.
ProfileValues Before() {
  ProfileValues v;
  v.GameSessions = 50;
  v.Coins = 999;
  v.LevelsUnlocked = {9, 8, 7, 6, 5, 4};
  v.LevelChests = {true, true, true, true, true, true};
  v.PetrolFilled = 9;
  v.Machines.fill({50, 60});
  v.IsAdsPurchased = true;
  v.SpinsQuantity = 11;
  v.CardsQuantity = 12;
  v.CoinsEarnedBySpinner = 13;
  v.CoinsEarnedByCard = 14;
  v.SoundVolume = 0.25f;
  v.MusicVolume = 0.75f;
  return v;
}

// The seven members read whatever else the text has.
constexpr const char* kSeven =
    R"("GameSessions":3,"Coins":10,"LevelsUnlocked":4,"SpinsQuantity":2,"CardsQuantity":5,)"
    R"("CoinsEarnedBySpinner":6,"CoinsEarnedByCard":8)";

// The result shared by the presence cases: Before() with the seven members replaced.
// "LevelsUnlocked" covers the first season alone, so indexes 1 to 5 are left for each case to
// settle.
ProfileValues AfterSeven() {
  ProfileValues v = Before();
  v.GameSessions = 3;
  v.Coins = 10;
  v.LevelsUnlocked[0] = 4;
  v.SpinsQuantity = 2;
  v.CardsQuantity = 5;
  v.CoinsEarnedBySpinner = 6;
  v.CoinsEarnedByCard = 8;
  return v;
}

// Index 0 is season 1, so indexes 1 to 5 are seasons 2 to 6.
void OpenSeasons2To6(ProfileValues& v) {
  for (int s = 1; s < 6; ++s) v.LevelsUnlocked[s] = 1;
}

// Starts with a comma because it is appended to the seven members. Entry i holds i and i + 1, so
// the thirteenth would bring 12 and 13 if it reached a slot.
std::string FourteenMachines() {
  std::string out = R"(,"Machines":[)";
  for (int i = 0; i < 14; ++i)
    out += (i ? "," : "") + std::string(R"({"Petrol":)") + std::to_string(i) + R"(,"Servicing":)" +
           std::to_string(i + 1) + "}";
  return out + "]";
}

// One text and its effect: members must be empty or begin with a comma, and expect edits a copy of
// AfterSeven() into the state the profile should have after reading.
struct PresenceCase {
  const char* name;
  std::string members;  // appended to the seven
  std::function<void(ProfileValues&)> expect;
};

// One key decides for a whole group. LevelsUnlockedS2 stands for seasons 2 to 6, LevelChestS1 for
// the six chests, Machines for the vehicles and both volumes, and SoundVolume for the volume pair.
// If the key is there, its missing partners get a fallback: 0, false or, for music, full volume.
// If it is absent, the partners in the text are not read.
TEST_F(SaveTextTest, LaterMembersAreReadByTheirGroups) {
  const std::vector<PresenceCase> cases = {
      {"no second season: seasons 2-6 open at level 1", "", OpenSeasons2To6},
      {"second season present: all five read, a missing one is 0",
       R"(,"LevelsUnlockedS2":3,"LevelsUnlockedS3":2,"LevelsUnlockedS5":21,"LevelsUnlockedS6":1)",
       [](ProfileValues& v) { v.LevelsUnlocked = {4, 3, 2, 0, 21, 1}; }},
      {"later seasons without the second count as absent", R"(,"LevelsUnlockedS3":9)",
       OpenSeasons2To6},
      {"first chest present: all six read, a missing one is false",
       R"(,"LevelChestS1":true,"LevelChestS4":true,"LevelsUnlockedS2":8)",
       [](ProfileValues& v) {
         // Season 2 is present here, so the missing seasons 3 to 6 read as 0 rather than opening
         // at 1.
         v.LevelsUnlocked = {4, 8, 0, 0, 0, 0};
         v.LevelChests = {true, false, false, true, false, false};
       }},
      {"chests without the first leave all six", R"(,"LevelChestS2":false,"LevelChestS6":false)",
       OpenSeasons2To6},
      {"petrol refills and ad removal are read when present",
       R"(,"PetrolFilled":2,"AdsPurchased":false)",
       [](ProfileValues& v) {
         OpenSeasons2To6(v);
         v.PetrolFilled = 2;
         v.IsAdsPurchased = false;
       }},
      {"no vehicles: vehicles and volumes stay, even with volumes in the text",
       R"(,"SoundVolume":0.1,"MusicVolume":0.2)", OpenSeasons2To6},
      {"vehicles without sound volume: both volumes at full", R"(,"Machines":[])",
       [](ProfileValues& v) {
         // An empty array still counts as present: it changes no slot, so the machines keep 50 and
         // 60, but it does send the volumes to 1.
         OpenSeasons2To6(v);
         v.SoundVolume = v.MusicVolume = 1.f;
       }},
      {"sound without music: music at full", R"(,"Machines":[],"SoundVolume":0.5)",
       [](ProfileValues& v) {
         OpenSeasons2To6(v);
         v.SoundVolume = 0.5f;
         v.MusicVolume = 1.f;
       }},
      {"music without sound counts as no volumes", R"(,"Machines":[],"MusicVolume":0.5)",
       [](ProfileValues& v) {
         OpenSeasons2To6(v);
         v.SoundVolume = v.MusicVolume = 1.f;
       }},
      {"three vehicles change only slots 0-2, a missing member is 0",
       R"(,"Machines":[{"Petrol":10,"Servicing":20},{"Petrol":30},{}],"SoundVolume":0.5,)"
       R"("MusicVolume":0.7)",
       [](ProfileValues& v) {
         OpenSeasons2To6(v);
         v.Machines[0] = {10, 20};
         // The entry has no Servicing, so that becomes 0 instead of keeping the earlier 60. Slots
         // 3 to 11 are not in the text and stay as they were.
         v.Machines[1] = {30, 0};
         v.Machines[2] = {0, 0};
         v.SoundVolume = 0.5f;
         v.MusicVolume = 0.7f;
       }},
      {"vehicles past the twelfth are ignored", FourteenMachines(),
       [](ProfileValues& v) {
         OpenSeasons2To6(v);
         for (int i = 0; i < 12; ++i) v.Machines[i] = {i, i + 1};
         v.SoundVolume = v.MusicVolume = 1.f;
       }},
      {"vehicles that are not an array change no slot", R"(,"Machines":5)",
       [](ProfileValues& v) {
         // The key is there even though its value is no array, so the volumes still go to full.
         OpenSeasons2To6(v);
         v.SoundVolume = v.MusicVolume = 1.f;
       }},
  };
  for (const PresenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts again from Before(), so nothing one text changed can help the next one
    // pass.
    Put(Before(), Profile());
    ASSERT_TRUE(PlayGames::StringToGameData("{" + std::string(kSeven) + c.members + "}"));
    ProfileValues expected = AfterSeven();
    c.expect(expected);
    EXPECT_EQ(Take(Profile()), expected);
  }
}

// Coins is among the seven members read from every text, so its absence sets the old 999 to 0
// instead of leaving it.
TEST_F(SaveTextTest, MissingCoinsReadAsZeroAndReachTheCounters) {
  Put(Before(), Profile());
  std::vector<int> shown;
  auto id = CloudVariables::CoinsChanged.Add([&](int coins) { shown.push_back(coins); });
  eng::Console::Clear();
  bool read = PlayGames::StringToGameData(R"({"GameSessions":2})");
  // The handler refers to a local vector, so it is removed before the first ASSERT, which could
  // leave the test early.
  CloudVariables::CoinsChanged.Remove(id);

  ASSERT_TRUE(read);
  EXPECT_EQ(Profile().Coins(), 0);
  EXPECT_EQ(Profile().GameSessions(), 2);
  // Listeners hear of the change exactly once, with the new value 0.
  EXPECT_EQ(shown, std::vector<int>{0});
  bool logged = false;
  for (const std::string& line : eng::Console::Lines())
    logged = logged || line.find("\"Coins\"") != std::string::npos;
  EXPECT_TRUE(logged) << "a missing member is named on the console";
}

TEST_F(SaveTextTest, WholeNumbersAreTruncatedTowardZeroAndSaturate) {
  struct Case {
    const char* json;
    int coins;
  };
  // The cases sit on both sides of each int limit, and go on to 2^64 - 1 and ten times that, where
  // a reader working with 64-bit integers would overflow. A value that is not a number reads as 0
  // and does not make the whole read fail.
  const std::vector<Case> cases = {
      {"12.9", 12},
      {"-12.9", -12},
      {"0.999", 0},
      {"2147483647", kMax},
      {"2147483648", kMax},
      {"-2147483648", kMin},
      {"-2147483649", kMin},
      {"1e12", kMax},
      {"-1e300", kMin},
      {"18446744073709551615", kMax},
      {"184467440737095516150", kMax},
      {R"("500")", 0},  // not a number
      {"true", 0},
      {"null", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Starting from 77 shows that a result of 0 was written and not just left over.
    Profile().Coins(77);
    ASSERT_TRUE(PlayGames::StringToGameData(std::string(R"({"Coins":)") + c.json + "}"));
    EXPECT_EQ(Profile().Coins(), c.coins);
  }
}

// 1e300 fits a double but not a float. It must stop at the largest finite float, because infinity
// would be written as "0" at the next save. The empty Machines is needed, since without it the
// volumes are not read.
TEST_F(SaveTextTest, VolumesPastTheFloatRangeSaturate) {
  ASSERT_TRUE(
      PlayGames::StringToGameData(R"({"Machines":[],"SoundVolume":1e300,"MusicVolume":-1e300})"));
  EXPECT_EQ(Profile().SoundVolume(), std::numeric_limits<float>::max());
  EXPECT_EQ(Profile().MusicVolume(), -std::numeric_limits<float>::max());
}

// The depth must be at least 1. Nested(3) gives {"Coins":5,"deep":[[]]}: the object and two
// arrays.
std::string Nested(int depth) {
  // The outer object is the first level.
  return R"({"Coins":5,"deep":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

// Many of these texts hold a readable Coins of 5 before the fault, so a reader that applied values
// as it went would be caught. The rules are strict: no trailing comma, single quotes, comments or
// text after the end, an object at the root, and no number beyond the range of double.
TEST_F(SaveTextTest, TextsThatAreNotAnObjectApplyNothing) {
  // The padding alone is MaxBytes long, so the whole text is over the size limit although its JSON
  // is well formed.
  const std::string huge = R"({"pad":")" + std::string(SaveText::MaxBytes, 'a') + R"(","Coins":5})";
  const std::vector<std::string> texts = {
      "",
      "   ",
      "not json",
      "{",
      R"({"Coins":5)",
      R"({"Coins":5}x)",
      R"({"Coins":5,})",
      R"({'Coins':5})",
      R"({/* note */"Coins":5})",
      "[1,2]",
      "42",
      R"("text")",
      "null",
      R"({"Coins":1e400})",
      Nested(SaveText::MaxDepth + 1),
      R"({"Coins":5,"deep":)" + std::string(200000, '['),
      huge,
  };
  // The profile is set once for all the texts, because each of them must leave it exactly as it
  // was.
  Put(Before(), Profile());
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    EXPECT_FALSE(PlayGames::StringToGameData(text));
    EXPECT_EQ(Take(Profile()), Before());
  }
}

// The counterpart of the refused MaxDepth + 1 above: together they fix the limit to the exact
// level.
TEST_F(SaveTextTest, NestingUpToTheLimitIsRead) {
  Profile().Coins(0);
  EXPECT_TRUE(PlayGames::StringToGameData(Nested(SaveText::MaxDepth)));
  EXPECT_EQ(Profile().Coins(), 5);
}

// Under this facet a stream writes 1234567 as 1.234.567 and 0.5 as 0,5, and either would spoil the
// JSON.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST_F(SaveTextTest, StreamLocaleWithCommaDecimalChangesNothing) {
  // The new locale owns the facet and deletes it. A locale built from a custom facet has no name,
  // so setting it need not change the C locale, which the next test covers.
  std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  Profile().SoundVolume(0.7f);
  Profile().Coins(1234567);
  std::string text = PlayGames::GameDataToString();
  bool read = PlayGames::StringToGameData(R"({"Coins":5,"Machines":[],"SoundVolume":0.25})");
  // The old locale comes back before any check, so a failing ASSERT cannot leave the comma in
  // force for later tests.
  std::locale::global(previous);

  EXPECT_NE(text.find(R"("Coins":1234567,)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("SoundVolume":0.699999988079071,)"), std::string::npos) << text;
  ASSERT_TRUE(read);
  EXPECT_EQ(Profile().SoundVolume(), 0.25f);
}

TEST_F(SaveTextTest, ProcessLocaleWithCommaDecimalChangesNothing) {
  // The result is copied at once, because a later setlocale call may overwrite the string it
  // points to.
  std::string previous = std::setlocale(LC_ALL, nullptr);
  const char* found = nullptr;
  for (const char* name :
       {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "nl_NL.UTF-8"})
    if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
      found = name;
      break;
    }
  if (!found) {
    // A candidate may have been set and then turned down for its decimal point, so the locale is
    // put back before skipping too.
    std::setlocale(LC_ALL, previous.c_str());
    GTEST_SKIP() << "no comma-decimal locale is installed";
  }
  Profile().SoundVolume(0.7f);
  std::string text = PlayGames::GameDataToString();
  bool read =
      PlayGames::StringToGameData(R"({"Machines":[],"SoundVolume":0.25,"MusicVolume":0.5})");
  std::setlocale(LC_ALL, previous.c_str());

  EXPECT_NE(text.find(R"("SoundVolume":0.699999988079071,)"), std::string::npos) << found;
  ASSERT_TRUE(read);
  EXPECT_EQ(Profile().SoundVolume(), 0.25f);
  EXPECT_EQ(Profile().MusicVolume(), 0.5f);
}

}  // namespace
