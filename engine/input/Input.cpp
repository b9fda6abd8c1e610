/*
 * Keeps one process-wide input state that the feeding calls write and the getters read. Feeding a
 * key, touch or text takes a rising stamp; FrameDone records the highest stamp a frame has seen,
 * and BeginFrame then drops or ages what lies at or below it. The expected order is BeginFrame,
 * feed, run the frame, FrameDone. Input fed after FrameDone has a higher stamp and so survives the
 * next BeginFrame.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "engine/input/Gamepad.h"

namespace eng {
namespace {
// Every fed event gets a stamp, so BeginFrame can tell what a frame has already seen.
struct State {
  std::set<std::string> held;
  std::map<std::string, uint64_t> down, up;
  std::vector<Touch> touches;
  std::map<int, uint64_t> touchStamps;
  std::string typed;
  // Bytes of typed that the last finished frame could read; BeginFrame cuts this many off the
  // front.
  size_t typedSeen = 0;
  bool wantsText = false;
  uint64_t fed = 0;
  uint64_t seen = 0;
  bool framesMarked = false;
  uint64_t backTaken = 0;  // stamp of the last back press someone took
};
State& S() {
  static State s;
  return s;
}
uint64_t Stamp() { return ++S().fed; }
// Until FrameDone has run after a Reset, everything counts as seen. Afterwards, with seen at 5, an
// edge stamped 5 is old and one stamped 6 is still new.
bool Seen(uint64_t stamp) { return !S().framesMarked || stamp <= S().seen; }
// A touch a frame has seen begin is stationary by now, even before BeginFrame says so.
void Age(Touch& t) {
  if (t.phase == Touch::Phase::Began && Seen(S().touchStamps[t.id]))
    t.phase = Touch::Phase::Stationary;
}
}  // namespace

bool Input::GetKey(const std::string& n) { return S().held.count(n) > 0; }
bool Input::GetKeyDown(const std::string& n) { return S().down.count(n) > 0; }
bool Input::GetKeyUp(const std::string& n) { return S().up.count(n) > 0; }
namespace {
// The newer of the two back keys' press stamps, or 0 when neither went down; real stamps start at
// 1.
uint64_t BackStamp() {
  uint64_t stamp = 0;
  for (const char* key : {"Escape", "AC Back"})
    if (auto it = S().down.find(key); it != S().down.end()) stamp = std::max(stamp, it->second);
  return stamp;
}
}  // namespace

bool Input::BackPressed() { return BackStamp() > S().backTaken; }
bool Input::TakeBack() {
  if (!BackPressed()) return false;
  // Remembers the stamp instead of erasing the edge, so GetKeyDown("Escape") still reports the
  // press. After taking stamp 7, a new press stamped 8 counts again.
  S().backTaken = BackStamp();
  return true;
}
const std::vector<Touch>& Input::Touches() { return S().touches; }
const std::string& Input::TypedText() { return S().typed; }
bool Input::WantsTextInput() { return S().wantsText; }
void Input::WantsTextInput(bool wanted) { S().wantsText = wanted; }

void Input::KeyDown(const std::string& n) {
  // A repeated down for a held key inserts nothing, so it makes no second press edge.
  if (S().held.insert(n).second) S().down[n] = Stamp();
}
void Input::KeyUp(const std::string& n) {
  if (S().held.erase(n)) S().up[n] = Stamp();
}
void Input::TouchDown(int id, Vec2 p) {
  auto& t = S().touches;
  std::erase_if(t, [id](const Touch& x) { return x.id == id; });
  uint64_t stamp = Stamp();
  t.push_back({id, p, Touch::Phase::Began, stamp});
  S().touchStamps[id] = stamp;
}
void Input::TouchMove(int id, Vec2 p) {
  for (auto& x : S().touches)
    if (x.id == id && x.phase != Touch::Phase::Ended) {
      // Must run before the stamp is renewed below, or a Began that a frame has seen would look
      // unseen. An unseen Began stays Began through a move, so the frame still learns of the
      // press.
      Age(x);
      x.position = p;
      if (x.phase != Touch::Phase::Began) x.phase = Touch::Phase::Moved;
      S().touchStamps[id] = Stamp();
    }
}
void Input::TouchUp(int id, Vec2 p) {
  for (auto& x : S().touches)
    if (x.id == id) {
      x.position = p;
      // The touch stays listed as Ended until a frame has seen it; BeginFrame then removes it.
      x.phase = Touch::Phase::Ended;
      S().touchStamps[id] = Stamp();
    }
}
void Input::TypeText(const std::string& utf8) {
  S().typed += utf8;
  Stamp();
}

void Input::FrameDone() {
  auto& s = S();
  s.seen = s.fed;
  s.typedSeen = s.typed.size();
  s.framesMarked = true;
}

void Input::BeginFrame() {
  auto& s = S();
  s.typed.erase(0, s.framesMarked ? std::min(s.typedSeen, s.typed.size()) : s.typed.size());
  s.typedSeen = 0;
  std::erase_if(s.down, [](auto& kv) { return Seen(kv.second); });
  std::erase_if(s.up, [](auto& kv) { return Seen(kv.second); });
  std::erase_if(s.touches, [&](const Touch& x) {
    bool gone = x.phase == Touch::Phase::Ended && Seen(s.touchStamps[x.id]);
    if (gone) s.touchStamps.erase(x.id);
    return gone;
  });
  for (auto& x : s.touches)
    if (Seen(s.touchStamps[x.id])) x.phase = Touch::Phase::Stationary;
}

void Input::Reset() {
  auto& s = S();
  s.held.clear();
  s.down.clear();
  s.up.clear();
  s.touches.clear();
  s.touchStamps.clear();
  s.typed.clear();
  s.typedSeen = 0;
  s.wantsText = false;
  // The stamp counter is not rewound, so presses after a reset still rank above the last taken
  // back press.
  s.seen = s.fed;
  s.framesMarked = false;  // until a frame says otherwise, each BeginFrame clears everything
  Gamepad::ClearState();
}

}  // namespace eng
