#include "engine/input/Input.h"

#include <algorithm>

namespace eng {
namespace {
struct State {
  std::set<std::string> held, down, up;
  std::vector<Touch> touches;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

bool Input::GetKey(const std::string& n) { return S().held.count(n) > 0; }
bool Input::GetKeyDown(const std::string& n) { return S().down.count(n) > 0; }
bool Input::GetKeyUp(const std::string& n) { return S().up.count(n) > 0; }
bool Input::BackPressed() { return GetKeyDown("Escape") || GetKeyDown("AC Back"); }
const std::vector<Touch>& Input::Touches() { return S().touches; }

void Input::KeyDown(const std::string& n) {
  if (S().held.insert(n).second) S().down.insert(n);
}
void Input::KeyUp(const std::string& n) {
  if (S().held.erase(n)) S().up.insert(n);
}
void Input::TouchDown(int id, Vec2 p) {
  auto& t = S().touches;
  std::erase_if(t, [id](const Touch& x) { return x.id == id; });
  t.push_back({id, p, Touch::Phase::Began});
}
void Input::TouchMove(int id, Vec2 p) {
  for (auto& x : S().touches)
    if (x.id == id && x.phase != Touch::Phase::Ended) {
      x.position = p;
      if (x.phase != Touch::Phase::Began) x.phase = Touch::Phase::Moved;
    }
}
void Input::TouchUp(int id, Vec2 p) {
  for (auto& x : S().touches)
    if (x.id == id) {
      x.position = p;
      x.phase = Touch::Phase::Ended;
    }
}
void Input::BeginFrame() {
  auto& s = S();
  s.down.clear();
  s.up.clear();
  std::erase_if(s.touches, [](const Touch& x) { return x.phase == Touch::Phase::Ended; });
  for (auto& x : s.touches) x.phase = Touch::Phase::Stationary;
}
void Input::Reset() {
  auto& s = S();
  s.held.clear();
  s.down.clear();
  s.up.clear();
  s.touches.clear();
}

}  // namespace eng
