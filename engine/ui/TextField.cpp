/*
 * Edits a UTF-8 string at its end. Typing and Backspace build a new string and hand it to the text
 * setter, which cuts it to the limit, stores it and notifies if it changed. Focus is a flag here,
 * while UiSystem tracks which field receives the keys.
 */
#include "engine/ui/TextField.h"

#include "engine/core/DisplayText.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTheme.h"

namespace eng {

namespace {
// UTF-8 bytes after the first of a character have the form 10xxxxxx, so counting the other bytes
// counts code points.
bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

size_t Utf8Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += !Continuation(c);
  return n;
}

// Cuts at the lead byte of the first character too many, never inside one. For "aéb" and 2, the b
// at byte 3 is that character, so the first three bytes remain.
std::string Utf8Prefix(const std::string& s, size_t characters) {
  size_t seen = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (!Continuation(static_cast<unsigned char>(s[i])) && seen++ == characters)
      return s.substr(0, i);
  return s;
}

std::string TextField::Limit(std::string s) const {
  if (characterLimit > 0) s = Utf8Prefix(s, size_t(characterLimit));
  return s;
}

void TextField::text(std::string value) {
  value = Limit(std::move(value));
  if (value == text_) return;
  text_ = std::move(value);
  onValueChanged.Invoke(Value{text_});
}

void TextField::SetTextWithoutNotify(std::string value) { text_ = Limit(std::move(value)); }

void TextField::Focus() {
  if (IsInteractable()) focused_ = true;
}

void TextField::EndEdit() {
  if (!focused_) return;
  // Cleared before the event runs, so a handler that calls EndEdit again does not notify twice.
  focused_ = false;
  onEndEdit.Invoke(Value{text_});
}

void TextField::Type(const std::string& utf8) {
  // Control characters come as keys (Backspace, Return), never as typed text.
  std::string clean;
  // The cast matters: where char is signed, bytes from 0x80 up are negative and accented letters
  // would be dropped.
  for (char c : utf8)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;
  if (!clean.empty()) text(text_ + clean);
}

void TextField::Backspace() {
  size_t n = Utf8Length(text_);
  if (n > 0) text(Utf8Prefix(text_, n - 1));
}

void TextField::Awake() { text_ = Limit(text_); }

void TextField::OnDisable() {
  Selectable::OnDisable();
  EndEdit();
}

void TextField::OnPointerUp(const PointerEvent& e) {
  Selectable::OnPointerUp(e);
  // Goes through the system and not straight to Focus, so the field focused before ends its edit
  // first.
  if (e.inside) e.ui.SetFocus(this);
}

void TextField::Draw(Painter& painter, const UiNode& node) {
  const Rect& r = node.rect;
  Color tint = StateTint();
  UiTheme::DrawBox(painter, r, Multiply(boxColor, tint), node.frame.PixelsPerUnit());
  float px = UiTheme::TextPixels(fontSize, node.frame.PixelsPerUnit());
  float pad = r.h * 0.25f;
  float top = r.y + (r.h - px * 1.2f) / 2;
  bool empty = text_.empty();
  const std::string& shown = empty ? DisplayText(placeholder) : text_;
  painter.Text(shown, {r.x + pad, top + px * 0.1f}, px,
               Multiply(empty ? placeholderColor : textColor, tint), TextAlign::Left);
  if (focused_) {
    float x = r.x + pad + (empty ? 0 : painter.MeasureText(text_, px).x);
    painter.Line({x, top}, {x, top + px * 1.2f}, textColor, std::max(1.f, px / 12));
  }
}

}  // namespace eng
