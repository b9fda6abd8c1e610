#pragma once
// Runs the interface of one world: lays out its canvases, hands touches, typed text, keys and
// pad sticks to the controls once per frame, and draws the canvases.
//
// Keyboard and pad way through the menus: the arrow keys or the d-pad ("Pad Up" ...) move a
// focus among the controls a touch could reach now (a panel on top hides what lies under it),
// to the nearest one in that direction; the first such key focuses the control nearest the
// middle of the window. Enter or the pad's A ("Pad A") presses the focused control as a tap at
// its centre would; on a slider, left and right move its value by a tenth. The focus is drawn
// as an outline until the next touch. While a joystick can be touched (a level in play) the keys
// belong to it and move no focus. A text field being typed in keeps the keys, except up and
// down, which leave it; Return ends the typing. Escape and the pad's B or Back are the back key.
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Selectable.h"

namespace eng {

class Canvas;
class Dropdown;
class Joystick;
class TextField;

class UiSystem : public System {
 public:
  explicit UiSystem(World& world);
  static UiSystem* Current();  // of the current world, if any

  // Once per frame; later calls in the same frame do nothing. The world calls it after
  // Update, so sticks read in Update see the input of the frame before.
  void ProcessInput();
  void BeforeUpdate() override { ProcessInput(); }  // input reaches this frame's Update
  void AfterLateUpdate() override;
  void BeforeSceneUnload() override;

  // Every live canvas at the current window size, in draw order.
  void Draw(Painter& painter);
  static void DrawCurrent(Painter& painter);

  // Layout and hit testing at the current window size.
  const std::vector<UiNode>& Layout();
  const UiNode* NodeOf(const Object* o);
  // The topmost raycast target under p, in draw order.
  Object* HitTest(Vec2 p);
  // The live control that a press at p goes to (it may not be interactable): the first one at
  // or above the hit target. Null when nothing is hit or the target belongs to no control.
  Selectable* ControlAt(Vec2 p);

  // Touches that began this frame on no interface graphic (not on a control, not on a panel
  // that catches presses, with no list open): the world may take them.
  struct FreePress {
    int id = 0;
    Vec2 position;  // window pixels
  };
  const std::vector<FreePress>& FreePresses() const { return freePresses_; }

  // A touch another layer took (an overlay drawn over the interface): no control sees it from
  // now to its end, and one it already landed on lets go without a click.
  void IgnorePress(uint64_t press);

  void SetFocus(TextField* field);
  TextField* focus() const;

  // The control the keyboard or pad has focused (none until a navigation key was pressed).
  Selectable* navigationFocus() const { return navFocus_.get(); }
  // The controls a tap could reach now, in draw order (what navigation moves among).
  std::vector<Selectable*> ReachableControls();

  // Script hooks. A press is a touch down and up at the control's centre with the next input
  // pass; false when no live control has the name (an object name or path).
  bool PressControl(const std::string& name);
  bool HoldJoystick(const std::string& name, Vec2 value);
  // Times HoldJoystick had to search the scene for a stick (a name it had not resolved yet, or
  // whose stick went off or away).
  long stickSearches() const { return stickSearches_; }

  static constexpr int kScriptPointer = 1 << 30;  // a touch id no device uses

 private:
  struct Pointer {
    Handle<Selectable> target;
    Vec2 last;
    int row = -1;  // the option of an open dropdown the press began on
    uint64_t press = 0;
  };
  void BuildLayout();
  static bool SinksWhenPressed(const Object& o);
  Object* Hit(Vec2 p);  // on the layout as it stands
  Selectable* ControlUnder(Vec2 p);
  void Down(int id, Vec2 p);
  void Move(int id, Vec2 p);
  void Up(int id, Vec2 p);
  PointerEvent EventFor(Selectable* s, int id, Vec2 p);
  Dropdown* OpenDropdown();
  void UpdateText();
  void Navigate();
  Selectable* Nearest(Vec2 from, Vec2 direction, const std::vector<Selectable*>& among);

  World& world_;
  std::vector<UiNode> nodes_;
  // Where each laid-out object's node is, sorted by object for lookups.
  std::vector<std::pair<const Object*, size_t>> index_;
  std::vector<Canvas*> canvases_;
  const UiNode* Indexed(const Object* o) const;
  bool layoutStale_ = true;
  UiNode scratch_;  // the node of a control outside any drawn canvas
  std::map<int, Pointer> pointers_;
  std::set<uint64_t> released_;  // touches already ended here, while Input still lists them
  std::vector<Handle<Object>> pendingPresses_;
  std::vector<FreePress> freePresses_;
  Handle<TextField> focus_;
  // Named controls of script presses and holds, resolved once by name.
  std::unordered_map<std::string, Handle<Selectable>> pressed_;
  std::unordered_map<std::string, Handle<Joystick>> sticks_;
  long stickSearches_ = 0;
  Handle<Selectable> navFocus_;
  bool showFocus_ = false;
  bool editEndedByKey_ = false;
  int64_t processedFrame_ = -1;
};

}  // namespace eng
