#pragma once
// The spinner wheel of the mini-games scene: twelve sectors of 30°, one spin from the player's
// stock, a sector chosen in advance by weight, a 4.0 s turn with a smooth ease and the sector's
// prize paid 1.0 s after the wheel stops. A free spin comes every 180 minutes, doubled for a
// rewarded video.
//
// Rules and units:
// - Angles are degrees about z, counter-clockwise positive (the wheel turns clockwise, by
//   decreasing angle). Sector i ends at -(SectorAngles[i] + 1800): five full turns plus its
//   angle, from wherever the previous spin left the wheel.
// - The prize is the chosen sector's, by index; the resting angle only draws the wheel.
// - A spin asked for while one is turning or waiting for its payout is ignored, and the weight
//   table is checked before a spin is taken from the stock.
// - A spin taken is always paid: if the scene goes (or the wheel is switched off) before the
//   payout, the prize is credited then, without the message.
// - Waits are game seconds; the free-spin countdown counts frame time down from the remaining
//   time of the stored claim.
// - Every spin, stop, payout and free spin is appended under the report key "spinner" and
//   written to the console.
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "game/core/GlobalGameManager.h"
#include "game/minigames/TimedReward.h"

class MiniGamesManager;
class CloudVariables;
class AlertManager;

class Spinner : public eng::Component {
 public:
  struct Prize {
    GameCurrencyType type = GameCurrencyType::Coin;
    int quantity = 0;
    bool operator==(const Prize&) const = default;
  };

  static constexpr int SectorCount = 12;
  static constexpr float SpinSeconds = 4.0f;
  static constexpr float PayoutDelay = 1.0f;
  static constexpr float FullTurns = 1800;  // five turns before the sector's own angle
  static constexpr std::array<float, SectorCount> SectorAngles = {30,  60,  90,  120, 150, 180,
                                                                  210, 240, 270, 300, 330, 360};

  // The prize of sector i (0..11); none (0 coins) outside.
  static Prize PrizeOfSector(int index);
  // The prize drawn on the wheel at a resting angle in (-360, 0] (truncated): 0 coins for an
  // angle between sectors. Kept to check the artwork against the sector table.
  static Prize PrizeAtRestAngle(int restAngle);
  static float FinalAngle(int index) { return -(SectorAngles[size_t(index)] + FullTurns); }
  // The remainder keeps the dividend's sign, so a final angle rests in (-360, 0].
  static float RestAngle(float finalAngle);
  // 6a^5 - 15a^4 + 10a^3: starts and stops with no speed and no jerk.
  static float Ease(float a);
  // The wheel's angle t seconds into a spin from start to final.
  static float AngleAt(float startAngle, float finalAngle, float t);
  // "Amazing! You have got 350 Coin"
  static std::string PrizeText(const Prize& prize);
  // "Claim after\n02:59:59"
  static std::string CountdownText(std::chrono::seconds remaining);

  // Set when the scene starts; the last one wins.
  static inline Spinner* Instance = nullptr;
  Spinner();
  ~Spinner() override;

  eng::Handle<eng::Label> claimButtonText;
  std::vector<int> weightages;  // 12 different positive weights, one per sector
  eng::Handle<eng::Object> Circle;
  // Drawing only: the prize labels ride the wheel's rim upright, sector i's at index i.
  std::vector<eng::Handle<eng::UIRect>> sectorLabels;
  float labelRadius = 150;  // canvas units from the wheel's centre
  // Unavailable while the wheel turns and until it has paid.
  eng::Handle<eng::Button> spinButton;

  void SpinNow();
  void ClaimSpin();
  void GiveTimedReward();
  void ShowVidDoubleReward();
  void ActivateRemainingTime();
  void DeactivateRemainingTime() { _isVisibleClaimRemainingTime = false; }

  bool IsStarted() const { return _isStarted; }
  // A spin was taken and its prize is not paid yet (turning or waiting for the payout).
  bool IsPrizeOwed() const { return _prizeOwed; }
  float FinalAngleOfSpin() const { return _finalAngle; }
  float StartAngle() const { return _startAngle; }
  bool IsVisibleClaimRemainingTime() const { return _isVisibleClaimRemainingTime; }

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The free spin's grant, asked again of its timer at the moment of the grant: a second tap, a
  // late advert or a clock that moved cannot pay it twice. Static, so an advert's reward that
  // arrives as the scene goes is still credited; false when nothing was granted.
  static bool GrantFreeSpins(int quantity, const char* itemId);

  // Sets the hub's hooks for this game (Register does; a test that replaced them calls it).
  static void LinkToHub();
  static void Register();

 private:
  void WheelStep();
  void CountdownStep();
  void SetWheelAngle(float angle);
  void GiveRewardHelper();
  // Credits the owed prize to the profile and saves; false when nothing was owed.
  bool Credit(const char* when);
  // Pays what a spin owes without waiting, when the wheel is leaving.
  void Settle();
  void SetSpinAvailable(bool available);
  void SetClaimCaption(const std::string& text);

  bool _isStarted = false;
  float _currentLerpRotationTime = 0;
  float _finalAngle = 0;
  float _startAngle = 0;
  std::array<float, SectorCount> _sectorsAngles{};
  MiniGamesManager* _miniGamesManager = nullptr;
  CloudVariables* _cloudVariables = nullptr;
  AlertManager* _alertManager = nullptr;
  GameCurrencyType _currentGameCurrencyType = GameCurrencyType::Coin;
  int _currentQuantity = 0;
  std::chrono::duration<double> _remainingTime{0};
  TimedReward _timedReward = TimedReward::Spinner();
  bool _isVisibleClaimRemainingTime = false;

  int _chosenSector = -1;
  bool _prizeOwed = false;
  eng::Component::TimerId _payout = 0;
};
