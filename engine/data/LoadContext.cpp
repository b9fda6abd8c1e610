/*
 * Carries the state of a load and turns reference text into objects. Later stores a piece of work
 * with the location, scope and current object of that moment. RunFixups puts these back around
 * each piece, so errors name the right place, and "#id" or "." resolve as they would have where
 * they were written.
 */
#include "engine/data/LoadContext.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace eng {

std::string JsonTypeName(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return j.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::string:
      return "the string \"" + j.get<std::string>() + "\"";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      return "the number " + j.dump();
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::object:
      return "an object";
    default:
      return "something else";
  }
}

int LoadContext::LayerIndex(const std::string& name) const {
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (layers[i] == name) return static_cast<int>(i);
  return -1;
}

void LoadContext::RunFixups() {
  // Fixups may queue more (a template's references inside an override); run until done.
  for (size_t i = 0; i < fixups_.size(); ++i) {
    // A copy, since the call may append to fixups_ and so move its elements.
    Fixup f = fixups_[i];
    LoadLocation saved = where;
    auto savedScope = scope;
    Object* savedCurrent = current;
    where = f.where;
    scope = f.scope;
    current = f.current;
    f.fn(*this);
    where = saved;
    scope = savedScope;
    current = savedCurrent;
  }
  fixups_.clear();
}

void LoadContext::Later(std::function<void(LoadContext&)> fn) {
  fixups_.push_back({where, scope, std::move(fn), current});
}

Object* LoadContext::ResolveObject(const std::string& ref) {
  if (ref == ".") return current;
  if (ref.empty()) return nullptr;
  if (ref[0] == '#') {
    std::string id = ref.substr(1);
    std::string rest;
    if (auto slash = id.find('/'); slash != std::string::npos) {
      rest = id.substr(slash + 1);
      id = id.substr(0, slash);
    }
    // The innermost scope wins, and a hit ends the search even when the child path under it is not
    // found. For "#car/Body/Wheel", `id` is "car" and `rest` is "Body/Wheel".
    for (IdScope* s = scope.get(); s; s = s->outer.get()) {
      auto it = s->ids.find(id);
      if (it != s->ids.end()) return rest.empty() ? it->second : it->second->FindChild(rest);
    }
    return nullptr;
  }
  if (ref[0] == '/') {
    // A path from the root of this file's tree (or of the world, for a copy made at run time).
    std::string path = ref.substr(1);
    if (!scope || path.empty()) return nullptr;
    std::string first = path.substr(0, path.find('/'));
    // "/Car/Body" gives `first` "Car"; skipping its 3 letters and the slash leaves "Body" for
    // FindChild. Of roots with equal names the first is taken.
    for (Object* root : scope->roots)
      if (root->name == first)
        return first.size() == path.size() ? root : root->FindChild(path.substr(first.size() + 1));
    return nullptr;
  }
  return nullptr;
}

std::filesystem::path LoadContext::ResolveAsset(const std::string& path) {
  // An absolute `path` would replace contentRoot in this join, so it has to be refused beforehand,
  // as FieldCodec<AssetRef>::Read does.
  return contentRoot / path;
}

}  // namespace eng
