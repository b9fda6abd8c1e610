#pragma once
// The text a control shows for the text it was given: the game sets a translator once, and
// labels, dropdowns, text-field placeholders and world texts ask it each time they draw, so a
// change of language shows from the next frame without touching any object.
//
// Rules:
// - Without a translator (tools, most tests) every text shows as given.
// - The translator answers with the given text itself when it has nothing for it (numbers,
//   names, texts already translated by the code that set them).
// - The answer is a reference that stays valid until the next change of translator or of the
//   texts behind it; callers use it at once and keep no copy of the reference.
// - Only what is drawn goes through it: a control's own text field keeps what it was given,
//   so reports and tests read the text as the scene or the code set it.
#include <functional>
#include <string>

namespace eng {

using TextTranslator = std::function<const std::string&(const std::string&)>;

void SetTextTranslator(TextTranslator translator);
const std::string& DisplayText(const std::string& text);

}  // namespace eng
