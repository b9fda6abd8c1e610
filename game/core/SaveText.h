#pragma once
// The profile as one line of JSON: the exact text the game stores locally and in the cloud, and
// the rules for reading it back, older texts without some members included.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CloudVariables;

struct SaveText {
  // Texts past these limits are refused unread: no save comes near them, and the parser must
  // never be walked into a huge allocation or a deep recursion by a damaged copy.
  static constexpr std::size_t MaxBytes = 1024 * 1024;
  static constexpr int MaxDepth = 64;

  // Builds the text from the profile; reads only.
  static std::string Write(const CloudVariables& profile);

  // Applies the values found in `text` to the profile. A text that is not a readable JSON object
  // applies nothing and gives false.
  static bool Read(std::string_view text, CloudVariables& profile);

  // How a text measures up against what every save writes. A text can be readable (Read applies
  // it) and still not whole: an older text, a hand edit, or one damaged byte in a member's name
  // ("Coinr") reads that member as 0 without a word. Callers keep such a text aside before a save
  // replaces it, and never take one from the cloud over the local copy.
  struct Findings {
    bool readable = false;
    std::vector<std::string> missing;   // members the writer always writes, absent here
    std::vector<std::string> mistyped;  // present, but not of the type the writer writes
    std::vector<std::string> unknown;   // members the writer never writes
    bool Whole() const { return readable && missing.empty() && mistyped.empty(); }
    bool Exact() const { return Whole() && unknown.empty(); }
    // One line for the console: what is missing, mistyped or unknown.
    std::string Describe() const;
  };
  static Findings Inspect(std::string_view text);

  // A number in the save text's form: at most 15 significant digits, never an exponent, a full
  // stop as decimal mark whatever the locale. Non-finite values, which JSON cannot hold, give 0.
  static std::string FormatNumber(double value);
};
