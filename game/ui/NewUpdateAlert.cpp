/*
 * Makes and keeps the single update notice and acts on its update button. Instance hands back the
 * live notice, or builds one from the alert window's template and remembers it in a handle shared
 * by the class.
 */
#include "game/ui/NewUpdateAlert.h"

#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/render/Application.h"
#include "game/core/Services.h"
#include "game/ui/AlertManager.h"
#include "platform/analytics/Analytics.h"

NewUpdateAlert::~NewUpdateAlert() {
  // The check keeps a handle that names another live notice from being cleared.
  if (_instance.get() == this) _instance.reset();
}

NewUpdateAlert* NewUpdateAlert::Instance() {
  if (NewUpdateAlert* live = _instance.get()) return live;
  AlertManager* alerts = AlertManager::Instance;
  if (!alerts) return nullptr;
  eng::Object* made = alerts->newUpdateAlertTemplate.Instantiate(alerts->object());
  NewUpdateAlert* notice = made ? made->GetComponent<NewUpdateAlert>() : nullptr;
  // A copy without this component is useless, so it is destroyed; otherwise each later call would
  // leave one more behind.
  if (!notice && made) eng::World::Current().Destroy(made);
  _instance = notice;
  return notice;
}

std::string NewUpdateAlert::StorePage() {
  return "market://details?id=" + eng::Application::identifier();
}

void NewUpdateAlert::ButtonUpdateClick() {
  eng::Object* c = close.get();
  bool optional = c && c->activeSelf();
  Services::analytics()->Design("UpdateNowClicked", optional ? 0.f : 1.f);
  eng::Application::OpenURL(StorePage());
}

void NewUpdateAlert::Register() {
  eng::Registry::Get()
      .Type<NewUpdateAlert>("NewUpdateAlert")
      .field("close", &NewUpdateAlert::close)
      .field("updateInfoText", &NewUpdateAlert::updateInfoText)
      .op("ButtonUpdateClick", &NewUpdateAlert::ButtonUpdateClick);
}
