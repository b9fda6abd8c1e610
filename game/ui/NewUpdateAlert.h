#pragma once
// The notice that a newer version of the game exists, made on first use from the alert window's
// template. The version gate fills updateInfoText and decides whether `close` is shown: with a
// close control the update is optional, without one it is forced.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Label.h"

class NewUpdateAlert : public eng::Component {
 public:
  eng::Handle<eng::Object> close;
  eng::Handle<eng::Label> updateInfoText;

  ~NewUpdateAlert() override;

  // Null only in a scene without an alert window or template.
  static NewUpdateAlert* Instance();
  // Reports "UpdateNowClicked" (0 optional, 1 forced) and opens this game's store page.
  void ButtonUpdateClick();

  static std::string StorePage();
  static void Register();

 private:
  static inline eng::Handle<NewUpdateAlert> _instance;
};
