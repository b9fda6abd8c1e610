/*
 * Decides on a back press at the home screen whether to ask for a rating, and runs the dialog that
 * asks. ShowDialog keeps its counters in the preferences and, when a dialog is due,
 * ShowDialogHelper makes it and records it in RateGameHelper::Instance, which blocks a second one.
 * In the dialog a star must be chosen before SendRatings does anything: enough stars open the
 * store page, fewer post a form whose reply goes to OnReply. CloseDialog then disables the
 * controls and either quits or destroys the dialog after a delay.
 */
#include "game/rating/RateGame.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/core/World.h"
#include "engine/io/Prefs.h"
#include "engine/render/Application.h"
#include "game/core/PlayGames.h"
#include "game/core/Services.h"
#include "game/ui/BackManager.h"
#include "platform/core/Settings.h"
#include "platform/net/Http.h"
#include "platform/net/Transfer.h"

namespace {

void Tell(const std::string& what, nlohmann::json details = nlohmann::json::object()) {
  details["did"] = what;
  eng::Report::Append("rating", std::move(details));
  eng::Console::Log("rating: " + what);
}

// Both keys go in one call: the flag with an old count beside it could bring the dialog back at
// the next quit.
void MarkRated() {
  eng::Prefs::SetAll({{RateGame::AlreadyRatedKey, 1}, {RateGame::AlreadyRatedSessionsKey, 0}});
}

// The first `limit` characters (UTF-8 code points) of `text`; a broken sequence is cut off.
std::string FirstChars(const std::string& text, std::size_t limit) {
  std::size_t chars = 0, i = 0;
  while (i < text.size() && chars < limit) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte tells the length: 0xC3 has 110 as its top three bits, so two bytes. A
    // continuation byte matches no case and gives 0, which ends the loop.
    std::size_t len = c < 0x80           ? 1
                      : (c >> 5) == 0x6  ? 2
                      : (c >> 4) == 0xE  ? 3
                      : (c >> 3) == 0x1E ? 4
                                         : 0;
    // Also stops at a character whose bytes would run past the end, so an incomplete last one is
    // left out.
    if (len == 0 || i + len > text.size()) break;
    i += len;
    ++chars;
  }
  return text.substr(0, i);
}

