#pragma once
// The alert window of a scene: one modal window whose heading, description and up to six
// buttons are filled from an Alert record. The general message alert msgAlert is what most of
// the game talks through: set its heading and description, then ShowMsgAlert() (or use
// ShowMessage, which sets the sizes too).
//
// Rules:
// - An alert with multipleShow false is shown once per scene visit (isShown only grows).
// - While a low-coins panel exists in the scene, the window is built 2.0 s after the request, so
//   the panel can slide out first; a later request in that time replaces the alert to build.
// - Waits count real (unscaled) seconds, so an alert still opens while the level is paused.
// - A window button runs its action once per tap for the alert on show, then the record's own
//   onClick list.
// - The buttons on show stand in rows of up to three, each row centred in the window and the
//   rows kept evenly filled (four make two and two), the last row in the window's lowest row
//   place: the template's six places give the rows' heights and the step between buttons.
// - The skip button is shown only in scenes that have a skip price (level build indices 1–80);
//   its label is "Skip Level\n<price> Coins" from GlobalGameManager::SkipCoins.
// - An open window is on the back stack: the back key shuts it (and only it) first.
// - Every alert built is appended to the run's report under "alerts" (heading, description,
//   button labels), so recorded runs can check what the player saw.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/EventList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/core/TemplateRef.h"
#include "game/ui/LowCoinsAlert.h"
#include "game/ui/Terms.h"

class AlertManager : public eng::Component {
 public:
  struct AlertButton {
    bool enable = false;
    std::string text;
    int textSize = 28;
    eng::EventList onClick;  // extra actions, after the button's own
  };

  struct Alert {
    std::string heading;
    int headingSize = 48;
    std::string description;
    int descSize = 24;
    bool multipleShow = false;
    bool isShown = false;
    AlertButton buyNowBtn, buyNow200Btn, buyNowVisitShopBtn, videoAdBtn, btnVideoHelp, btnSkipLevel;
  };

  static constexpr const char* DefaultHeading = N_("Hurry");
  static constexpr int DefaultHeadingSize = 48;
  static constexpr const char* DefaultDescription = N_("You Got Some Coins...");
  static constexpr int DefaultDescSize = 24;
  // Real seconds between a request and the window while a low-coins panel slides out.
  static constexpr float WaitForLowCoinsPanel = 2.0f;

  // Set at construction, so it exists before any scene code runs; the last one created wins.
  static inline AlertManager* Instance = nullptr;
  AlertManager();
  ~AlertManager() override;

  std::vector<Alert> alerts;
  Alert alertHelp;
  Alert msgAlert = DefaultMessageAlert();

  eng::Handle<eng::Object> alertArt;
  eng::Handle<eng::Label> headingText;
  eng::Handle<eng::Label> descriptionText;
  eng::Handle<eng::Button> buyNowBtn;
  eng::Handle<eng::Label> buyNowBtnText;
  eng::Handle<eng::Button> buyNow200Btn;
  eng::Handle<eng::Label> buyNow200BtnText;
  eng::Handle<eng::Button> buyNowVisitShopBtn;
  eng::Handle<eng::Label> buyNowVisitShopBtnText;
  eng::Handle<eng::Button> videoAdBtn;
  eng::Handle<eng::Label> videoAdBtnText;
  eng::Handle<eng::Button> btnVideoHelp;
  eng::Handle<eng::Button> btnSkipLvl;
  eng::Handle<eng::Label> btnSkipLvlText;
  eng::Handle<eng::Object> cat;
  TemplateRef lowCoinsAlertTemplate;
  TemplateRef newUpdateAlertTemplate;
  TemplateRef gameSettings;
  // Help-video address per level: index = the level's build index − 1.
  std::vector<std::string> _vidUrls;

  static Alert DefaultMessageAlert();

  void ShowMsgAlert();
  // A message with its own heading and sizes: nothing of the alert shown before carries over.
  void ShowMessage(const std::string& heading, const std::string& description,
                   int headingSize = DefaultHeadingSize, int descSize = DefaultDescSize);
  void ShowAlert(int index);
  void ShowHelpAlert();
  void CloseAlert();

  bool IsOpen() const;
  // The record on show (or about to be built), for tests and tools.
  const Alert* CurrentAlert() const { return _currentActiveAlert; }
  int SkipCoins() const { return _skipCoins; }

  void Update() override;
  void OnDestroy() override;

  static void Register();

 private:
  void ShowAlertHelper(Alert& alert);
  void ShowAlertHelper2();
  // Shows or hides one window button and binds it to `action` for the alert on show.
  bool SetUpButton(eng::Button* button, eng::Label* label, const AlertButton& record,
                   std::function<void()> action, std::size_t& listener);
  void WatchHelpVideo();
  void ArrangeButtons();

  int _skipCoins = 0;
  bool _isOpen = false;
  Alert* _currentActiveAlert = nullptr;
  // Real-time moments at which a deferred build is due.
  std::vector<float> _dueAt;
  // Our own listener on each window button, replaced on every build (the scene's entries stay).
  std::size_t _listeners[6] = {};
  std::vector<eng::Vec2> _places;  // the buttons' places in the template, taken at the first show
  bool _bound[6] = {};
  uint64_t _backEntry = 0;  // our close on the back stack while the window is open
};
