#include "game/core/PlayGames.h"

#include <ctime>
#include <utility>

#include "engine/core/Log.h"
#include "engine/io/PrefStore.h"
#include "engine/io/Prefs.h"
#include "game/core/SaveText.h"
#include "game/core/Services.h"
#include "platform/clock/DeviceClock.h"

namespace {

std::string LocalDateTime() {
  const plat::DeviceClock& clock = *Services::clock();
  const plat::Instant now = clock.UtcNow();
  std::tm local = plat::CalendarOf(now, clock.LocalOffset(now));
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
    std::string text;
    if (status == plat::ReadStatus::Success && !bytes.empty()) {
      text = AsciiText(bytes);
      // Only a whole profile is ever taken: "{}", a cut-short or a damaged copy would read as
      // zeros over the player's progress.
      SaveText::Findings findings = SaveText::Inspect(text);
      if (!findings.Whole()) {
        eng::Console::Warn("The cloud copy of the profile is not used (" + findings.Describe() +
                           "); playing with the local copy");
        text.clear();
      }
    }
    me->ApplyCloudCopy(text);
    me->RaiseLoadingCompleted();
  });
}

void PlayGames::ApplyCloudCopy(const std::string& cloudText) {
  if (cloudText.empty()) {
    LoadLocalData();
    return;
  }
  const bool hasLocal = eng::Prefs::KindOf(SaveFileName) == eng::PrefStore::ValueKind::Text;
  // No record at all is a store from before the game kept one: the cloud copy wins, as it did.
  const bool localUnsynced =
      hasLocal && eng::Prefs::HasKey(CloudSyncedKey) && eng::Prefs::GetInt(CloudSyncedKey, 1) == 0;
  if (localUnsynced) {
    const bool cloudIsOurs = cloudText == eng::Prefs::GetString(CloudBaseKey) ||
                             cloudText == eng::Prefs::GetString(CloudPendingKey);
    if (cloudIsOurs) {
      // The cloud still has what this computer sent last; the local text is newer.
      eng::Console::Log("The local profile is newer than the cloud copy; sending it to the cloud");
      LoadLocalData();
      PushLocalCopy();
      return;
    }
    // Both changed since they last agreed: the cloud copy wins, the local one is kept aside.
    std::string kept = KeepAside("it was newer than the cloud copy, which changed elsewhere");
    if (kept.empty()) {
      eng::Console::Warn(
          "The local profile differs from the cloud copy and could not be kept "
          "aside; playing with the local copy");
      LoadLocalData();
      return;
    }
  }
  if (!StringToGameData(cloudText)) {
    LoadLocalData();
    return;
  }
  // The local copy is now the cloud's own text.
  if (eng::Prefs::SetAll({{SaveFileName, std::string_view(cloudText)},
                          {CloudSyncedKey, 1},
                          {CloudBaseKey, std::string_view(cloudText)}}))
    _localText = cloudText;
}

void PlayGames::PushLocalCopy() {
  if (IsSignedIn()) OpenSavedGame(SaveFileName, true);
}

void PlayGames::SaveGameHelper(const plat::SavedGameHandle& game, const std::string& dataToSave) {
  if (!_services) return;
  // Known before the commit, so a kill during it still leaves a cloud copy this store recognises.
  eng::Prefs::SetString(CloudPendingKey, dataToSave);
  plat::Bytes bytes(dataToSave.begin(), dataToSave.end());
  _services->CommitSavedGame(game, bytes, "Saved game at " + LocalDateTime(),
                             [dataToSave](bool committed) { OnCommitted(dataToSave, committed); });
}

