#pragma once
// The rating prompt asked when the player leaves the game with the back key on the home screen.
// RateGame decides from four preference-store counters whether the dialog is due; otherwise the
// game quits at once. The dialog (RateGameHelper, from the template "ui/rating-dialog") asks for
// one to five stars: five open the game's store page, fewer send the stars, a comment and the
// signed-in player's e-mail to the feedback server as a form.
//
// Rules:
// - Counters (integers): "RateGameSessions" quit attempts since the dialog was last shown;
//   "isFirstShownRateDialog" 1 until the first showing; "isAlreadyRatedRateDialog" 1 after a
//   rating or the already-rated button; "alreadyRatedSessionsRateDialog" attempts since then.
// - At most one dialog exists; asking for another while one is open shows nothing.
// - The feedback goes over https only (plain http to this machine only, for tests), to the
//   endpoint of the build's settings plus "/server.php", with the comment cut to
//   MaxCommentChars characters. Only a 2xx reply counts as rated; an error status or a failed
//   request keeps the dialog open so the player can try again or press Later.
// - The e-mail is sent only while the player is signed in, and no log line holds it, the
//   comment, the serial number or more than the first ReplyLogChars characters of the reply.
// - A reply that arrives after the dialog closed does not touch it.
// - Every step is reported under "rating" and written to the console.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "game/core/GenericSingletonClass.h"
#include "game/core/TemplateRef.h"

class RateGame : public GenericSingletonClass<RateGame> {
 public:
  static constexpr const char* SessionsKey = "RateGameSessions";
  static constexpr const char* FirstShownKey = "isFirstShownRateDialog";
  static constexpr const char* AlreadyRatedKey = "isAlreadyRatedRateDialog";
  static constexpr const char* AlreadyRatedSessionsKey = "alreadyRatedSessionsRateDialog";
  static constexpr const char* DialogTemplate = "ui/rating-dialog";

  int askAfterSessions = 1;
  int askAfterSessionsIfUserAlreadyRated = 10;
  bool firstTimeShowWoSessions = true;

  // True when the dialog was shown; otherwise the attempt was counted (and the game quits when
  // closeApplicationAfterDialog is set).
  bool ShowDialog(bool closeApplicationAfterDialog);
  // Opens the dialog; false when one is open already or the template is missing.
  static bool ShowDialogHelper(bool closeApplicationAfterDialog);

  // Registers both components and hooks the prompt to the home screen's back key.
  static void Register();
};

class RateGameHelper : public eng::Component {
 public:
  static constexpr int MaxCommentChars = 500;
  static constexpr std::size_t ReplyLogChars = 80;
  static constexpr float DestroyAfterClose = 2.f;  // seconds for the closing animation

  // The open dialog, if any.
  static inline eng::Handle<RateGameHelper> Instance;
  // The animator's identifier of the trigger "Close".
  static int Close();

  // Level data.
  eng::Handle<eng::Animator> animator;
  eng::Handle<eng::Object> starsHolder;  // child i holds star i; its first child is the filled star
  eng::Handle<eng::Object> inputField;
  eng::Handle<eng::Button> sendBtn;
  bool closeApplicationAfterDialog = false;
  int minStarsToSend = 5;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // A star button; its object's name ends in "_<index>" (index from 0).
  void StarClicked(eng::Object* star);
  void SendRatings();
  void Later();
  void AlreadyRated();
  void CloseDialog();
  void CloseDialog(bool closeApplicationAfterDialogClose);

  int StarsGiven() const { return _starsGiven; }
  bool IsSending() const { return _sending; }
  bool IsClosing() const { return _closing; }

  // The address the form goes to: the settings' endpoint and "/server.php".
  static std::string FeedbackUrl();
  // The game's page in the platform's store.
  static std::string StorePage();

 private:
  void OnReply(int status, const std::string& body, const std::string& error);

  eng::Handle<eng::TextField> _inputFieldComponent;
  int _starsGiven = 0;
  bool _sending = false;
  bool _closing = false;
};
