#pragma once
// The desktop's stand-in for the game services' own screens: the leaderboards with their best
// scores, or the (empty) achievements, drawn over the game until a tap or the back key.
#include <string>
#include <vector>

#include "engine/render/Painter.h"
#include "platform/gameservices/DesktopGameServices.h"

class ServicesOverlay {
 public:
  static void Show(const plat::GameServicesOverlay& what);
  static void Close();
  static bool IsOpen();
  static const std::vector<std::string>& Lines();  // what it shows, for tests and the report

  // Draws over everything and takes taps and the back key while open.
  static void Register();

 private:
  static void Draw(eng::Painter& p);
};