void PlayGames::OnCommitted(const std::string& text, bool committed) {
  if (!committed) return;  // the local copy stays marked as not in the cloud
  std::string local = _localText.empty() ? eng::Prefs::GetString(SaveFileName) : _localText;
  eng::Prefs::SetAll(
      {{CloudBaseKey, std::string_view(text)}, {CloudSyncedKey, local == text ? 1 : 0}});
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

void PlayGames::SaveGameStatus() { SaveGameStatusWith({}); }

void PlayGames::SaveGameStatusWith(std::span<const eng::PrefStore::Write> alongside) {
  SaveInLocal(GameDataToString(), alongside);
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

void PlayGames::SaveInLocal(const std::string& data,
                            std::span<const eng::PrefStore::Write> alongside) {
  // Text and "not in the cloud yet" in one transaction, with the companion record if any: no
  // moment exists at which the store holds the new text still marked as the cloud's.
  std::vector<eng::PrefStore::Write> writes = {{SaveFileName, std::string_view(data)},
                                               {CloudSyncedKey, 0}};
  std::pair<std::string, std::string> extra;
  if (_companion) {
    extra = _companion();
    writes.push_back({extra.first, std::string_view(extra.second)});
  }
  writes.insert(writes.end(), alongside.begin(), alongside.end());
  _lastLocalSaveStored = eng::Prefs::SetAll(writes);
  if (_lastLocalSaveStored) _localText = data;
  _lastLocalSave = eng::Prefs::Get().lastWrite();
}

std::string PlayGames::KeepAside(const std::string& why) {
  // One copy of each damaged text is enough: start-up reads the local copy more than once, and a
  // player may start the game many times before the first save replaces it.
  const std::string prefix = std::string(UnreadableSaveKey) + "-";
  if (eng::Prefs::KindOf(SaveFileName) == eng::PrefStore::ValueKind::Text) {
    const std::string text = eng::Prefs::GetString(SaveFileName);
    for (const std::string& key : eng::Prefs::KeysWithPrefix(prefix))
      if (eng::Prefs::KindOf(key) == eng::PrefStore::ValueKind::Text &&
          eng::Prefs::GetString(key) == text)
        return key;
  }
  std::tm utc = plat::CalendarOf(Services::clock()->UtcNow(), std::chrono::seconds(0));
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  for (int n = 0; n < 1000; ++n) {
    std::string key = prefix + stamp + "-" + std::to_string(n);
    if (eng::Prefs::HasKey(key)) continue;
    if (!eng::Prefs::CopyKey(SaveFileName, key)) break;
    eng::Console::Warn("The saved profile is kept under \"" + key + "\": " + why);
    return key;
  }
  return {};
}

void PlayGames::LoadLocalData() {
  using Kind = eng::PrefStore::ValueKind;
  Kind kind = eng::Prefs::KindOf(SaveFileName);
  if (kind == Kind::None) {
    eng::Console::Log("No saved profile; starting a new profile");
    SetUpNewProfile();
    return;
  }
  if (kind != Kind::Text) {
    // An integer, a blob or a null under the save key: kept as it is, byte for byte.
    const char* what = kind == Kind::Int ? "an integer" : kind == Kind::Null ? "a null" : "a blob";
    KeepAside(std::string("it is ") + what + ", not a profile text; a new profile is used");
    SetUpNewProfile();
    return;
  }
  std::string text = eng::Prefs::GetString(SaveFileName);
  SaveText::Findings findings = SaveText::Inspect(text);
  if (!findings.readable || !StringToGameData(text)) {
    // Keep the damaged text aside before a new profile's first save replaces it.
    if (KeepAside("it could not be read; a new profile is used").empty())
      eng::Console::Warn(
          "The saved profile could not be read, nor kept aside; a new profile is used");
    SetUpNewProfile();
    return;
  }
  _localText = text;
  // Read as far as it goes, but a text the next save would silently change is kept first.
  if (!findings.Exact()) KeepAside("it is not a whole profile (" + findings.Describe() + ")");
}

void PlayGames::SetUpNewProfile() {
  CloudVariables& p = Profile();
  p.Replace(NewProfileData(p.Data()));  // the vehicles keep their in-memory records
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
