#pragma once
// The interface texts by term key ("Home/Season" -> "Season"), one gettext catalogue (.po) per
// language in a folder. The term key is the msgid; the language's name ("English", as the
// settings and flags name it) comes from the catalogue's "X-Language-Name" header, or else its
// "Language" code.
//
// Rules:
// - Catalogues are read on first use (or Reload); a file that cannot be read or parsed is left
//   out with one console warning naming the file and line, and the others still load.
// - A term missing from the current language falls back to English, then to the key itself,
//   which is logged once per key. An empty msgstr counts as missing (gettext's "untranslated").
// - The current language is stored in the preference store ("CurrentLanguage"), so a choice
//   survives restarts; a stored name that no catalogue has falls back to English.
// - Two kinds of msgid share the catalogues: term keys ("Home/Season", looked up by name) and
//   texts as the scenes and code write them in English ("Resume"), which the English catalogue
//   maps to themselves. Lookup serves the second kind for every drawn text: it never logs,
//   and answers the text itself when no catalogue has it (numbers, names, finished texts).
// - LanguageChanged tells code that built texts itself (with numbers inside) to build them
//   again; plain texts follow by themselves from the next frame.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace plat {

// One catalogue's entries, msgid -> msgstr, and its header fields.
struct PoCatalogue {
  std::map<std::string, std::string> entries;
  std::map<std::string, std::string> header;
  // Parses gettext text: msgctxt/msgid/msgstr with continued "..." lines and C escapes; plural
  // forms keep msgstr[0]. Returns false with "line N: why" on a malformed text.
  static bool Parse(const std::string& text, PoCatalogue& out, std::string& error);
  std::string Name() const;
};

class Localization {
 public:
  static constexpr const char* DefaultLanguage = "English";
  static constexpr const char* CurrentLanguageKey = "CurrentLanguage";

  static Localization& Instance();

  // Where the catalogues live; they are (re)read on next use.
  void SetSourceFolder(std::filesystem::path folder);
  const std::filesystem::path& SourceFolder() const { return _folder; }
  void Reload();
  int SourceCount();

  std::string CurrentLanguage();
  // False (and nothing changes) for a language no catalogue has.
  bool CurrentLanguage(const std::string& name);
  bool HasLanguage(const std::string& name);
  std::vector<std::string> EnabledLanguages();

  // The text of a term in the current language; the key itself when no catalogue has it.
  std::string Translate(const std::string& term);
  // The current language's text for a drawn text, else English's, else the text itself.
  const std::string& Lookup(const std::string& text);
  // Tells its listeners after every change of the current language (by CurrentLanguage(name)).
  eng::Event<const std::string&> LanguageChanged;
  // Adds or replaces a catalogue in memory (tests, tools).
  void AddCatalogue(PoCatalogue catalogue);

 private:
  void EnsureLoaded();
  std::optional<std::string> Find(const std::string& language, const std::string& term) const;

  std::filesystem::path _folder;
  bool _loaded = false;
  std::map<std::string, PoCatalogue> _languages;  // by language name
  std::string _current;
  // The current language's and English's catalogues, kept for Lookup (null when absent).
  const PoCatalogue* _currentCatalogue = nullptr;
  const PoCatalogue* _englishCatalogue = nullptr;
  void Point();
  std::set<std::string> _reportedMissing;
};

}  // namespace plat
