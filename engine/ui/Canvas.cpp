/*
 * Turns a window size into the factor that scales reference units to it.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/ui/UiScreen.h"
#include "engine/ui/UiTheme.h"

namespace eng {

float Canvas::ScaleFactor(Vec2 screen) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  if (safeArea) return UiTheme::FitScale(UiTheme::SafeArea(screen), referenceResolution);
  // Blending logs balances opposite stretches: at 0.5, a window twice as wide but half as tall
  // gives (1 - 1) / 2 = 0, so the scale is 1.
  float logW = std::log2(screen.x / referenceResolution.x);
  float logH = std::log2(screen.y / referenceResolution.y);
  return std::exp2(Lerp(logW, logH, Clamp(matchWidthOrHeight, 0, 1)));
}

float Canvas::ScaleFactor() const { return ScaleFactor(UiScreen::Size()); }

}  // namespace eng
