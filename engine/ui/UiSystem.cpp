#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <utility>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiTheme.h"

namespace eng {

namespace {
bool NameMatches(const Object* o, const std::string& name) {
  return o->name == name || (name.find('/') != std::string::npos && o->Path() == name);
}
}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {}

bool UiSystem::SinksWhenPressed(const Object& o) {
  const UIImage* face = o.GetComponent<UIImage>();
  if (!face || face->role == UiRole::None || !face->isActiveAndEnabled()) return false;
  const Selectable* control = o.GetComponent<Selectable>();
  return control && control->enabled() && control->pressed();
}

UiSystem* UiSystem::Current() {
  return World::HasCurrent() ? World::Current().GetSystem<UiSystem>() : nullptr;
}

// Layout ------------------------------------------------------------------------------------

void UiSystem::BuildLayout() {
  // Every list here keeps its storage from frame to frame: laying out allocates nothing once
  // the interface has been seen at its largest.
  nodes_.clear();
  index_.clear();
  Vec2 screen = UiScreen::Size();
  std::vector<Canvas*>& canvases = canvases_;
  canvases.clear();
  for (Canvas* c : world_.Live<Canvas>())
    if (c->isActiveAndEnabled() && RootCanvasOf(*c->object()) == c) canvases.push_back(c);
  // A stable insertion sort: a handful of canvases, and no buffer to allocate.
  for (size_t i = 1; i < canvases.size(); ++i)
    for (size_t j = i; j > 0 && canvases[j]->sortingOrder < canvases[j - 1]->sortingOrder; --j)
      std::swap(canvases[j], canvases[j - 1]);
  auto visit = [&](auto& self, Object* o, UiFrame frame) -> void {
    if (!o->IsAlive() || !o->activeInHierarchy()) return;
    // A pressed face sinks onto its shadow, and what is on it (its label, its icon) with it.
    if (SinksWhenPressed(*o)) frame.origin.y += UiTheme::kPress * frame.PixelsPerUnit();
    index_.push_back({o, nodes_.size()});
    nodes_.push_back({o, frame, frame.Pixels(), screen});
    for (size_t i = 0; i < o->children().size(); ++i) {
      Object* child = o->children()[i].get();
      self(self, child, ChildFrame(frame, *child));
    }
  };
  for (Canvas* c : canvases) visit(visit, c->object(), CanvasFrame(c, screen));
  std::sort(index_.begin(), index_.end());
  layoutStale_ = false;
}

const UiNode* UiSystem::Indexed(const Object* o) const {
  auto it = std::lower_bound(index_.begin(), index_.end(), std::pair<const Object*, size_t>{o, 0});
  return it != index_.end() && it->first == o ? &nodes_[it->second] : nullptr;
}

const std::vector<UiNode>& UiSystem::Layout() {
  BuildLayout();
  return nodes_;
}

const UiNode* UiSystem::NodeOf(const Object* o) {
  if (!o) return nullptr;
  if (layoutStale_) BuildLayout();
  if (const UiNode* node = Indexed(o)) return node;
  Vec2 screen = UiScreen::Size();
  UiFrame f = FrameOf(*o, screen);
  scratch_ = {const_cast<Object*>(o), f, f.Pixels(), screen};
  return &scratch_;
}

Object* UiSystem::HitTest(Vec2 p) {
  BuildLayout();
  return Hit(p);
}

Selectable* UiSystem::ControlAt(Vec2 p) {
  BuildLayout();
  return ControlUnder(p);
}

Object* UiSystem::Hit(Vec2 p) {
  if (layoutStale_) BuildLayout();
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
    if (!it->rect.Contains(p)) continue;
    for (auto& c : it->object->components())
      if (auto* g = dynamic_cast<UiGraphic*>(c.get()))
        if (g->IsAlive() && g->isActiveAndEnabled() && g->RaycastTarget()) return it->object;
  }
  return nullptr;
}

Selectable* UiSystem::ControlUnder(Vec2 p) {
  for (Object* o = Hit(p); o; o = o->parent())
    for (auto& c : o->components())
      if (auto* s = dynamic_cast<Selectable*>(c.get()))
        if (s->IsAlive() && s->isActiveAndEnabled()) return s;
  return nullptr;
}

Dropdown* UiSystem::OpenDropdown() {
  if (layoutStale_) BuildLayout();
  Dropdown* open = nullptr;
  // At most one list is open: the topmost wins and the others close.
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
    for (auto* d : it->object->GetComponents<Dropdown>()) {
      if (!d->isActiveAndEnabled() || !d->expanded()) continue;
      if (open)
        d->Hide();
      else
        open = d;
    }
  return open;
}

