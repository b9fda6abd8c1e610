/*
 * Parses gettext PO text into catalogues and serves texts from them: the current language first,
 * then the default one, then the key itself. The source folder is read on first use; changing the
 * folder or reloading clears the loaded mark. Two cached pointers, to the current and default
 * catalogues, serve the plain lookups, so code that changes the set of languages or the selection
 * must refresh them afterwards.
 */
#include "platform/localization/Localization.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/io/Prefs.h"

namespace plat {

namespace {

// Carriage returns go too, so files with CRLF line ends parse like those with plain newlines.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// A "..." literal with C escapes; false when it is not one.
bool Unquote(const std::string& s, std::string& out) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
  out.clear();
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    char c = s[i];
    if (c == '"') return false;  // an unescaped quote inside
    if (c != '\\') {
      out += c;
      continue;
    }
    // Here the backslash is the last character before the final quote, as in "ab\", so that quote
    // is escaped and the text is unterminated.
    if (i + 2 >= s.size()) return false;
    char e = s[++i];
    switch (e) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '"':
      case '\\':
        out += e;
        break;
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

// Reads line by line: a keyword line chooses the field, quoted lines after it continue that field,
// and flush stores the finished entry. On failure `out` may already hold the entries stored before
// the bad line.
bool PoCatalogue::Parse(const std::string& text, PoCatalogue& out, std::string& error) {
  out = {};
  enum class Part { None, Ctxt, Id, IdPlural, Str, StrOther };
  Part part = Part::None;
  std::string ctxt, id, str;
  bool haveId = false, haveStr = false;
  int lineNo = 0, entryLine = 0;

  // Runs at a blank line, at the start of a following entry and at the end of the text. With
  // neither msgid nor msgstr seen it succeeds without storing, so repeated blank lines are fine.
  auto flush = [&]() -> bool {
    if (!haveId && !haveStr) return true;
    if (!haveId || !haveStr) {
      error = "line " + std::to_string(entryLine) + ": an entry needs both msgid and msgstr";
      return false;
    }
    // The header is the entry with an empty msgid. Its lines split at the first colon, so "A: b:
    // c" stores "b: c" under "A".
    if (id.empty()) {
      // The header: "Name: value\n" lines.
      std::istringstream lines(str);
      std::string l;
      while (std::getline(lines, l))
        if (auto colon = l.find(':'); colon != std::string::npos)
          out.header[Trim(l.substr(0, colon))] = Trim(l.substr(colon + 1));
    } else if (!str.empty()) {
      // Untranslated entries are left out, so a lookup falls through to the default language
      // instead of returning an empty text.
      out.entries[id] = str;
    }
    ctxt.clear();
    id.clear();
    str.clear();
    haveId = haveStr = false;
    part = Part::None;
    return true;
  };

  std::istringstream in(text);
  std::string raw;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = Trim(raw);
    if (line.empty()) {
      if (!flush()) return false;
      continue;
    }
    // A comment does not end the entry around it; obsolete entries marked "#~" are skipped the
    // same way.
    if (line[0] == '#') continue;
    std::string value;
    // Gives 1 on success, 0 when the keyword does not match and -1 with `error` set when the
    // quoted text is malformed. The branches below test the prefix first, so they check only for
    // -1.
    auto take = [&](const std::string& keyword, Part p) -> int {
      if (line.rfind(keyword, 0) != 0) return 0;
      std::string rest = Trim(line.substr(keyword.size()));
      if (!Unquote(rest, value)) {
        error = "line " + std::to_string(lineNo) + ": expected a quoted text after " + keyword;
        return -1;
      }
      part = p;
      return 1;
    };
    int r = 0;
    if (line[0] == '"') {
      if (!Unquote(line, value)) {
        error = "line " + std::to_string(lineNo) + ": malformed quoted text";
        return false;
      }
      // Continuation lines are joined without a separator: msgid "" followed by "Hello " and
      // "world" gives "Hello world". Plural texts are checked for correct quoting but not kept.
      switch (part) {
        case Part::Ctxt:
          ctxt += value;
          break;
        case Part::Id:
          id += value;
          break;
        case Part::Str:
          str += value;
          break;
        case Part::IdPlural:
        case Part::StrOther:
          break;
        case Part::None:
          error = "line " + std::to_string(lineNo) + ": text outside an entry";
          return false;
      }
      continue;
    }
    // Longer keywords must be tested before their prefixes: msgid_plural before msgid, and both
    // msgstr[ forms before msgstr.
    if (line.rfind("msgctxt", 0) == 0) {
      // A msgstr already seen means the previous entry is complete, even with no blank line in
      // between.
      if (haveStr && !flush()) return false;
      if ((r = take("msgctxt", Part::Ctxt)) < 0) return false;
      ctxt = value;
      entryLine = lineNo;
    } else if (line.rfind("msgid_plural", 0) == 0) {
      if ((r = take("msgid_plural", Part::IdPlural)) < 0) return false;
    } else if (line.rfind("msgid", 0) == 0) {
      if (haveStr && !flush()) return false;
      if ((r = take("msgid", Part::Id)) < 0) return false;
      if (!haveId && ctxt.empty()) entryLine = lineNo;
      id = value;
      haveId = true;
    } else if (line.rfind("msgstr[0]", 0) == 0) {
      if ((r = take("msgstr[0]", Part::Str)) < 0) return false;
      str = value;
      haveStr = true;
    } else if (line.rfind("msgstr[", 0) == 0) {
      auto close = line.find(']');
      if (close == std::string::npos) {
        error = "line " + std::to_string(lineNo) + ": malformed msgstr[n]";
        return false;
      }
      std::string keyword = line.substr(0, close + 1);
      if ((r = take(keyword, Part::StrOther)) < 0) return false;
    } else if (line.rfind("msgstr", 0) == 0) {
      if ((r = take("msgstr", Part::Str)) < 0) return false;
      str = value;
      haveStr = true;
    } else {
      error = "line " + std::to_string(lineNo) + ": unknown keyword";
      return false;
    }
  }
  // Stores the last entry, which need not be followed by a blank line.
  return flush();
}

// This name is the catalogue's key among the languages and the value saved as the player's choice.
// Empty when neither header gives one.
std::string PoCatalogue::Name() const {
  if (auto it = header.find("X-Language-Name"); it != header.end() && !it->second.empty())
    return it->second;
  if (auto it = header.find("Language"); it != header.end()) return it->second;
  return "";
}

Localization& Localization::Instance() {
  static Localization localization;
  return localization;
}

// Only marks the catalogues as stale; the next call that needs them loads the new folder. Setting
// the same folder again does not reread it.
void Localization::SetSourceFolder(std::filesystem::path folder) {
  if (folder == _folder) return;
  _folder = std::move(folder);
  _loaded = false;
}

void Localization::Reload() {
  _loaded = false;
  EnsureLoaded();
}

void Localization::EnsureLoaded() {
  if (_loaded) return;
  _loaded = true;
  // Catalogues added in memory stay; files replace catalogues of the same language.
  std::error_code ec;
  if (!_folder.empty() && std::filesystem::is_directory(_folder, ec)) {
    std::vector<std::filesystem::path> files;
    for (auto& entry : std::filesystem::directory_iterator(_folder, ec))
      if (entry.path().extension() == ".po") files.push_back(entry.path());
    // Directory order is unspecified; sorting makes the result repeatable when two files name the
    // same language: the later file name wins.
    std::sort(files.begin(), files.end());
    for (auto& file : files) {
      std::ifstream in(file, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      PoCatalogue catalogue;
      std::string error;
      // A bad file is skipped with a warning and the rest still load. An empty `error` means the
      // file itself could not be read, since a failed parse fills it in.
      if (!in || !PoCatalogue::Parse(text.str(), catalogue, error)) {
        eng::Console::Warn("localization: " + file.filename().string() + ": " +
                           (error.empty() ? "cannot be read" : error));
        continue;
      }
      if (catalogue.Name().empty()) {
        eng::Console::Warn("localization: " + file.filename().string() +
                           ": no X-Language-Name or Language header");
        continue;
      }
      _languages[catalogue.Name()] = std::move(catalogue);
    }
  }
  // A selection that still exists survives a reload. Otherwise the saved preference is tried, then
  // the default, which is taken even when no catalogue has that name.
  if (_current.empty() || !_languages.count(_current)) {
    std::string stored = eng::Prefs::GetString(CurrentLanguageKey);
    _current = _languages.count(stored) ? stored : DefaultLanguage;
  }
  Point();
}

// Either pointer may be null when its language is absent, which the lookup allows for.
void Localization::Point() {
  auto current = _languages.find(_current);
  _currentCatalogue = current == _languages.end() ? nullptr : &current->second;
  auto english = _languages.find(DefaultLanguage);
  _englishCatalogue = english == _languages.end() ? nullptr : &english->second;
}

int Localization::SourceCount() {
  EnsureLoaded();
  return static_cast<int>(_languages.size());
}

std::string Localization::CurrentLanguage() {
  EnsureLoaded();
  return _current;
}

// Choosing the current language again saves the preference but raises no event. The pointers are
// refreshed before the event, so listeners already get texts in the new language.
bool Localization::CurrentLanguage(const std::string& name) {
  EnsureLoaded();
  if (!_languages.count(name)) return false;
  bool changed = name != _current;
  _current = name;
  Point();
  eng::Prefs::SetString(CurrentLanguageKey, name);
  if (changed) LanguageChanged.Invoke(_current);
  return true;
}

bool Localization::HasLanguage(const std::string& name) {
  EnsureLoaded();
  return _languages.count(name) > 0;
}

std::vector<std::string> Localization::EnabledLanguages() {
  EnsureLoaded();
  std::vector<std::string> names;
  for (auto& [name, catalogue] : _languages) names.push_back(name);
  return names;
}

void Localization::AddCatalogue(PoCatalogue catalogue) {
  EnsureLoaded();
  std::string name = catalogue.Name();
  _languages[name] = std::move(catalogue);
  Point();
}

// When nothing is found the result refers to the argument itself, so a caller passing a temporary
// must copy the result before that temporary ends.
const std::string& Localization::Lookup(const std::string& text) {
  EnsureLoaded();
  for (const PoCatalogue* c : {_currentCatalogue, _englishCatalogue}) {
    if (!c) continue;
    if (auto it = c->entries.find(text); it != c->entries.end()) return it->second;
  }
  return text;
}

// Searches one language with no fallback and does not trigger loading, so callers need the
// catalogues loaded beforehand.
std::optional<std::string> Localization::Find(const std::string& language,
                                              const std::string& term) const {
  auto lang = _languages.find(language);
  if (lang == _languages.end()) return std::nullopt;
  auto it = lang->second.entries.find(term);
  if (it == lang->second.entries.end()) return std::nullopt;
  return it->second;
}

std::string Localization::Translate(const std::string& term) {
  EnsureLoaded();
  if (auto text = Find(_current, term)) return *text;
  if (auto text = Find(DefaultLanguage, term)) return *text;
  // The insert succeeds only the first time a term is missing, so a text requested every frame
  // warns once.
  if (_reportedMissing.insert(term).second)
    eng::Console::Warn("localization: no text for the term \"" + term + "\"");
  return term;
}

}  // namespace plat
