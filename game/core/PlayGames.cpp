#include "game/core/PlayGames.h"

#include <ctime>
#include <utility>

#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "game/core/SaveText.h"

namespace {

std::string LocalDateTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return {};
  char text[128];
  // %c is the device's own date-and-time form (the process locale's).
  std::size_t n = std::strftime(text, sizeof text, "%c", &local);
  return std::string(text, n);
}

// ASCII as the cloud copy is written; a byte outside it cannot be part of a save text.
std::string AsciiText(const plat::Bytes& bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::uint8_t b : bytes) text += b < 0x80 ? static_cast<char>(b) : '?';
  return text;
}

}  // namespace

CloudVariables& PlayGames::Profile() {
  if (!_cloudVariables) _cloudVariables = CloudVariables::Instance();
  return *_cloudVariables;
}

void PlayGames::EnsureLocalLoaded() {
  CloudVariables* profile = CloudVariables::Instance();
  if (_locallyLoaded == profile) return;
  _cloudVariables = profile;
  LoadLocalData();
  _locallyLoaded = profile;
}

void PlayGames::Awake() {
  GenericSingletonClass::Awake();
  if (!IsRegisteredInstance()) return;
  // At creation, before anything starts, so whatever counts the session in its own creation or
  // start step counts on top of the loaded profile.
  EnsureLocalLoaded();
}

void PlayGames::Start() {
  _cloudVariables = CloudVariables::Instance();
  EnsureLocalLoaded();
  if (_cloudVariables->GameSessions() >= autoSignInAfter && _services && _services->IsSupported()) {
    InitializeAndLoad();
    return;
  }
  RaiseLoadingCompleted();
}

void PlayGames::InitializeAndLoad() {
  if (_services) _services->Initialize({.enableSavedGames = true, .requestEmail = true});
  SignInToGooglePlay();
}

void PlayGames::SignInToGooglePlay() {
  eng::Handle<PlayGames> self(this);
  auto finished = [self](bool) {
    PlayGames* me = self.get();
    if (!me) return;  // gone with its world while the sign-in was pending
    me->LoadGameStatus();
    UserEmailReceived.Invoke(_services ? _services->Email() : std::string());
  };
  if (!_services) return finished(false);
  _services->SignIn(finished);
}

void PlayGames::LoadGameStatus() {
  if (IsSignedIn())
    OpenSavedGame(SaveFileName, false);
  else
    RaiseLoadingCompleted();
}

void PlayGames::OpenSavedGame(const std::string& filename, bool areWeSaving) {
  if (!_services) return;
  eng::Handle<PlayGames> self(this);
  _services->OpenSavedGame(
      filename, [self, areWeSaving](plat::OpenStatus status, const plat::SavedGameHandle& game) {
        if (PlayGames* me = self.get()) me->OnSavedGameOpened(status, game, areWeSaving);
      });
}

void PlayGames::OnSavedGameOpened(plat::OpenStatus status, const plat::SavedGameHandle& game,
                                  bool areWeSaving) {
  if (status == plat::OpenStatus::Success) {
    if (areWeSaving)
      SaveGameHelper(game, GameDataToString());
    else
      LoadGameHelper(game);
    return;
  }
  if (areWeSaving) return;  // the local copy is already written
  eng::Console::Log(std::string("Cloud save could not be opened: ") + plat::ToString(status));
  LoadLocalData();
  RaiseLoadingCompleted();
}

void PlayGames::LoadGameHelper(const plat::SavedGameHandle& game) {
  if (!_services) return;
  eng::Handle<PlayGames> self(this);
  _services->ReadSavedGame(game, [self](plat::ReadStatus status, const plat::Bytes& bytes) {
    PlayGames* me = self.get();
    if (!me) return;
    bool applied = false;
    if (status == plat::ReadStatus::Success && !bytes.empty()) {
      std::string text = AsciiText(bytes);
      applied = StringToGameData(text);
      // Only a readable copy replaces the local one; otherwise carry on as if there were none.
      if (applied) SaveInLocal(text);
    }
    if (!applied) LoadLocalData();
    me->RaiseLoadingCompleted();
  });
}

void PlayGames::SaveGameHelper(const plat::SavedGameHandle& game, const std::string& dataToSave) {
  if (!_services) return;
  plat::Bytes bytes(dataToSave.begin(), dataToSave.end());
  _services->CommitSavedGame(game, bytes, "Saved game at " + LocalDateTime());
}