// Pointers ----------------------------------------------------------------------------------

PointerEvent UiSystem::EventFor(Selectable* s, int id, Vec2 p) {
  const UiNode* node = NodeOf(s->object());
  return PointerEvent{*this, id, p, *node, node->rect.Contains(p)};
}

void UiSystem::Down(int id, Vec2 p) {
  Pointer ptr;
  ptr.last = p;
  if (Dropdown* open = OpenDropdown()) {
    // An open list takes every press: on an option it chooses it, anywhere else it closes.
    const UiNode* node = NodeOf(open->object());
    ptr.row = open->OptionAt(p, node->rect, node->screen);
    if (ptr.row >= 0)
      ptr.target = open;
    else
      open->Hide();
    pointers_[id] = ptr;
    return;
  }
  Selectable* s = ControlUnder(p);
  if (!s && !Hit(p)) freePresses_.push_back({id, p});
  if (TextField* f = focus(); f && f != s) {
    f->EndEdit();
    focus_.reset();
    layoutStale_ = true;
  }
  if (s && s->IsInteractable()) {
    PointerEvent e = EventFor(s, id, p);
    if (s->OnPointerDown(e)) ptr.target = s;
    layoutStale_ = true;  // the control may have run game code
  }
  pointers_[id] = ptr;
}

void UiSystem::Move(int id, Vec2 p) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  it->second.last = p;
  Selectable* s = it->second.target.get();
  if (!s || it->second.row >= 0) return;
  if (!s->isActiveAndEnabled() || !s->pointerDown()) {
    it->second.target.reset();
    return;
  }
  s->OnDrag(EventFor(s, id, p));
  layoutStale_ = true;
}

void UiSystem::Up(int id, Vec2 p) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Pointer ptr = it->second;
  pointers_.erase(it);
  Selectable* s = ptr.target.get();
  if (!s || !s->isActiveAndEnabled()) return;
  if (ptr.row >= 0) {
    auto* d = static_cast<Dropdown*>(s);
    const UiNode* node = NodeOf(d->object());
    if (!d->expanded()) return;
    if (d->OptionAt(p, node->rect, node->screen) == ptr.row) {
      d->Hide();
      d->value(ptr.row);
    }
  } else if (s->pointerDown()) {
    s->OnPointerUp(EventFor(s, id, p));
  }
  layoutStale_ = true;
}

void UiSystem::IgnorePress(uint64_t press) {
  released_.insert(press);
  std::erase_if(freePresses_, [&](const FreePress& f) {
    for (const Touch& t : Input::Touches())
      if (t.id == f.id && t.press == press) return true;
    return false;
  });
  for (auto& [id, ptr] : pointers_) {
    if (ptr.press != press) continue;
    Selectable* s = ptr.target.get();
    ptr = Pointer{{}, ptr.last, -1, ptr.press};
    if (s && s->isActiveAndEnabled() && s->pointerDown()) {
      PointerEvent e = EventFor(s, id, ptr.last);
      e.inside = false;  // released off the control: no click
      s->OnPointerUp(e);
    }
    layoutStale_ = true;
  }
}

void UiSystem::SetFocus(TextField* field) {
  TextField* old = focus();
  if (old && old != field) old->EndEdit();
  focus_ = field;
  if (field) field->Focus();
}

TextField* UiSystem::focus() const {
  TextField* f = focus_.get();
  return f && f->isActiveAndEnabled() && f->isFocused() ? f : nullptr;
}

void UiSystem::UpdateText() {
  TextField* f = focus();
  if (!f) {
    focus_.reset();
  } else {
    f->Type(Input::TypedText());
    if (Input::GetKeyDown("Backspace")) f->Backspace();
    if (Input::GetKeyDown("Return") || Input::GetKeyDown("Keypad Enter")) {
      f->EndEdit();
      focus_.reset();
      editEndedByKey_ = true;  // this Return presses nothing else
    }
  }
  Input::WantsTextInput(focus() != nullptr);
}

// The frame ---------------------------------------------------------------------------------

