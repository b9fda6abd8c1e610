#pragma once
#include <string>
#include <vector>

#include "engine/data/EventList.h"
#include "engine/ui/Selectable.h"

namespace eng {

// Shows the chosen option; a tap opens the list of options over everything else, a tap on
// an option chooses it and a tap anywhere else closes the list.
class Dropdown : public Selectable {
 public:
  std::vector<std::string> options;
  EventList onValueChanged;  // with the chosen index
  float fontSize = 24;       // reference pixels
  Color boxColor{1, 1, 1, 1};
  Color textColor{0.1f, 0.1f, 0.1f, 1};
  Color listColor{0.95f, 0.95f, 0.95f, 1};
  Color highlightColor{0.7f, 0.85f, 1, 1};

  int value() const { return value_; }
  void value(int index);  // clamped to the options; notifies on a change
  void SetValue(int index) { value(index); }
  void SetValueWithoutNotify(int index) { value_ = Constrain(index); }
  void ClearOptions();
  void AddOptions(const std::vector<std::string>& more);
  std::string captionText() const;

  bool expanded() const { return expanded_; }
  void Show();
  void Hide() { expanded_ = false; }

  // Option i of the open list: a row as tall as the dropdown, below it, or above it when the
  // window has no room below.
  Rect OptionRect(int i, const Rect& box, Vec2 screen) const;
  int OptionAt(Vec2 p, const Rect& box, Vec2 screen) const;  // -1 when on none
  void DrawList(Painter& painter, const UiNode& node);

  void Awake() override;
  void OnDisable() override;
  void OnPointerUp(const PointerEvent& e) override;
  void Draw(Painter& painter, const UiNode& node) override;

 private:
  friend void RegisterUi();
  int Constrain(int index) const;
  int value_ = 0;
  bool expanded_ = false;
};

}  // namespace eng
