#pragma once
// The save and sync controller: the only code that moves the profile to and from storage. It
// keeps one text copy in the preference store and, when the player is signed in to the game
// services, one in a cloud saved game, and it posts the leaderboard scores.
#include <functional>
#include <span>
#include <string>
#include <utility>

#include "engine/core/Event.h"
#include "engine/data/EventList.h"
#include "engine/io/PrefStore.h"
#include "game/core/CloudVariables.h"
#include "game/core/GenericSingletonClass.h"
#include "platform/core/Settings.h"
#include "platform/gameservices/GameServices.h"

class PlayGames : public GenericSingletonClass<PlayGames> {
 public:
  // The preference-store key of the local text and the name of the cloud saved game.
  static constexpr const char* SaveFileName = "TavroloOstrevan335465";
  // Where a local text that could not be read, or was not whole, is kept, so the next save does
  // not wipe the only copy of a damaged profile. Each copy gets a key of its own under this
  // prefix ("TavroloOstrevan335465.unreadable-<time>-<n>"); none replaces an earlier one.
  static constexpr const char* UnreadableSaveKey = "TavroloOstrevan335465.unreadable";
  // Whether the cloud has the local text: 1 once a commit of exactly that text landed, 0 from the
  // moment a newer local text is written. Written in one transaction with the text itself, so a
  // kill between the local save and the cloud commit leaves 0, and the next signed-in start sends
  // the local copy up instead of loading the older cloud one over it.
  static constexpr const char* CloudSyncedKey = "TavroloOstrevan335465.cloud-synced";
  // The last cloud text this store knows landed, and the one being committed: a cloud copy equal
  // to either is one this computer made, so a local text newer than it is the newer profile.
  static constexpr const char* CloudBaseKey = "TavroloOstrevan335465.cloud-base";
  static constexpr const char* CloudPendingKey = "TavroloOstrevan335465.cloud-pending";
  // Coins of a brand-new profile (the same amount as GlobalGameManager::GameStartUpCoins).
  static constexpr int NewProfileCoins = ::NewProfileCoins;

  using LoadingCompleted = std::function<void()>;
  // Raised once per loading attempt, after the scene-bound onLoadingCompleted.
  static inline eng::Event<> OnLoadingCompleted;
  // The signed-in player's e-mail after every sign-in attempt (empty when unknown).
  // GlobalGameManager adds a handler that sets its UserEmail, which ignores an empty address.
  static inline eng::Event<const std::string&> UserEmailReceived;

  // Scene fields.
  int autoSignInAfter = 3;  // recorded sessions from which start-up signs in by itself
  eng::EventList onLoadingCompleted;

  // The services in use; none behaves as services this device does not have. The program sets
  // the real ones at boot, tests a fake. The services must outlive their use here.
  static void SetServices(plat::GameServices* services) { _services = services; }
  static plat::GameServices* Services() { return _services; }
  // Leaderboard ids come from the build's settings, never from code.
  static void SetLeaderboards(plat::Settings::Leaderboards ids) { _leaderboards = std::move(ids); }

  // Applies the local copy to the current profile unless it already was. The session counter
  // calls this before it counts, so the load can never overwrite the count.
  static void EnsureLocalLoaded();

  void Awake() override;
  void Start() override;

  // Initialises the services and signs in interactively; the cloud copy is loaded afterwards.
  void InitializeAndLoad();
  // Local copy, then, when signed in, the cloud copy and the three scores.
  void SaveGameStatus();
  // The same, with other preference-store values written in the local copy's transaction, so a
  // record of what was paid and the payment are stored together or not at all.
  void SaveGameStatusWith(std::span<const eng::PrefStore::Write> alongside);
  static void SaveInLocal();
  static void SaveInLocal(const std::string& data,
                          std::span<const eng::PrefStore::Write> alongside = {});
  // A preference-store text (key, value) written in the same transaction as every local copy,
  // so a change and its record are stored together or not at all (the store's granted
  // purchases). One at a time; nullptr removes it.
  using LocalCompanion = std::function<std::pair<std::string, std::string>()>;
  static void KeepWithLocalSave(LocalCompanion companion) { _companion = std::move(companion); }
  // False when the last local copy could not be stored.
  static bool LastLocalSaveStored() { return _lastLocalSaveStored; }
  // The preference store's ticket of the last local save: it may still be on its way to the
  // disk (the store commits in the background); what depends on the save waits for it.
  static eng::PrefStore::Ticket LastLocalSave() { return _lastLocalSave; }
  // Applies the local copy, or sets up a new profile when there is none (or it is unreadable).
  static void LoadLocalData();

  // Signed in: the screen opens. Signed out: the sign-in starts and the screen opens once the
  // player is signed in and the cloud copy loaded (a refused sign-in opens nothing).
  void ShowLeaderBoard();
  void ShowSpinnerLeaderBoard();
  void ShowCardLeaderBoard();
  void ShowAchievement();

  // Keeps the value under SaveFileName (of whatever kind) under a fresh UnreadableSaveKey key;
  // returns the key, or an empty string when it could not be kept.
  static std::string KeepAside(const std::string& why);

  // Signed in to the game services (none: never).
  static bool IsSignedIn();

  static std::string GameDataToString();
  // False, with nothing applied, for a text that is not a readable JSON object.
  static bool StringToGameData(const std::string& data);

 private:
  void SignInToGooglePlay();
  void LoadGameStatus();
  // The purpose travels with each request, so a save asked for while a read is pending can
  // neither turn that read into a write nor swallow its loading completion.
  void OpenSavedGame(const std::string& filename, bool areWeSaving);
  void OnSavedGameOpened(plat::OpenStatus status, const plat::SavedGameHandle& game,
                         bool areWeSaving);
  void LoadGameHelper(const plat::SavedGameHandle& game);
  static void SaveGameHelper(const plat::SavedGameHandle& game, const std::string& dataToSave);
  void PostScoreToSpinnerLeaderBoard();
  void PostScoreToCardLeaderBoard();
  void RaiseLoadingCompleted();
  // Shows a screen now when signed in, else after the sign-in it starts.
  void ShowWhenSignedIn(std::function<void()> show);
  // The cloud read's outcome: a whole cloud text, or none.
  void ApplyCloudCopy(const std::string& cloudText);
  void PushLocalCopy();
  static void OnCommitted(const std::string& text, bool committed);
  static void SetUpNewProfile();

  static void Report(const std::string& leaderboardId, int score);
  static CloudVariables& Profile();

  static inline eng::Handle<CloudVariables> _cloudVariables;
  // The profile the local copy was last applied to by start-up.
  static inline eng::Handle<CloudVariables> _locallyLoaded;
  static inline plat::GameServices* _services = nullptr;
  static inline plat::Settings::Leaderboards _leaderboards;
  static inline LocalCompanion _companion;
  static inline bool _lastLocalSaveStored = true;
  static inline eng::PrefStore::Ticket _lastLocalSave = 0;
  // The screen the player asked for while signed out, opened when that sign-in has finished.
  std::function<void()> _screenAfterSignIn;
  // The text last written to the local store by this run.
  static inline std::string _localText;
};
