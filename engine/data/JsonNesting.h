#pragma once
// How deep the brackets of a JSON text go, counted outside strings, without parsing it.
// Texts from outside (scenes, saves) are measured before the parser, which recurses once per
// level, walks into them: a text nested past the limit is refused instead of exhausting the stack.

#include <string_view>

namespace eng {

// True when no '{' or '[' outside a string opens more than `limit` levels deep.
inline bool JsonNestingWithin(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > limit) return false;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return true;
}

}  // namespace eng