void UiSystem::ProcessInput() {
  if (processedFrame_ == world_.time.frameCount) return;
  processedFrame_ = world_.time.frameCount;
  layoutStale_ = true;
  freePresses_.clear();

  auto presses = std::move(pendingPresses_);
  pendingPresses_.clear();
  for (auto& h : presses)
    if (Object* o = h.get(); o && o->activeInHierarchy()) {
      Vec2 c = NodeOf(o)->rect.Center();
      Down(kScriptPointer, c);
      Up(kScriptPointer, c);
    }

  // Phases can be missed (a tap within one frame, a finger fed between frames), so each
  // touch down counts by its press number and place: a new press presses, a change of place
  // drags, an end or a vanished touch releases.
  std::vector<Touch> touches = Input::Touches();
  std::set<int> present;
  std::set<uint64_t> listed;
  for (const Touch& t : touches) {
    present.insert(t.id);
    listed.insert(t.press);
    if (released_.count(t.press)) continue;
    auto it = pointers_.find(t.id);
    if (it != pointers_.end() && it->second.press != t.press) {
      Up(t.id, it->second.last);  // the old touch of this id ended unseen
      it = pointers_.end();
    }
    if (it == pointers_.end()) {
      Down(t.id, t.position);
      pointers_[t.id].press = t.press;
    } else if (!(it->second.last == t.position)) {
      Move(t.id, t.position);
    }
    if (t.phase == Touch::Phase::Ended) {
      Up(t.id, t.position);
      released_.insert(t.press);
    }
  }
  std::erase_if(released_, [&](uint64_t press) { return !listed.count(press); });
  std::vector<int> vanished;
  for (auto& [id, ptr] : pointers_)
    if (!present.count(id) && id != kScriptPointer) vanished.push_back(id);
  for (int id : vanished) Up(id, pointers_[id].last);

  UpdateText();
  if (!touches.empty()) showFocus_ = false;
  Navigate();

  for (Joystick* j : world_.Live<Joystick>())
    if (j->isActiveAndEnabled()) {
      if (layoutStale_) BuildLayout();
      j->UpdateFromDevices(Indexed(j->object()));
    }
  layoutStale_ = true;  // game code runs before anyone asks again
}

void UiSystem::AfterLateUpdate() {
  // Late in the frame, so a frame that missed AfterUpdate (none today) still takes its input.
  ProcessInput();
  Input::FrameDone();
}

void UiSystem::BeforeSceneUnload() {
  // Fingers still down stay known but bound to nothing, so they press nothing in the new scene.
  for (auto& [id, ptr] : pointers_) ptr = Pointer{{}, ptr.last, -1, ptr.press};
  pendingPresses_.clear();
  pressed_.clear();
  sticks_.clear();
  focus_.reset();
  navFocus_.reset();
  nodes_.clear();
  index_.clear();
  layoutStale_ = true;
}

// Drawing -----------------------------------------------------------------------------------

void UiSystem::Draw(Painter& painter) {
  BuildLayout();
  for (const UiNode& node : nodes_)
    for (auto& c : node.object->components())
      if (auto* g = dynamic_cast<UiGraphic*>(c.get()))
        if (g->IsAlive() && g->isActiveAndEnabled()) g->Draw(painter, node);
  if (Dropdown* d = OpenDropdown()) d->DrawList(painter, *NodeOf(d->object()));
  // Only while a tap could reach it: a panel opened over the focus hides it.
  if (Selectable* f = navFocus_.get(); f && showFocus_ && f->isActiveAndEnabled())
    if (const UiNode* node = Indexed(f->object()); node && ControlUnder(node->rect.Center()) == f) {
      UiTheme::DrawFocusRing(painter, node->rect, node->frame.PixelsPerUnit());
    }
  layoutStale_ = true;
}

void UiSystem::DrawCurrent(Painter& painter) {
  if (UiSystem* ui = Current()) ui->Draw(painter);
}

// Keyboard and pad navigation ---------------------------------------------------------------

namespace {

bool KeyDown(const char* key, const char* pad) {
  return Input::GetKeyDown(key) || Input::GetKeyDown(pad);
}

}  // namespace

std::vector<Selectable*> UiSystem::ReachableControls() {
  std::vector<Selectable*> out;
  if (layoutStale_) BuildLayout();
  for (const UiNode& node : nodes_)
    for (auto& c : node.object->components()) {
      auto* s = dynamic_cast<Selectable*>(c.get());
      if (!s || !s->IsAlive() || !s->IsInteractable() || node.rect.w <= 0 || node.rect.h <= 0)
        continue;
      if (ControlUnder(node.rect.Center()) == s) out.push_back(s);
    }
  return out;
}

