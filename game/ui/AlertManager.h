#pragma once
// The alert window of a scene, as far as level play needs it: the message alert, the
// description label and closing. The window itself, its buttons and animations come with the
// alerts module; until then showing an alert writes it to the console.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/ui/Label.h"

class AlertManager : public eng::Component {
 public:
  struct Alert {
    std::string heading;
    int headingSize = 0;
    std::string description;
    int descSize = 0;
    bool multipleShow = false;
    bool isShown = false;
  };

  // Set at construction, so it exists before any scene code runs.
  static inline AlertManager* Instance = nullptr;
  AlertManager() { Instance = this; }
  ~AlertManager() override {
    if (Instance == this) Instance = nullptr;
  }

  Alert msgAlert{"Hurry", 70, "You Got Some Coins...", 30, true, false};
  eng::Handle<eng::Label> descriptionText;

  void ShowMsgAlert() {
    msgAlert.isShown = true;
    _isOpen = true;
    eng::Console::Log("alert: " + msgAlert.heading + " - " + msgAlert.description);
  }
  void CloseAlert() { _isOpen = false; }
  bool IsOpen() const { return _isOpen; }

 private:
  bool _isOpen = false;
};

// The low-coins offer, made on first use. Until the alerts module brings its panel, showing it
// only counts, so callers and tests can see that it was asked for.
class LowCoinsAlert {
 public:
  static LowCoinsAlert* Instance() {
    static LowCoinsAlert alert;
    return &alert;
  }
  void Show() { ++_timesShown; }
  int TimesShown() const { return _timesShown; }
  void ResetCount() { _timesShown = 0; }

 private:
  int _timesShown = 0;
};