void PlayGames::RaiseLoadingCompleted() {
  onLoadingCompleted.Invoke();
  if (OnLoadingCompleted.HasSubscribers()) OnLoadingCompleted.Invoke();
  // The screen asked for before this sign-in: opened now that the cloud copy is in, or
  // forgotten when the player did not sign in.
  if (auto show = std::exchange(_screenAfterSignIn, nullptr)) {
    if (IsSignedIn())
      show();
    else
      eng::Console::Log("not signed in; the services' screen was not opened");
  }
}

void PlayGames::SaveGameStatus() {
  SaveInLocal();
  if (!IsSignedIn()) return;
  // The cloud text is built when the open completes, so it carries any change made meanwhile.
  OpenSavedGame(SaveFileName, true);
  Report(_leaderboards.coins, Profile().Coins());
  PostScoreToSpinnerLeaderBoard();
  PostScoreToCardLeaderBoard();
}

void PlayGames::PostScoreToSpinnerLeaderBoard() {
  Report(_leaderboards.spinner, Profile().CoinsEarnedBySpinner());
}

void PlayGames::PostScoreToCardLeaderBoard() {
  Report(_leaderboards.card, Profile().CoinsEarnedByCard());
}

void PlayGames::Report(const std::string& leaderboardId, int score) {
  // A build without the id configured has no such leaderboard to post to.
  if (_services && !leaderboardId.empty()) _services->ReportScore(leaderboardId, score);
}

void PlayGames::SaveInLocal() { SaveInLocal(GameDataToString()); }

void PlayGames::SaveInLocal(const std::string& data) {
  if (!_companion) {
    _lastLocalSaveStored = eng::Prefs::SetString(SaveFileName, data);
  } else {
    const std::pair<std::string, std::string> extra = _companion();
    const std::pair<std::string_view, std::string_view> values[] = {{SaveFileName, data},
                                                                    {extra.first, extra.second}};
    _lastLocalSaveStored = eng::Prefs::SetStrings(values);
  }
  _lastLocalSave = eng::Prefs::Get().lastWrite();
}

void PlayGames::LoadLocalData() {
  if (eng::Prefs::HasKey(SaveFileName)) {
    std::string text = eng::Prefs::GetString(SaveFileName);
    if (StringToGameData(text)) return;
    // Keep the damaged text aside before a new profile's first save replaces it.
    eng::Console::Warn("The saved profile could not be read; it is kept under \"" +
                       std::string(UnreadableSaveKey) + "\" and a new profile is used");
    eng::Prefs::SetString(UnreadableSaveKey, text);
  }
  CloudVariables& p = Profile();
  p.Coins(NewProfileCoins);
  p.LevelsUnlockedS1(1);
  p.LevelsUnlockedS2(1);
  p.LevelsUnlockedS3(1);
  p.LevelsUnlockedS4(1);
  p.LevelsUnlockedS5(1);
  p.LevelsUnlockedS6(1);
  p.IsAdsPurchased(false);
  p.LevelChestS1(false);
  p.LevelChestS2(false);
  p.LevelChestS3(false);
  p.LevelChestS4(false);
  p.LevelChestS5(false);
  p.LevelChestS6(false);
  p.PetrolFilled(0);
  p.SpinsQuantity(1);
  p.CardsQuantity(1);
  p.CoinsEarnedBySpinner(0);
  p.CoinsEarnedByCard(0);
  p.GameSessions(0);
  p.SoundVolume(1.f);
  p.MusicVolume(1.f);
  // Machines keep their in-memory records.
}

void PlayGames::ShowWhenSignedIn(std::function<void()> show) {
  if (IsSignedIn()) return show();
  _screenAfterSignIn = std::move(show);
  InitializeAndLoad();
}

void PlayGames::ShowLeaderBoard() {
  ShowWhenSignedIn([] { _services->ShowAllLeaderboards(); });
}

void PlayGames::ShowSpinnerLeaderBoard() {
  ShowWhenSignedIn([] { _services->ShowLeaderboard(_leaderboards.spinner); });
}

void PlayGames::ShowCardLeaderBoard() {
  ShowWhenSignedIn([] { _services->ShowLeaderboard(_leaderboards.card); });
}

void PlayGames::ShowAchievement() {
  ShowWhenSignedIn([] { _services->ShowAchievements(); });
}

std::string PlayGames::GameDataToString() { return SaveText::Write(Profile()); }

bool PlayGames::StringToGameData(const std::string& data) {
  return SaveText::Read(data, Profile());
}

bool PlayGames::IsSignedIn() { return _services && _services->IsAuthenticated(); }
