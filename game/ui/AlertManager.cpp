/*
 * Shows the scene's one alert window, filling the same labels and buttons from whichever alert
 * record was asked for last. Requests pass through ShowAlertHelper, which turns away repeats of
 * single-show alerts and remembers the current record; ShowAlertHelper2 then builds the window, at
 * once or from Update after a short wait while the low-coins panel leaves. A build rebinds the
 * buttons, closes the gaps between them, registers a back-key entry and reports what was shown.
 * Button actions go through UiLinks hooks, with a console warning where a hook is unset, and
 * CloseAlert hides the window without forgetting the record.
 */
#include "game/ui/AlertManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/render/Application.h"
#include "engine/ui/UIRect.h"
#include "game/core/GlobalGameManager.h"
#include "game/core/Services.h"
#include "game/ui/BackManager.h"
#include "game/ui/SkipButtonPrice.h"
#include "game/ui/Terms.h"
#include "game/ui/UiLinks.h"
#include "platform/analytics/Analytics.h"

namespace {

// Indexes into _listeners; SetUpButton derives the matching _bound entry from the same position,
// so both arrays need room for each slot.
enum ButtonSlot { BuyNow, BuyNow200, VisitShop, VideoAd, VideoHelp, SkipLevel };

// The active scene's build index serves as the level number: it looks up the skip price and the
// help video and labels the reports.
int ActiveBuildIndex() { return eng::World::Current().activeScene().buildIndex; }

void Missing(const char* what) {
  eng::Console::Warn(std::string("alert button: ") + what + " is not available in this build");
}

bool IsWebAddress(const std::string& url) {
  return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

}  // namespace

AlertManager::AlertManager() { Instance = this; }

AlertManager::~AlertManager() {
  // With two managers alive during a scene change, the newer one already holds Instance; the older
  // one must not clear it as it goes.
  if (Instance == this) Instance = nullptr;
}

AlertManager::Alert AlertManager::DefaultMessageAlert() {
  Alert a;
  a.heading = DefaultHeading;
  a.headingSize = DefaultHeadingSize;
  a.description = DefaultDescription;
  a.descSize = DefaultDescSize;
  // isShown stays true after the first build, so without this flag ShowAlertHelper would turn away
  // each later message.
  a.multipleShow = true;
  return a;
}

void AlertManager::ShowMsgAlert() { ShowAlertHelper(msgAlert); }

// Overwrites the text of msgAlert in place and leaves its buttons and multipleShow as they were. A
// message still waiting for its build is therefore replaced: both builds then show the later text.
void AlertManager::ShowMessage(const std::string& heading, const std::string& description,
                               int headingSize, int descSize) {
  msgAlert.heading = heading;
  msgAlert.headingSize = headingSize;
  msgAlert.description = description;
  msgAlert.descSize = descSize;
  ShowMsgAlert();
}

void AlertManager::ShowAlert(int index) {
  if (index < 0 || index >= static_cast<int>(alerts.size())) {
    eng::Console::Warn("alert " + std::to_string(index) + " does not exist in this scene");
    return;
  }
  ShowAlertHelper(alerts[static_cast<std::size_t>(index)]);
}

void AlertManager::ShowHelpAlert() { ShowAlertHelper(alertHelp); }

void AlertManager::ShowAlertHelper(Alert& alert) {
  if (alert.isShown && !alert.multipleShow) return;
  // Points into the manager's own records, and the button actions keep the same pointer. The
  // alerts vector must not be resized after an alert was asked for, or both would dangle.
  _currentActiveAlert = &alert;
  // isShown is set by the build and not here, so a single-show alert asked for again during the
  // wait is still accepted. The due time is in unscaled seconds, the clock Update reads, so a
  // paused level does not hold the alert back.
  if (LowCoinsAlert::HideIfShown())
    _dueAt.push_back(eng::Time().unscaledTime + WaitForLowCoinsPanel);
  else
    ShowAlertHelper2();
}

void AlertManager::Update() {
  if (_dueAt.empty()) return;
  float now = eng::Time().unscaledTime;
  // Each request builds once when its wait is over, always the alert current at that moment.
  auto due = std::count_if(_dueAt.begin(), _dueAt.end(), [now](float t) { return t <= now; });
  // Due entries leave the list before anything is built, so the loop below runs on a plain count
  // and no entry can be served twice.
  std::erase_if(_dueAt, [now](float t) { return t <= now; });
  for (long i = 0; i < due; ++i) ShowAlertHelper2();
}

// Fits one button to its record and tells whether the record counts as offered. `listener` must be
// an element of _listeners, because its position there selects the bound flag. The previous
// listener is removed first; otherwise a button reused by several alerts would run all their
// actions on one tap.
bool AlertManager::SetUpButton(eng::Button* button, eng::Label* label, const AlertButton& record,
                               std::function<void()> action, std::size_t& listener) {
  bool* bound = &_bound[&listener - _listeners];
  if (button && *bound) button->onClick.RemoveListener(listener);
  *bound = false;
  // With no button in the scene the record alone decides, so its caption still enters the report
  // and the cat stays hidden.
  if (!button) return record.enable;
  button->object()->SetActive(record.enable);
  if (!record.enable) return false;
  listener =
      button->onClick.AddListener([action = std::move(action)](const eng::Value&) { action(); });
  *bound = true;
  if (label) {
    label->SetText(record.text);
    label->fontSize = float(record.textSize);
  }
  return true;
}

// Packs the visible buttons into the grid the scene laid out, centring each row and using the
// lowest rows first. Example: places at x -200, 0, 200 and y 50, -50 give a step of 200. Four
// buttons make two rows of two at x -100 and 100; two buttons make one row at y -50.
void AlertManager::ArrangeButtons() {
  eng::Button* all[] = {buyNowBtn.get(),  buyNow200Btn.get(), buyNowVisitShopBtn.get(),
                        videoAdBtn.get(), btnVideoHelp.get(), btnSkipLvl.get()};
  std::vector<eng::UIRect*> rects;
  for (eng::Button* button : all)
    if (auto* rect = button ? button->object()->GetComponent<eng::UIRect>() : nullptr)
      rects.push_back(rect);
  // The scene's positions are taken once, before the first move. Reading them again later would
  // take an earlier arrangement for the original grid.
  if (_places.empty())
    for (eng::UIRect* rect : rects) _places.push_back(rect->anchoredPosition);
  if (_places.empty()) return;
  // The rows' heights, top first, and the step between neighbours in a row.
  std::vector<float> rows, columns;
  for (eng::Vec2 p : _places) {
    // Places are grouped by exact equality, so buttons meant to share a row or column need
    // identical coordinates in the scene.
    if (std::find(rows.begin(), rows.end(), p.y) == rows.end()) rows.push_back(p.y);
    if (std::find(columns.begin(), columns.end(), p.x) == columns.end()) columns.push_back(p.x);
  }
  std::sort(rows.begin(), rows.end(), std::greater<float>());
  std::sort(columns.begin(), columns.end());
  float step = columns.size() > 1 ? columns[1] - columns[0] : 0;
  int perRow = std::max<int>(1, int(columns.size()));

  std::vector<eng::UIRect*> shown;
  // Asks for the button's own switch, not its state in the hierarchy: the window itself may still
  // be off, as it is switched on only after this step.
  for (eng::UIRect* rect : rects)
    if (rect->object()->activeSelf()) shown.push_back(rect);
  int n = int(shown.size());
  if (n == 0) return;
  // Both divisions round up. Five buttons with three per row need (5 + 2) / 3 = 2 rows of up to (5
  // + 1) / 2 = 3, so the second row holds two.
  int rowCount = std::min<int>(int(rows.size()), (n + perRow - 1) / perRow);
  int inRow = (n + rowCount - 1) / rowCount;
  for (int i = 0; i < n; ++i) {
    int row = i / inRow, column = i % inRow;
    int count = std::min(inRow, n - row * inRow);
    float y = rows[rows.size() - std::size_t(rowCount) + std::size_t(row)];
    shown[std::size_t(i)]->anchoredPosition = {(float(column) - float(count - 1) / 2) * step, y};
  }
}

void AlertManager::ShowAlertHelper2() {
  Alert* a = _currentActiveAlert;
  if (!a) return;
  if (eng::Label* h = headingText.get()) {
    h->SetText(a->heading);
    h->fontSize = float(a->headingSize);
  }
  if (eng::Label* d = descriptionText.get()) {
    d->SetText(a->description);
    d->fontSize = float(a->descSize);
  }

  nlohmann::json buttons = nlohmann::json::array();
  eng::Handle<AlertManager> self(this);
  // Each action belongs to the alert on show now, so a later rebuild cannot run it twice.
  auto then = [self, a](AlertButton Alert::*which) {
    // The record lives inside the manager, so the handle is checked before `a` is touched; an
    // action that loaded another scene may have removed both.
    if (self.get()) (a->*which).onClick.Invoke();
  };

  bool any = false;
  if (SetUpButton(
          buyNowBtn.get(), buyNowBtnText.get(), a->buyNowBtn,
          [then] {
            if (UiLinks::buyCoins2000)
              UiLinks::buyCoins2000();
            else
              Missing("the store");
            then(&Alert::buyNowBtn);
          },
          _listeners[BuyNow])) {
    any = true;
    buttons.push_back(a->buyNowBtn.text);
  }
  if (SetUpButton(
          buyNow200Btn.get(), buyNow200BtnText.get(), a->buyNow200Btn,
          [then] {
            if (UiLinks::buyCoins1000)
              UiLinks::buyCoins1000();
            else
              Missing("the store");
            then(&Alert::buyNow200Btn);
          },
          _listeners[BuyNow200])) {
    any = true;
    buttons.push_back(a->buyNow200Btn.text);
  }
  if (SetUpButton(
          buyNowVisitShopBtn.get(), buyNowVisitShopBtnText.get(), a->buyNowVisitShopBtn,
          [then] {
            // At once, without the fade: the shop lives in the home scene.
            eng::World::Current().LoadScene(LowCoinsAlert::HomeScene);
            then(&Alert::buyNowVisitShopBtn);
          },
          _listeners[VisitShop])) {
    any = true;
    buttons.push_back(a->buyNowVisitShopBtn.text);
  }
  if (SetUpButton(
          videoAdBtn.get(), videoAdBtnText.get(), a->videoAdBtn,
          [then] {
            if (UiLinks::showRewardedAd)
              UiLinks::showRewardedAd(true);
            else
              Missing("the rewarded video");
            then(&Alert::videoAdBtn);
          },
          _listeners[VideoAd])) {
    any = true;
    buttons.push_back(a->videoAdBtn.text);
  }
  if (SetUpButton(
          btnVideoHelp.get(), nullptr, a->btnVideoHelp,
          [self, then] {
            // The record's own onClick runs first here. WatchHelpVideo may open a message in this
            // same window, which an onClick that closes the alert would shut again, and that
            // rebuild also replaces this listener, so nothing follows it.
            then(&Alert::btnVideoHelp);
            if (AlertManager* me = self.get()) me->WatchHelpVideo();
          },
          _listeners[VideoHelp])) {
    any = true;
    buttons.push_back("Help Video");
  }

  // The skip button exists only where the level has a price; elsewhere it is hidden.
  std::optional<int> price = GlobalGameManager::SkipPrice(ActiveBuildIndex());
  // Works on a copy, so hiding the button or writing the price into its caption leaves the scene's
  // record unchanged for the next build.
  AlertButton skip = a->btnSkipLevel;
  skip.enable = skip.enable && price.has_value();
  if (price) {
    _skipCoins = *price;
    skip.text = SkipButtonPrice::Caption(_skipCoins);
  }
  if (SetUpButton(
          btnSkipLvl.get(), btnSkipLvlText.get(), skip,
          [self] {
            // The price is read at the tap from _skipCoins, which the latest build with a price
            // has set.
            AlertManager* me = self.get();
            if (!me) return;
            if (UiLinks::skipLevel)
              UiLinks::skipLevel(me->_skipCoins);
            else
              Missing("skipping");
          },
          _listeners[SkipLevel])) {
    any = true;
    buttons.push_back(skip.text);
  }

  ArrangeButtons();
  // The cat fills the space of an alert that offers no button.
  if (eng::Object* c = cat.get()) c->SetActive(!any);
  a->isShown = true;
  _isOpen = true;
  if (eng::Object* art = alertArt.get()) art->SetActive(true);
  // The open window is the last thing the player opened: the back key shuts it first. A
  // rebuild while open moves its one entry to the top rather than adding another.
  BackManager::Remove(_backEntry);
  auto close = [self] {
    if (AlertManager* me = self.get()) me->CloseAlert();
  };
  _backEntry = alertArt.get() ? BackManager::RegisterWhileOpen(close, alertArt)
                              : BackManager::RegisterMe(close, object());

  eng::Report::Append("alerts", {{"kind", "alert"},
                                 {"scene", ActiveBuildIndex()},
                                 {"heading", a->heading},
                                 {"description", a->description},
                                 {"buttons", buttons}});
  eng::Console::Log("alert: " + a->heading + " - " + a->description);
}

// The analytics event is sent for each request, whether or not a video exists. Level 1 uses entry
// 0 of the list.
void AlertManager::WatchHelpVideo() {
  int b = ActiveBuildIndex();
  Services::analytics()->Custom("WatchVid", {{"level_name", "Level" + std::to_string(b)}});
  // The address list is scene data and may be shorter than the levels; no entry (or not a web
  // address) means no video yet.
  if (b >= 1 && b <= static_cast<int>(_vidUrls.size()) &&
      IsWebAddress(_vidUrls[static_cast<std::size_t>(b - 1)])) {
    eng::Application::OpenURL(_vidUrls[static_cast<std::size_t>(b - 1)]);
    return;
  }
  ShowMessage(N_("Ohh!"), N_("Video is coming soon!\nYou can skip level for now."));
}

// Alerts still waiting in _dueAt are kept and open when their time comes.
void AlertManager::CloseAlert() {
  _isOpen = false;
  BackManager::Remove(_backEntry);
  _backEntry = 0;
  if (eng::Object* art = alertArt.get()) art->SetActive(false);
  // These two are switched off themselves, not just with the window, and stay off until a build
  // whose record enables them.
  if (eng::Button* b = btnSkipLvl.get()) b->object()->SetActive(false);
  if (eng::Button* b = btnVideoHelp.get()) b->object()->SetActive(false);
}

bool AlertManager::IsOpen() const {
  // The scene's own close control may switch the window off directly.
  eng::Object* art = alertArt.get();
  // _isOpen is only the answer for a scene without window art.
  return art ? art->activeInHierarchy() : _isOpen;
}

void AlertManager::OnDestroy() { _dueAt.clear(); }

// The strings are the names by which data refers to these members, so renaming one breaks data
// that uses it. isShown is among them: a single-show alert stored with it set is turned away from
// the start.
void AlertManager::Register() {
  eng::Registry& r = eng::Registry::Get();
  r.Record<AlertButton>("AlertButton")
      .field("enable", &AlertButton::enable)
      .field("text", &AlertButton::text)
      .field("textSize", &AlertButton::textSize)
      .field("onClick", &AlertButton::onClick);
  r.Record<Alert>("Alert")
      .field("heading", &Alert::heading)
      .field("headingSize", &Alert::headingSize)
      .field("description", &Alert::description)
      .field("descSize", &Alert::descSize)
      .field("multipleShow", &Alert::multipleShow)
      .field("isShown", &Alert::isShown)
      .field("buyNowBtn", &Alert::buyNowBtn)
      .field("buyNow200Btn", &Alert::buyNow200Btn)
      .field("buyNowVisitShopBtn", &Alert::buyNowVisitShopBtn)
      .field("videoAdBtn", &Alert::videoAdBtn)
      .field("btnVideoHelp", &Alert::btnVideoHelp)
      .field("btnSkipLevel", &Alert::btnSkipLevel);
  r.Type<AlertManager>("AlertManager")
      .field("alerts", &AlertManager::alerts)
      .field("alertHelp", &AlertManager::alertHelp)
      .field("msgAlert", &AlertManager::msgAlert)
      .field("alertArt", &AlertManager::alertArt)
      .field("headingText", &AlertManager::headingText)
      .field("descriptionText", &AlertManager::descriptionText)
      .field("buyNowBtn", &AlertManager::buyNowBtn)
      .field("buyNowBtnText", &AlertManager::buyNowBtnText)
      .field("buyNow200Btn", &AlertManager::buyNow200Btn)
      .field("buyNow200BtnText", &AlertManager::buyNow200BtnText)
      .field("buyNowVisitShopBtn", &AlertManager::buyNowVisitShopBtn)
      .field("buyNowVisitShopBtnText", &AlertManager::buyNowVisitShopBtnText)
      .field("videoAdBtn", &AlertManager::videoAdBtn)
      .field("videoAdBtnText", &AlertManager::videoAdBtnText)
      .field("btnVideoHelp", &AlertManager::btnVideoHelp)
      .field("btnSkipLvl", &AlertManager::btnSkipLvl)
      .field("btnSkipLvlText", &AlertManager::btnSkipLvlText)
      .field("cat", &AlertManager::cat)
      .field("lowCoinsAlertTemplate", &AlertManager::lowCoinsAlertTemplate)
      .field("newUpdateAlertTemplate", &AlertManager::newUpdateAlertTemplate)
      .field("gameSettings", &AlertManager::gameSettings)
      .field("_vidUrls", &AlertManager::_vidUrls)
      .op("ShowMsgAlert", &AlertManager::ShowMsgAlert)
      .op("ShowAlert", &AlertManager::ShowAlert)
      .op("ShowHelpAlert", &AlertManager::ShowHelpAlert)
      .op("CloseAlert", &AlertManager::CloseAlert);
}
