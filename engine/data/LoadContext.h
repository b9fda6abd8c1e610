#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/LoadError.h"

namespace eng {

class Object;
class Component;

// One id scope per file or template copy: "#id" references resolve inside it.
struct IdScope {
  std::map<std::string, Object*> ids;
  std::vector<Object*> roots;      // the file's top-level objects
  std::shared_ptr<IdScope> outer;  // the file that included the template
};

class LoadContext {
 public:
  std::filesystem::path contentRoot;
  LoadLocation where;
  std::shared_ptr<IdScope> scope;
  LoadErrors errors;
  std::vector<std::string> templateStack;  // to refuse a template that includes itself
  std::size_t objectsBuilt = 0;            // against SceneLoader::kMaxObjects
  // The layer names objects may name, in layer-number order: those of the world the objects are
  // built for.
  std::vector<std::string> layers;
  int LayerIndex(const std::string& name) const;  // -1 when unknown

  void Error(const std::string& message) { errors.push_back({where, message}); }
  bool ok() const { return errors.empty(); }

  // References are resolved once every object of the file exists.
  void Later(std::function<void(LoadContext&)> fn);
  void RunFixups();

  // "#id", "#id/Child/Path", "/" (scope root) or "." (the object being read).
  Object* ResolveObject(const std::string& ref);
  Object* current = nullptr;  // the object whose fields are being read

  // An asset path relative to the content folder; reports a missing file.
  std::filesystem::path ResolveAsset(const std::string& path);

 private:
  struct Fixup {
    LoadLocation where;
    std::shared_ptr<IdScope> scope;
    std::function<void(LoadContext&)> fn;
    Object* current = nullptr;
  };
  std::vector<Fixup> fixups_;
};

std::string JsonTypeName(const nlohmann::json& j);

}  // namespace eng
