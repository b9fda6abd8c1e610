#pragma once
// Builds objects from JSON scene and template files through the registry.
//
// Scene file:    {"name": "S1L1", "objects": [ OBJECT, ... ]}
// Template file: OBJECT   (content/templates/<name>.json)
// OBJECT:        {"id", "name", "tag", "layer", "active", "position", "rotation", "scale",
//                 "dontDestroyOnLoad", "components": [{"type": "T", "enabled": b, field: value}],
//                 "children": [OBJECT...]}
//             or {"template": "vehicles/truck", "id", "name", ..., "children": [...],
//                 "overrides": [{"path": "Child/Path", "active": b, "component": "T", "fields":
//                 {...}}]}
//                 (an override entry may also set the part's "name", "tag", "position",
//                 "rotation" and "scale", so a level can tag one part of a copied vehicle)
// References: "#id" (an object of the same file or template copy), "#id/Child/Path",
// "/Root/Child" (a path from the file's top level) and "." (the object itself).
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/LoadContext.h"

namespace eng {

class SceneLoader {
 public:
  // Limits of one scene or template file, each refused with a message naming the file: no file
  // may hang, exhaust or crash the loader (or `check`, which loads the same way).
  static constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;
  static constexpr int kMaxNesting = 256;            // brackets deep
  static constexpr std::size_t kMaxObjects = 20000;  // per file, template copies included

  static SceneLoader& Get();
  void SetContentRoot(std::filesystem::path root);
  const std::filesystem::path& contentRoot() const { return root_; }

  // Objects are built outside the world; nothing has been called on them yet.
  // Each adds the problems it finds to `errors`. `layers` are the layer names the objects may
  // name, those of the world they are built for; none given, the current world's (none at all
  // without a world).
  using Layers = std::vector<std::string>;
  bool BuildFile(const std::filesystem::path& file, std::vector<std::unique_ptr<Object>>& roots,
                 LoadErrors& errors, const Layers* layers = nullptr);
  bool BuildText(const std::string& text, const std::string& label,
                 std::vector<std::unique_ptr<Object>>& roots, LoadErrors& errors,
                 const Layers* layers = nullptr);
  bool BuildDocument(const nlohmann::json& doc, const std::string& label,
                     std::vector<std::unique_ptr<Object>>& roots, LoadErrors& errors,
                     const Layers* layers = nullptr);
  std::unique_ptr<Object> BuildTemplate(const std::string& name, LoadErrors& errors,
                                        const Layers* layers = nullptr);

  // A template copy in the world under parent; its components are created at once.
  // Returns null (and writes the problems to the console) on bad data.
  Object* Instantiate(const std::string& templateName, Object* parent = nullptr);

  // Every problem of one file (scene or template), without touching the world.
  std::vector<std::string> Check(const std::filesystem::path& file);
  // Checks that need the whole built file (one component's field against another's), run by
  // Check on a file that built; each adds its problems, prefixed with the file's name.
  using WholeFileCheck = std::function<void(const std::vector<std::unique_ptr<Object>>& roots,
                                            std::vector<std::string>& problems)>;
  void AddWholeFileCheck(WholeFileCheck check) { wholeFileChecks_.push_back(std::move(check)); }

  // For World::SetSceneBuilder: scene files are read from the content folder and built with
  // `world`'s layers. The world must outlive the builder.
  SceneBuilder Builder(const World& world);
  // The build list, content/settings/build.json.
  bool LoadBuildList(World& world, std::string& error);

  void ClearCache() { templates_.clear(); }

 private:
  bool ParseFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error);
  LoadContext NewContext(std::string file, const Layers* layers) const;
  bool BuildJson(const nlohmann::json& doc, LoadContext& ctx,
                 std::vector<std::unique_ptr<Object>>& roots);
  std::unique_ptr<Object> BuildObject(const nlohmann::json& j, LoadContext& ctx, Object* parent);
  std::unique_ptr<Object> BuildFromTemplate(const nlohmann::json& j, LoadContext& ctx,
                                            Object* parent);
  // The steps of a template copy: which template (refusing one that includes itself), its objects
  // in a scope of their own, the including file's keys for the copy, then its overrides.
  const nlohmann::json* CopyableTemplate(const nlohmann::json& j, LoadContext& ctx,
                                         std::string& name);
  std::unique_ptr<Object> BuildTemplateObject(const std::string& name, const nlohmann::json& tj,
                                              LoadContext& ctx, Object* parent);
  void ApplyInstanceKeys(const nlohmann::json& j, Object& copy, LoadContext& ctx);
  void ApplyOverrides(const nlohmann::json& overrides, Object& copy, LoadContext& ctx);
  void ApplyOverride(const nlohmann::json& entry, Object& target, LoadContext& ctx);
  void ApplyObjectKeys(const nlohmann::json& j, Object& o, LoadContext& ctx, bool allowStructure);
  void BuildComponent(const nlohmann::json& j, Object& o, LoadContext& ctx);
  void ApplyFields(const nlohmann::json& fields, Component& c, LoadContext& ctx);
  // Each component type's whole-component rule, over a built subtree.
  void CheckRules(Object& root, LoadContext& ctx);
  const nlohmann::json* TemplateJson(const std::string& name, LoadContext& ctx);
  std::string RelativeName(const std::filesystem::path& file) const;

  std::filesystem::path root_;
  std::map<std::string, nlohmann::json> templates_;
  std::vector<WholeFileCheck> wholeFileChecks_;
};

// JSON text parse with a message that gives line and column.
bool ParseJsonText(const std::string& text, nlohmann::json& out, std::string& error);

}  // namespace eng
