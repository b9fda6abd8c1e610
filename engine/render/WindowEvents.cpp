/*
 * Translates each SDL event into calls on Input, then hands the same event to the functions in
 * extraEventHandlers. Positions become drawable pixels on the way: the mouse reports window
 * points, fingers report fractions of the window. One shared map ties an SDL finger to a small
 * touch id from its down event to its up event, while the mouse goes by id 0.
 */
#include "engine/render/WindowEvents.h"

#include <algorithm>
#include <map>

#include "engine/input/Input.h"
#include "engine/render/Screen.h"

namespace eng {
namespace {

struct Fingers {
  std::map<SDL_FingerID, int> ids;
  int next = 1;
};
Fingers& F() {
  static Fingers f;
  return f;
}

// Touches are in drawable pixels, which differ from SDL's window points on high-density
// screens.
Vec2 WindowPointToPixels(Uint32 windowId, int x, int y) {
  SDL_Window* w = SDL_GetWindowFromID(windowId);
  SDL_Renderer* r = w ? SDL_GetRenderer(w) : nullptr;
  int ww = 0, wh = 0, pw = 0, ph = 0;
  if (w) SDL_GetWindowSize(w, &ww, &wh);
  if (r) SDL_GetRendererOutputSize(r, &pw, &ph);
  // Without a window or renderer the sizes stay 0, so the point passes through unscaled and
  // nothing divides by zero. Otherwise a 1280-wide window with 2560 pixels of output turns x 100
  // into 200.
  if (ww <= 0 || wh <= 0 || pw <= 0 || ph <= 0) return {float(x), float(y)};
  return {float(x) * float(pw) / float(ww), float(y) * float(ph) / float(wh)};
}

Vec2 FingerToPixels(Uint32 windowId, float x, float y) {
  SDL_Window* w = SDL_GetWindowFromID(windowId);
  // An event may name no existing window; the one under the mouse stands in.
  if (!w) w = SDL_GetMouseFocus();
  SDL_Renderer* r = w ? SDL_GetRenderer(w) : nullptr;
  int pw = 0, ph = 0;
  if (r)
    SDL_GetRendererOutputSize(r, &pw, &ph);
  else if (w)
    SDL_GetWindowSize(w, &pw, &ph);
  if (pw <= 0 || ph <= 0) return {x * Screen::Size().x, y * Screen::Size().y};
  return {x * float(pw), y * float(ph)};
}

int TouchIdFor(SDL_FingerID finger, bool create) {
  auto& f = F();
  if (auto it = f.ids.find(finger); it != f.ids.end()) return it->second;
  // Callers test for an id above 0, so motion or lift of an unknown finger is dropped.
  if (!create) return -1;
  // Reuse the smallest free id so ids stay small however many touches come and go.
  int id = 1;
  while (std::any_of(f.ids.begin(), f.ids.end(), [&](auto& kv) { return kv.second == id; })) ++id;
  // The search starts at 1 because 0 is the mouse. With 1 and 3 in use, the new finger gets 2.
  f.ids[finger] = id;
  return id;
}

}  // namespace

void ResetSdlTouches() { F() = {}; }

void FeedSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      // A held key repeats its down event; only the first one counts as a press.
      if (!e.key.repeat) Input::KeyDown(SDL_GetKeyName(e.key.keysym.sym));
      break;
    case SDL_KEYUP:
      Input::KeyUp(SDL_GetKeyName(e.key.keysym.sym));
      break;
    case SDL_TEXTINPUT:
      Input::TypeText(e.text.text);
      break;
    // Touch screens also send made-up mouse events; the finger events already count.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
        Input::TouchDown(0, WindowPointToPixels(e.button.windowID, e.button.x, e.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
        Input::TouchUp(0, WindowPointToPixels(e.button.windowID, e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if ((e.motion.state & SDL_BUTTON_LMASK) && e.motion.which != SDL_TOUCH_MOUSEID)
        Input::TouchMove(0, WindowPointToPixels(e.motion.windowID, e.motion.x, e.motion.y));
      break;
    case SDL_FINGERDOWN:
      Input::TouchDown(TouchIdFor(e.tfinger.fingerId, true),
                       FingerToPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      if (int id = TouchIdFor(e.tfinger.fingerId, false); id > 0)
        Input::TouchMove(id, FingerToPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      if (int id = TouchIdFor(e.tfinger.fingerId, false); id > 0) {
        Input::TouchUp(id, FingerToPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y));
        // Erased only after TouchUp has used the id; from here on the next finger may take it.
        F().ids.erase(e.tfinger.fingerId);
      }
      break;
    default:
      break;
  }
  // Runs for every event type, even those the switch ignores, and after Input has been updated.
  for (size_t i = 0; i < extraEventHandlers.size(); ++i) extraEventHandlers[i](e);
}

}  // namespace eng
