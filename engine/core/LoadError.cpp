/*
 * Builds the printed form of load errors, joining only the location parts that are known.
 */
#include "engine/core/LoadError.h"

namespace eng {

std::string LoadLocation::Describe() const {
  std::string s = file.empty() ? "<data>" : file;
  if (!objectPath.empty()) s += ": " + objectPath;
  if (!component.empty()) s += ": " + component;
  // A field hangs on its component with a dot, as in "a.json: Hero: AudioSource.volume"; with no
  // component it follows ": " like the other parts.
  if (!field.empty()) s += (component.empty() ? ": " : ".") + field;
  return s;
}

std::string LoadError::Text() const {
  return where.empty() ? message : where.Describe() + ": " + message;
}

std::string Text(const LoadErrors& errors) {
  std::string out;
  for (const LoadError& e : errors) out += (out.empty() ? "" : "\n") + e.Text();
  return out;
}

std::vector<std::string> Lines(const LoadErrors& errors) {
  std::vector<std::string> out;
  out.reserve(errors.size());
  for (const LoadError& e : errors) out.push_back(e.Text());
  return out;
}

}  // namespace eng
