/*
 * Turns message keys into texts of the current language and fills in their numbers. The Term
 * functions and the engine's text translator go through GameCatalogues, which first points the
 * localization at the current content folder. TermLabel uses the same path for a label on its own
 * object and repeats it when the language changes.
 */
#include "game/ui/Terms.h"

#include "engine/core/DisplayText.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/Label.h"
#include "platform/localization/Localization.h"

plat::Localization& GameCatalogues() {
  plat::Localization& l = plat::Localization::Instance();
  // The catalogues follow the content folder the game runs from. Every drawn text comes through
  // here, so the folder's path is made only when the content folder changes.
  static std::string root;
  const std::filesystem::path& now = eng::SceneLoader::Get().contentRoot();
  if (now.native() != root) {
    root = now.native();
    l.SetSourceFolder(now / "localization");
  }
  return l;
}

namespace {

void ReplaceAll(std::string& text, const std::string& mark, const std::string& value) {
  // The search resumes after the inserted value, so a value containing the mark is not replaced
  // again. The mark must not be empty, or the search would not advance properly.
  for (size_t at = text.find(mark); at != std::string::npos;
       at = text.find(mark, at + value.size()))
    text.replace(at, mark.size(), value);
}

}  // namespace

std::string Term(const std::string& key) { return GameCatalogues().Translate(key); }

std::string TermWithQuantity(const std::string& key, int quantity) {
  std::string text = Term(key);
  ReplaceAll(text, "_C_QUANTITY", std::to_string(quantity));
  return text;
}

std::string FormatText(std::string text, std::initializer_list<std::string> args) {
  // One pass, so an argument that itself holds "{1}" is never replaced again.
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      size_t close = text.find('}', i);
      // Accepts one or two characters between the braces, so "{0}" and "{10}" qualify while "{}"
      // and "{100}" are copied unchanged. This also keeps the number small enough for stoul.
      if (close != std::string::npos && close > i + 1 && close - i <= 3) {
        bool digits = true;
        for (size_t k = i + 1; k < close; ++k) digits = digits && text[k] >= '0' && text[k] <= '9';
        if (digits) {
          size_t n = std::stoul(text.substr(i + 1, close - i - 1));
          // An index without an argument stays as text: "{1} of {2}" with the arguments a and b
          // becomes "b of {2}".
          if (n < args.size()) {
            out += *(args.begin() + n);
            // The loop's own increment then steps past the closing brace.
            i = close;
            continue;
          }
        }
      }
    }
    out += text[i];
  }
  return out;
}

std::string TermFormat(const std::string& key, std::initializer_list<std::string> args) {
  return FormatText(Term(key), args);
}

void InstallTextTranslator() {
  eng::SetTextTranslator(
      [](const std::string& text) -> const std::string& { return GameCatalogues().Lookup(text); });
}

void TermLabel::Start() {
  // An empty term leaves the label's text alone and makes no connection.
  if (term.empty()) return;
  Apply();
  _languageChanged = plat::Localization::Instance().LanguageChanged.Connect(
      [this](const std::string&) { Apply(); });
}

void TermLabel::Apply() {
  if (auto* label = object()->GetComponent<eng::Label>()) label->SetText(Term(term));
}

void TermLabel::Register() {
  eng::Registry::Get().Type<TermLabel>("TermLabel").field("term", &TermLabel::term);
}
