#pragma once
#include <string>

#include "engine/data/EventList.h"
#include "engine/ui/Selectable.h"

namespace eng {

// A line of typed text. A tap gives it the focus; while focused it takes the window's text
// input, Backspace removes the last character, and Return or a tap elsewhere ends the edit.
class TextField : public Selectable {
 public:
  std::string placeholder;  // shown, greyed, while the text is empty
  int characterLimit = 0;   // in characters (not bytes); 0 for none
  float fontSize = 24;      // reference pixels
  Color boxColor{1, 1, 1, 1};
  Color textColor{0.1f, 0.1f, 0.1f, 1};
  Color placeholderColor{0.5f, 0.5f, 0.5f, 1};
  EventList onValueChanged;  // with the text, on every change
  EventList onEndEdit;       // with the text, when the edit ends

  const std::string& text() const { return text_; }
  void text(std::string value);  // cut to the limit; notifies on a change
  void SetText(std::string value) { text(std::move(value)); }
  void SetTextWithoutNotify(std::string value);

  bool isFocused() const { return focused_; }
  void Focus();
  void EndEdit();  // runs onEndEdit when it had the focus
  void Type(const std::string& utf8);
  void Backspace();

  void Awake() override;
  void OnDisable() override;
  void OnPointerUp(const PointerEvent& e) override;
  void Draw(Painter& painter, const UiNode& node) override;

 private:
  friend void RegisterUi();
  std::string Limit(std::string s) const;
  std::string text_;
  bool focused_ = false;
};

// Counts and cuts UTF-8 text by characters.
size_t Utf8Length(const std::string& s);
std::string Utf8Prefix(const std::string& s, size_t characters);

}  // namespace eng
