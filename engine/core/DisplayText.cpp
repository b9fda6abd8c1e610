/*
 * Sends text through one program-wide translator, or returns the caller's own reference when none
 * is set or the text is empty.
 */
#include "engine/core/DisplayText.h"

namespace eng {

namespace {
TextTranslator& Translator() {
  static TextTranslator translator;
  return translator;
}
}  // namespace

void SetTextTranslator(TextTranslator translator) { Translator() = std::move(translator); }

const std::string& DisplayText(const std::string& text) {
  const TextTranslator& t = Translator();
  if (!t || text.empty()) return text;
  return t(text);
}

}  // namespace eng