Selectable* UiSystem::Nearest(Vec2 from, Vec2 direction, const std::vector<Selectable*>& among) {
  Selectable* best = nullptr;
  float bestScore = 0;
  for (Selectable* s : among) {
    const UiNode* node = Indexed(s->object());
    if (!node) continue;
    Vec2 d = node->rect.Center() - from;
    float along = d.x * direction.x + d.y * direction.y;
    if (along <= 1) continue;  // not in that direction
    float across = std::abs(d.x * direction.y - d.y * direction.x);
    float score = along + 2 * across;
    if (!best || score < bestScore) {
      best = s;
      bestScore = score;
    }
  }
  return best;
}

void UiSystem::Navigate() {
  if (std::exchange(editEndedByKey_, false)) return;
  // Typing: the keys are the text field's, but up and down leave it.
  if (focus()) {
    if (!KeyDown("Up", "Pad Up") && !KeyDown("Down", "Pad Down")) return;
    SetFocus(nullptr);
  }
  Vec2 direction;
  if (KeyDown("Up", "Pad Up"))
    direction = {0, -1};  // window pixels: y grows downwards
  else if (KeyDown("Down", "Pad Down"))
    direction = {0, 1};
  else if (KeyDown("Left", "Pad Left"))
    direction = {-1, 0};
  else if (KeyDown("Right", "Pad Right"))
    direction = {1, 0};
  bool press = KeyDown("Return", "Pad A") || Input::GetKeyDown("Keypad Enter");
  if (direction.x == 0 && direction.y == 0 && !press) return;
  layoutStale_ = true;
  std::vector<Selectable*> reachable = ReachableControls();
  for (Selectable* s : reachable)
    if (dynamic_cast<Joystick*>(s)) return;  // a vehicle is driven with these keys
  Selectable* focused = navFocus_.get();
  if (focused && std::find(reachable.begin(), reachable.end(), focused) == reachable.end())
    focused = nullptr;
  showFocus_ = true;
  if (!focused) {
    // The first key only shows where the focus starts.
    Vec2 middle = UiScreen::Size() * 0.5f;
    Selectable* best = nullptr;
    float bestDistance = 0;
    for (Selectable* s : reachable) {
      Vec2 d = Indexed(s->object())->rect.Center() - middle;
      float distance = d.x * d.x + d.y * d.y;
      if (!best || distance < bestDistance) {
        best = s;
        bestDistance = distance;
      }
    }
    navFocus_ = best;
    return;
  }
  if (press) {
    Vec2 c = Indexed(focused->object())->rect.Center();
    Down(kScriptPointer, c);
    Up(kScriptPointer, c);
    return;
  }
  if (auto* slider = dynamic_cast<Slider*>(focused); slider && direction.y == 0) {
    slider->value(slider->value() + direction.x * (slider->maxValue - slider->minValue) / 10);
    return;
  }
  if (Selectable* next = Nearest(Indexed(focused->object())->rect.Center(), direction, reachable))
    navFocus_ = next;
}

// Script hooks ------------------------------------------------------------------------------

bool UiSystem::PressControl(const std::string& name) {
  // A name is looked up once and kept while its control stays live under that name.
  auto cached = pressed_.find(name);
  if (cached != pressed_.end())
    if (Selectable* s = cached->second.get();
        s && s->isActiveAndEnabled() && NameMatches(s->object(), name)) {
      pendingPresses_.push_back(s->object());
      return true;
    }
  for (Selectable* s : world_.Live<Selectable>())
    if (s->isActiveAndEnabled() && NameMatches(s->object(), name)) {
      pressed_[name] = s;
      pendingPresses_.push_back(s->object());
      return true;
    }
  return false;
}

bool UiSystem::HoldJoystick(const std::string& name, Vec2 value) {
  // Walking the whole tree for a stick is dear: it is done once per name, and again only when
  // the stick found goes off or away.
  auto cached = sticks_.find(name);
  if (cached != sticks_.end())
    if (Joystick* j = cached->second.get();
        j && j->isActiveAndEnabled() && NameMatches(j->object(), name)) {
      j->Hold(value);
      return true;
    }
  ++stickSearches_;
  Joystick* found = nullptr;
  for (Joystick* j : world_.FindObjectsOfType<Joystick>(true))
    if (NameMatches(j->object(), name) && (!found || j->isActiveAndEnabled())) {
      found = j;
      if (j->isActiveAndEnabled()) break;
    }
  if (!found) return false;
  sticks_[name] = found;
  found->Hold(value);
  return true;
}

}  // namespace eng
