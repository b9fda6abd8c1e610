#pragma once
// The desktop store's purchase prompt over the game: the product, its price, Buy and Cancel.
// The back key cancels. Nothing is charged until Buy is pressed.
#include <string>

#include "platform/store/DesktopStore.h"

class StoreOverlay {
 public:
  static void Show(const plat::PurchasePrompt& prompt, plat::PurchaseAnswer answer);
  static bool IsOpen();
  // The same as pressing the buttons.
  static void Buy();
  static void Cancel();
  // The text the player reads, for tests and the report.
  static std::string Title();

  static void Register();
};
