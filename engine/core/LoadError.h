#pragma once
// A problem found while building a scene or template: where it sits and what is wrong. Loaders
// collect these as data; the printed form ("file: Object/Path: Component.field: message") is
// made once, by Text, where it is shown or reported.
#include <string>
#include <vector>

namespace eng {

// Where a value being read sits, so every message can name file, object, component, field.
// Empty parts are left out of the printed form.
struct LoadLocation {
  std::string file;
  std::string objectPath;
  std::string component;
  std::string field;
  std::string Describe() const;
  bool empty() const {
    return file.empty() && objectPath.empty() && component.empty() && field.empty();
  }
};

struct LoadError {
  LoadLocation where;
  std::string message;
  // "where: message", or the message alone when nothing is known of where.
  std::string Text() const;
};

using LoadErrors = std::vector<LoadError>;

// Every error's Text, one per line.
std::string Text(const LoadErrors& errors);
std::vector<std::string> Lines(const LoadErrors& errors);

}  // namespace eng