// A reply in one console line, shortened; never the whole body.
std::string ReplyPreview(const std::string& body) {
  std::string head = FirstChars(body, RateGameHelper::ReplyLogChars);
  for (char& c : head)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  if (head.size() < body.size()) head += "... (" + std::to_string(body.size()) + " bytes)";
  return head;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// RateGame

bool RateGame::ShowDialog(bool closeApplicationAfterDialog) {
  // Two counters take turns: SessionsKey until the player has rated, AlreadyRatedSessionsKey
  // afterwards. With askAfterSessions at 5, five calls raise the count from 0 to 5 and the sixth
  // shows the dialog, unless the first-time setting shows it earlier.
  int n = eng::Prefs::GetInt(SessionsKey, 0);
  int first = eng::Prefs::GetInt(FirstShownKey, 1);
  const char* counter = SessionsKey;
  if (eng::Prefs::GetInt(AlreadyRatedKey, 0) == 1) {
    n = eng::Prefs::GetInt(AlreadyRatedSessionsKey, 0);
    if (n >= askAfterSessionsIfUserAlreadyRated) {
      // The keys change only after the dialog is up, so a failed attempt leaves them ready for the
      // next call.
      if (!ShowDialogHelper(closeApplicationAfterDialog)) return false;
      eng::Prefs::SetInt(AlreadyRatedKey, 0);
      return true;
    }
    counter = AlreadyRatedSessionsKey;
  } else if (n >= askAfterSessions || (first == 1 && firstTimeShowWoSessions)) {
    if (!ShowDialogHelper(closeApplicationAfterDialog)) return false;
    if (first == 1)
      eng::Prefs::SetAll({{FirstShownKey, 0}, {SessionsKey, 0}});
    else
      eng::Prefs::SetInt(SessionsKey, 0);
    return true;
  }
  eng::Prefs::SetInt(counter, n + 1);
  Tell("counted a quit", {{"counter", counter}, {"count", n + 1}});
  if (closeApplicationAfterDialog) eng::Application::Quit();
  return false;
}

bool RateGame::ShowDialogHelper(bool closeApplicationAfterDialog) {
  if (RateGameHelper::Instance.get()) {
    Tell("a dialog is open already");
    return false;
  }
  eng::Object* made = TemplateRef{DialogTemplate}.Instantiate();
  RateGameHelper* dialog = made ? made->GetComponentInChildren<RateGameHelper>(true) : nullptr;
  if (!dialog) {
    eng::Console::Error("rating: the dialog template has no RateGameHelper");
    // Nothing here would close an object that has no helper, so it is removed at once.
    if (made) eng::World::Current().Destroy(made);
    return false;
  }
  dialog->closeApplicationAfterDialog = closeApplicationAfterDialog;
  RateGameHelper::Instance = dialog;
  Tell("shown");
  return true;
}

void RateGame::Register() {
  eng::Registry& r = eng::Registry::Get();
  r.Type<RateGame>("RateGame")
      .field("askAfterSessions", &RateGame::askAfterSessions)
      .field("askAfterSessionsIfUserAlreadyRated", &RateGame::askAfterSessionsIfUserAlreadyRated)
      .field("firstTimeShowWoSessions", &RateGame::firstTimeShowWoSessions);
  r.Type<RateGameHelper>("RateGameHelper")
      .field("animator", &RateGameHelper::animator)
      .field("starsHolder", &RateGameHelper::starsHolder)
      .field("inputField", &RateGameHelper::inputField)
      .field("sendBtn", &RateGameHelper::sendBtn)
      .field("minStarsToSend", &RateGameHelper::minStarsToSend)
      .op("StarClicked", &RateGameHelper::StarClicked)
      .op("SendRatings", &RateGameHelper::SendRatings)
      .op("Later", &RateGameHelper::Later)
      .op("AlreadyRated", &RateGameHelper::AlreadyRated)
      .op("CloseDialog", static_cast<void (RateGameHelper::*)()>(&RateGameHelper::CloseDialog));
  // Back on the home screen with nothing open: ask for a rating, or quit. A second back press
  // closes the dialog and stays in the game.
  BackManager::homeBack = []() -> std::string {
    bool shown = RateGame::Instance()->ShowDialog(true);
    // Looks at Instance instead of `shown`, so a dialog that was open already gets its back
    // handler too. The handler passes false, which overrides the quit stored by ShowDialog(true).
    if (RateGameHelper* dialog = RateGameHelper::Instance.get()) {
      eng::Handle<RateGameHelper> handle(dialog);
      BackManager::RegisterMe(
          [handle] {
            if (RateGameHelper* open = handle.get()) open->CloseDialog(false);
          },
          dialog->object());
    }
    return shown ? "rating dialog shown" : "quit from the home screen";
  };
}

// ---------------------------------------------------------------------------------------------
// RateGameHelper

int RateGameHelper::Close() {
  static const int id = eng::Animator::StringToHash("Close");
  return id;
}

void RateGameHelper::Awake() {
  // At creation, so no second dialog can open before this one starts.
  if (!Instance.get()) Instance = this;
}

void RateGameHelper::Start() {
  Instance = this;
  if (eng::Button* send = sendBtn.get()) send->SetInteractable(false);
  if (eng::Object* field = inputField.get())
    _inputFieldComponent = field->GetComponent<eng::TextField>();
  // A limit already between 1 and MaxCommentChars is kept; a missing or larger one becomes the
  // maximum.
  if (eng::TextField* text = _inputFieldComponent.get())
    if (text->characterLimit <= 0 || text->characterLimit > MaxCommentChars)
      text->characterLimit = MaxCommentChars;
}

void RateGameHelper::OnDestroy() {
  if (Instance.get() == this) Instance = {};
}

void RateGameHelper::StarClicked(eng::Object* star) {
  if (!star || _closing) return;
  const std::string& name = star->name;
  // The number after the first underscore is the star's index from zero, so "Star_3" means four
  // stars. It has to fill the rest of the name: "Star_3a", or no number at all, leaves -1 and the
  // click is ignored.
  std::size_t underscore = name.find('_');
  int index = -1;
  if (underscore != std::string::npos) {
    const char* begin = name.data() + underscore + 1;
    const char* end = name.data() + name.size();
    auto [ptr, ec] = std::from_chars(begin, end, index);
    if (ec != std::errc() || ptr != end) index = -1;
  }
  eng::Object* holder = starsHolder.get();
  int count = holder ? int(holder->children().size()) : 0;
  if (index < 0 || index >= count || index >= 5) {
    eng::Console::Warn("rating: the star \"" + name + "\" has no index; ignored");
    return;
  }
  _starsGiven = index + 1;
  int i = 0;
  // Index 2 switches on the first child of stars 0 to 2 and switches it off for the rest, so a
  // lower second choice clears the stars above it.
  for (auto& child : holder->children()) {
    if (!child->children().empty()) child->children().front()->SetActive(i <= index);
    ++i;
  }
  if (eng::Button* send = sendBtn.get()) send->SetInteractable(!_sending);
  eng::Vec3 p = holder->localPosition();
  // Too few stars raise the row to 100 and open the text field; changing to enough stars sets both
  // back.
  bool feedback = _starsGiven < minStarsToSend;
  holder->localPosition({p.x, feedback ? 100.f : 0.f, p.z});
  if (eng::Object* field = inputField.get()) field->SetActive(feedback);
  Tell("stars", {{"stars", _starsGiven}, {"feedbackField", feedback}});
}

std::string RateGameHelper::FeedbackUrl() {
  std::string endpoint = Services::settings()->rating.endpoint;
  while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
  return endpoint.empty() ? std::string() : endpoint + "/server.php";
}

std::string RateGameHelper::StorePage() {
  return "https://flathub.org/apps/" + eng::Application::identifier();
}

void RateGameHelper::SendRatings() {
  // One form at a time, none from a closing dialog, and none before a star is chosen.
  if (_sending || _closing || _starsGiven == 0) return;
  if (_starsGiven >= minStarsToSend) {
    eng::Application::OpenURL(StorePage());
    // Stored before CloseDialog, which may quit the application. Opening the page counts as rated,
    // whether or not a rating follows there.
    MarkRated();
    Tell("store page opened", {{"stars", _starsGiven}});
    CloseDialog();
    return;
  }
  std::string url = FeedbackUrl();
  if (!plat::SecureOrLoopback(url)) {
    // Private text never goes out in clear; the player can still press Later.
    Tell("not sent: the feedback address is not https", {{"url", plat::LoggableUrl(url)}});
    return;
  }
  std::string comment;
  if (eng::TextField* field = _inputFieldComponent.get())
    comment = FirstChars(field->text(), MaxCommentChars);
  std::string email;
  if (PlayGames::IsSignedIn())
    if (plat::GameServices* services = PlayGames::Services()) email = services->Email();
  plat::FormFields fields{{"serialNumber", Services::settings()->rating.serialNumber},
                          {"complain", comment},
                          {"stars", std::to_string(_starsGiven)},
                          {"email", email}};
  // Set before the request goes out, so a reply that came at once would not have its reset in
  // OnReply overwritten.
  _sending = true;
  if (eng::Button* send = sendBtn.get()) send->SetInteractable(false);
  Tell("sending",
       {{"stars", _starsGiven}, {"commentChars", comment.size()}, {"withEmail", !email.empty()}});
  // The reply may come after the dialog is destroyed; the handle is then empty and the callback
  // stores the rating by itself.
  eng::Handle<RateGameHelper> self(this);
  Services::http()->PostForm(url, fields, [self](const plat::HttpReply& reply) {
    if (RateGameHelper* me = self.get()) {
      me->OnReply(reply.status, reply.body, reply.error);
      return;
    }
    // The dialog went while the form was on its way: the server has the rating all the same.
    if (reply.Ok()) MarkRated();
    Tell("reply after the dialog closed", {{"status", reply.status}});
  });
}

void RateGameHelper::OnReply(int status, const std::string& body, const std::string& error) {
  _sending = false;
  bool ok = status >= 200 && status < 300;
  // Done before the look at _closing, so a form accepted after Later still counts as rated.
  if (ok) MarkRated();
  if (status < 0) {
    Tell("not sent: " + error + "; the dialog stays", {{"status", status}});
  } else {
    Tell(std::string(ok ? "sent" : "refused; the dialog stays") + " (status " +
             std::to_string(status) + "): " + ReplyPreview(body),
         {{"status", status}});
  }
  if (_closing) return;  // Later was pressed while the form was on its way
  if (ok) {
    CloseDialog();
    return;
  }
  // A failed form leaves the dialog open with its stars, so the player may try again.
  if (eng::Button* send = sendBtn.get()) send->SetInteractable(_starsGiven > 0);
}

// Touches no counter itself: ShowDialog already changed them when the dialog came up.
void RateGameHelper::Later() {
  Tell("later");
  CloseDialog();
}

void RateGameHelper::AlreadyRated() {
  MarkRated();
  Tell("already rated");
  CloseDialog();
}

void RateGameHelper::CloseDialog() { CloseDialog(closeApplicationAfterDialog); }

// Takes effect once per dialog, as _closing is not lowered again. Without a quit, the object lives
// on for DestroyAfterClose so the triggered animation has time to play, and the handle makes the
// late call do nothing if the object went earlier.
void RateGameHelper::CloseDialog(bool closeApplicationAfterDialogClose) {
  if (_closing) return;
  _closing = true;
  // Nothing on a closing dialog answers any more, to a tap or to the keyboard.
  std::vector<eng::Selectable*> controls;
  object()->GetComponentsInChildren<eng::Selectable>(controls, true);
  for (eng::Selectable* control : controls) control->SetInteractable(false);
  if (eng::Animator* anim = animator.get()) anim->SetTrigger(Close());
  Tell(closeApplicationAfterDialogClose ? "closed; quitting" : "closed");
  if (closeApplicationAfterDialogClose) {
    eng::Application::Quit();
    return;
  }
  eng::Handle<eng::Object> root(object());
  Invoke(
      [root] {
        if (eng::Object* o = root.get()) eng::World::Current().Destroy(o);
      },
      DestroyAfterClose);
}
