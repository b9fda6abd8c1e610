/*
 * Turns JSON text into trees of objects with their components, for whole scenes, single templates
 * and a check that only reports problems. Text is parsed, objects are built recursively,
 * references between them are resolved, and then component rules run. One LoadContext travels
 * through all of it, carrying the current error location, the id scope, the stack of open
 * templates and the errors found. Building goes on after most errors so that one run can report
 * many, but a single error discards the whole result. Parsed templates stay cached by name until
 * the content root is set again.
 */
#include "engine/data/SceneLoader.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/data/JsonNesting.h"
#include "engine/data/Registry.h"

namespace eng {

using nlohmann::json;

namespace {

// Every key an object description may have: in a scene or template object, and (a few) in a
// template copy's override entry, beside its "path", "component" and "fields".
enum KeyUse : unsigned { InObject = 1, InOverride = 2 };
struct ObjectKey {
  const char* name;
  unsigned use;
};
// The use bits decide where a key is accepted. "layer" has only InObject, so it is an unknown key
// in an override entry, yet it may stand beside "template", because those keys pass through
// ApplyObjectKeys.
constexpr ObjectKey kObjectKeys[] = {{"id", InObject},
                                     {"name", InObject | InOverride},
                                     {"tag", InObject | InOverride},
                                     {"layer", InObject},
                                     {"active", InObject | InOverride},
                                     {"position", InObject | InOverride},
                                     {"rotation", InObject | InOverride},
                                     {"scale", InObject | InOverride},
                                     {"components", InObject},
                                     {"children", InObject},
                                     {"dontDestroyOnLoad", InObject},
                                     {"template", InObject},
                                     {"overrides", InObject},
                                     {"description", InObject}};

// Pass one KeyUse bit. "tag" holds 1 | 2 = 3, so it matches either use, while "id" holds 1 and
// gives 1 & 2 = 0 for InOverride.
bool HasKeyUse(const std::string& k, unsigned use) {
  for (const ObjectKey& key : kObjectKeys)
    if ((key.use & use) && k == key.name) return true;
  return false;
}
bool IsObjectKey(const std::string& k) { return HasKeyUse(k, InObject); }

// Restores the error location when a step that moved it (into a template's file, an override's
// object or component) is done, however it ends.
class LocationGuard {
 public:
  explicit LocationGuard(LoadContext& ctx) : ctx_(ctx), saved_(ctx.where) {}
  ~LocationGuard() { ctx_.where = saved_; }
  LocationGuard(const LocationGuard&) = delete;
  LocationGuard& operator=(const LocationGuard&) = delete;

 private:
  LoadContext& ctx_;
  // A full copy, since the steps being guarded overwrite ctx.where in place.
  LoadLocation saved_;
};

// On failure ok is false and why holds the reason. An empty file is not a failure here; it is the
// parser that rejects the empty text.
std::string ReadText(const std::filesystem::path& p, bool& ok, std::string& why) {
  std::error_code ec;
  // A FIFO would block the loader, a device never end: only plain files are read.
  auto status = std::filesystem::status(p, ec);
  // A missing file is let through on purpose: opening it below fails and gives the plainer "cannot
  // read the file".
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    ok = false;
    why = "not a regular file";
    return {};
  }
  // Checked before any content is read, so an oversized file never fills memory. A file of exactly
  // kMaxFileBytes passes, and if the size cannot be found the open below decides.
  if (auto size = std::filesystem::file_size(p, ec); !ec && size > SceneLoader::kMaxFileBytes) {
    ok = false;
    why = "larger than " + std::to_string(SceneLoader::kMaxFileBytes / (1024 * 1024)) + " MiB";
    return {};
  }
  std::ifstream in(p, std::ios::binary);
  ok = bool(in);
  if (!ok) why = "cannot read the file";
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

// Writes out only on success and error only on failure, so a caller's document is left as it was
// when parsing fails.
bool ParseJsonText(const std::string& text, json& out, std::string& error) {
  // Runs on the raw text before parsing. BuildObject calls itself for nested children, so this
  // limit also bounds how deep one file can drive that recursion.
  if (!JsonNestingWithin(text, SceneLoader::kMaxNesting)) {
    error = "nested deeper than " + std::to_string(SceneLoader::kMaxNesting) + " levels";
    return false;
  }
  // parse_error derives from json::exception, so its handler has to come first or the line and
  // column would be lost.
  try {
    out = json::parse(text);
    return true;
  } catch (const json::parse_error& e) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    // Drops the library's bracketed exception id in front of the readable part.
    std::string what = e.what();
    if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
    // The message quotes the bytes read last, which may be invalid UTF-8.
    for (char& c : what)
      if (static_cast<unsigned char>(c) >= 0x80 || (c < 0x20 && c != '\n')) c = '?';
    error = "broken JSON at line " + std::to_string(line) + ", column " + std::to_string(col) +
            ": " + what;
    return false;
  } catch (const json::exception& e) {
    // Well-formed but unreadable, e.g. a number too large for any field.
    error = std::string("unreadable JSON: ") + e.what();
    return false;
  }
}

SceneLoader& SceneLoader::Get() {
  static SceneLoader loader;
  return loader;
}

// The cache is keyed by template name alone, and the same name means another file under another
// root, so old entries must go.
void SceneLoader::SetContentRoot(std::filesystem::path root) {
  root_ = std::move(root);
  templates_.clear();
}

// With root /game/content, /game/content/scenes/a.json becomes "content/scenes/a.json". The prefix
// is fixed, whatever the root directory is called. A file outside the root keeps the path it was
// given.
std::string SceneLoader::RelativeName(const std::filesystem::path& file) const {
  std::error_code ec;
  auto rel = std::filesystem::relative(file, root_, ec);
  if (!ec && !rel.empty() && rel.native().rfind("..", 0) != 0) return "content/" + rel.string();
  return file.string();
}

bool SceneLoader::ParseFile(const std::filesystem::path& file, json& out, std::string& error) {
  bool ok = false;
  std::string why;
  std::string text = ReadText(file, ok, why);
  if (!ok) {
    error = why;
    return false;
  }
  return ParseJsonText(text, out, error);
}

// Layers passed in win over those of the current world; with neither, the context keeps its
// default ones. Layer names in the data are looked up in whichever was chosen.
LoadContext SceneLoader::NewContext(std::string file, const Layers* layers) const {
  LoadContext ctx;
  ctx.contentRoot = root_;
  ctx.where.file = std::move(file);
  if (layers)
    ctx.layers = *layers;
  else if (World::HasCurrent())
    ctx.layers = World::Current().layers();
  return ctx;
}

bool SceneLoader::BuildFile(const std::filesystem::path& file,
                            std::vector<std::unique_ptr<Object>>& roots, LoadErrors& errors,
                            const Layers* layers) {
  json doc;
  std::string error;
  if (ParseFile(file, doc, error))
    return BuildDocument(doc, RelativeName(file), roots, errors, layers);
  // No document exists to build from, so a context is made just to get a location carrying the
  // file name.
  errors.push_back({NewContext(RelativeName(file), layers).where, error});
  return false;
}

// The label takes the place of a file name in error locations.
bool SceneLoader::BuildText(const std::string& text, const std::string& label,
                            std::vector<std::unique_ptr<Object>>& roots, LoadErrors& errors,
                            const Layers* layers) {
  json doc;
  std::string error;
  if (ParseJsonText(text, doc, error)) return BuildDocument(doc, label, roots, errors, layers);
  errors.push_back({NewContext(label, layers).where, error});
  return false;
}

bool SceneLoader::BuildDocument(const json& doc, const std::string& label,
                                std::vector<std::unique_ptr<Object>>& roots, LoadErrors& errors,
                                const Layers* layers) {
  LoadContext ctx = NewContext(label, layers);
  bool ok = BuildJson(doc, ctx, roots);
  // Appended, not assigned, so a caller can gather errors from several builds in one list.
  errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
  return ok;
}

// All or nothing: roots gains objects only if the build, the references and the rules all pass.
// Otherwise the objects built here are destroyed on return and roots is unchanged.
bool SceneLoader::BuildJson(const json& doc, LoadContext& ctx,
                            std::vector<std::unique_ptr<Object>>& roots) {
  ctx.scope = std::make_shared<IdScope>();
  std::vector<std::unique_ptr<Object>> built;
  if (doc.is_object() && doc.contains("objects")) {
    for (auto& [key, _] : doc.items())
      if (key != "objects" && key != "name") ctx.Error("unknown scene key \"" + key + "\"");
    if (!doc["objects"].is_array()) {
      ctx.Error("\"objects\" must be an array");
    } else {
      for (auto& oj : doc["objects"])
        if (auto o = BuildObject(oj, ctx, nullptr)) {
          ctx.scope->roots.push_back(o.get());
          built.push_back(std::move(o));
        }
    }
  } else if (doc.is_object()) {
    // A template file read as a scene of one object.
    if (auto o = BuildObject(doc, ctx, nullptr)) {
      ctx.scope->roots.push_back(o.get());
      built.push_back(std::move(o));
    }
  } else {
    ctx.Error("expected a scene {\"objects\": [...]} or an object, got " + JsonTypeName(doc));
  }
  // References wait until now because one may name an object that comes later in the file. Rules
  // come after that, and only without errors, since they may read the resolved references.
  ctx.RunFixups();
  if (ctx.ok())
    for (auto& o : built) CheckRules(*o, ctx);
  if (!ctx.ok()) return false;
  for (auto& o : built) roots.push_back(std::move(o));
  return true;
}

// Gives at most one error per component, located at the object and component with no field,
// because a rule concerns the component as a whole. Types without a rule are passed over.
void SceneLoader::CheckRules(Object& root, LoadContext& ctx) {
  LoadLocation saved = ctx.where;
  root.ForEachDescendant([&](Object* o) {
    for (auto& c : o->components()) {
      const TypeInfo* info = Registry::Get().Of(*c);
      if (!info || !info->check) continue;
      std::string problem = info->check(*c);
      if (problem.empty()) continue;
      ctx.where.objectPath = o->Path();
      ctx.where.component = info->name;
      ctx.where.field.clear();
      ctx.Error(problem);
    }
  });
  ctx.where = saved;
}

// Returns null only when an error has been recorded, so callers can drop a null silently and the
// load still fails. Every call counts towards the limit: a copy of a one-object template adds two,
// one for the entry and one for the template's own root.
std::unique_ptr<Object> SceneLoader::BuildObject(const json& j, LoadContext& ctx, Object* parent) {
  // Templates that include each other twice over would double the count at every step.
  if (++ctx.objectsBuilt > kMaxObjects) {
    // Only the first call past the limit reports; later ones return null quietly rather than flood
    // the list.
    if (ctx.objectsBuilt == kMaxObjects + 1)
      ctx.Error("more than " + std::to_string(kMaxObjects) +
                " objects, template copies included; the scene is not loaded");
    return nullptr;
  }
  std::string savedPath = ctx.where.objectPath;
  if (!j.is_object()) {
    ctx.Error("expected an object description, got " + JsonTypeName(j));
    return nullptr;
  }
  // Read ahead of the other keys so that errors inside this object already show its path, such as
  // "Car/Wheel". A name of the wrong type falls back to "Object" here and is reported in
  // ApplyObjectKeys.
  std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>()
                                                                 : std::string("Object");
  ctx.where.objectPath = savedPath.empty() ? name : savedPath + "/" + name;
  ctx.where.component.clear();
  ctx.where.field.clear();

  std::unique_ptr<Object> o;
  if (j.contains("template")) {
    o = BuildFromTemplate(j, ctx, parent);
  } else {
    o = std::make_unique<Object>(name);
    // Linked upward before the keys are applied, so components and children are built on an object
    // that knows its parent. The parent's own list receives it only when it is finished.
    o->parent_ = parent;
    ApplyObjectKeys(j, *o, ctx, true);
  }
  ctx.where.objectPath = savedPath;
  ctx.where.component.clear();
  ctx.where.field.clear();
  return o;
}

// The json type keeps keys sorted, so they are applied alphabetically, not as written: "children"
// are built before "components", and both before "id" and "name". With allowStructure false,
// "components" is refused, but "children" are still added after those the object has.
void SceneLoader::ApplyObjectKeys(const json& j, Object& o, LoadContext& ctx, bool allowStructure) {
  // Children built below set ctx.current to themselves, so each call puts back the value it found.
  Object* savedCurrent = ctx.current;
  ctx.current = &o;
  for (auto& [key, value] : j.items()) {
    ctx.where.field = key;
    ctx.where.component.clear();
    if (!IsObjectKey(key)) {
      ctx.Error("unknown object key");
      continue;
    }
    if (key == "name") {
      if (!value.is_string())
        ctx.Error("expected a string, got " + JsonTypeName(value));
      else
        o.name = value.get<std::string>();
    } else if (key == "id") {
      // emplace leaves an existing entry alone, so the first object keeps a repeated id. The scope
      // is that of the file being read: an id beside "template" belongs to the including file,
      // while ids inside the template stay in the template's scope.
      if (!value.is_string() || value.get<std::string>().empty()) {
        ctx.Error("expected a non-empty string id");
      } else if (!ctx.scope->ids.emplace(value.get<std::string>(), &o).second) {
        ctx.Error("the id \"" + value.get<std::string>() + "\" is used twice");
      }
    } else if (key == "tag") {
      if (!value.is_string())
        ctx.Error("expected a tag name, got " + JsonTypeName(value));
      else
        o.tag = value.get<std::string>();
    } else if (key == "layer") {
      // Layers are given by name only; a number takes the -1 path and is reported like an unknown
      // name.
      int index = value.is_string() ? ctx.LayerIndex(value.get<std::string>()) : -1;
      if (index < 0)
        ctx.Error("unknown layer " + JsonTypeName(value));
      else
        o.layer = index;
    } else if (key == "active") {
      bool v = true;
      FieldCodec<bool>::Read(value, v, ctx);
      o.SetActive(v);
    } else if (key == "dontDestroyOnLoad") {
      FieldCodec<bool>::Read(value, o.dontDestroyOnLoad, ctx);
    } else if (key == "position") {
      // x and y start from the current position, but the Vec3 reader starts z at 0, so [3, 4] does
      // not keep a z inherited from a template.
      Vec3 p = o.localPosition();
      FieldCodec<Vec3>::Read(value, p, ctx);
      o.localPosition(p);
    } else if (key == "rotation") {
      float r = o.localRotation();
      FieldCodec<float>::Read(value, r, ctx);
      o.localRotation(r);
    } else if (key == "scale") {
      Vec3 s = o.localScale();
      // A single number scales x and y only: 2 gives {2, 2, 1}. A two-number scale starts z at 1,
      // unlike a position, so that depth is not flattened to zero.
      if (value.is_number()) {
        float f = value.get<float>();
        s = {f, f, 1};
      } else {
        s = {1, 1, 1};
        float f[3] = {1, 1, 1};
        ReadFloats(value, f, 2, 3, ctx, "a number, [x, y] or [x, y, z]");
        s = {f[0], f[1], f[2]};
      }
      o.localScale(s);
    } else if (key == "components") {
      if (!allowStructure) {
        ctx.Error("a template copy takes \"overrides\", not new components");
      } else if (!value.is_array()) {
        ctx.Error("expected an array of components");
      } else {
        for (auto& cj : value) BuildComponent(cj, o, ctx);
      }
    } else if (key == "description") {
      // What the object is for, for whoever places it; the game does not read it.
      if (!value.is_string()) ctx.Error("expected a string, got " + JsonTypeName(value));
    } else if (key == "children") {
      if (!value.is_array()) {
        ctx.Error("expected an array of objects");
      } else {
        for (auto& ch : value)
          if (auto child = BuildObject(ch, ctx, &o)) {
            child->parent_ = &o;
            o.children_.push_back(std::move(child));
          }
      }
    }
  }
  ctx.where.field.clear();
  ctx.current = savedCurrent;
}

void SceneLoader::BuildComponent(const json& j, Object& o, LoadContext& ctx) {
  ctx.where.component.clear();
  ctx.where.field.clear();
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
    ctx.Error("a component needs {\"type\": \"Name\", ...}");
    return;
  }
  std::string type = j["type"].get<std::string>();
  ctx.where.component = type;
  // A type can be registered yet have no create function, as abstract ones do; the two cases get
  // different messages.
  const TypeInfo* info = Registry::Get().Find(type);
  if (!info || !info->create) {
    ctx.Error(info ? "this type cannot be created from data" : "unknown component type");
    ctx.where.component.clear();
    return;
  }
  // Attached before its fields are read, because ApplyFields takes the current object from the
  // component. Reference fields also record the address of the member to fill in later, so the
  // component must already be where it will stay.
  Component* c = o.Attach(info->create());
  ApplyFields(j, *c, ctx);
  ctx.where.component.clear();
}

// Shared by new components and overrides. Fields not mentioned keep their values, which is what
// lets an override change just one of them.
void SceneLoader::ApplyFields(const json& fields, Component& c, LoadContext& ctx) {
  const TypeInfo* info = Registry::Get().Of(c);
  if (!info) return;
  Object* savedCurrent = ctx.current;
  ctx.current = c.object();
  for (auto& [key, value] : fields.items()) {
    if (key == "type") continue;
    ctx.where.field = key;
    // Handled ahead of the registered fields, so a field registered under this name would never be
    // reached from data.
    if (key == "enabled") {
      bool v = true;
      FieldCodec<bool>::Read(value, v, ctx);
      c.enabled(v);
      continue;
    }
    const FieldInfo* f = info->FindField(key);
    if (!f) {
      ctx.Error("unknown field");
      continue;
    }
    // owner turns the Component pointer into a pointer to the exact type, the one the type-erased
    // readers cast back to; passing &c directly could give them a different address.
    f->read(info->owner(&c), value, ctx);
  }
  ctx.where.field.clear();
  ctx.current = savedCurrent;
}

// Only successful reads are cached, so a template that failed is read again on the next request.
// The pointer refers to the cache entry and must not be kept across SetContentRoot.
const json* SceneLoader::TemplateJson(const std::string& name, LoadContext& ctx) {
  auto it = templates_.find(name);
  if (it != templates_.end()) return &it->second;
  std::filesystem::path rel(name);
  // "cars/red" leads to templates/cars/red.json. An empty or absolute name, or one with a ".."
  // part anywhere, is refused, even "a/../b".
  bool escapes = rel.is_absolute() || name.empty();
  for (auto& part : rel)
    if (part == "..") escapes = true;
  if (escapes) {
    ctx.Error("template name \"" + name + "\" must name a file under content/templates");
    return nullptr;
  }
  auto file = root_ / "templates" / (name + ".json");
  json doc;
  std::string error;
  if (!ParseFile(file, doc, error)) {
    ctx.Error("template \"" + name + "\" (" + RelativeName(file) + "): " + error);
    return nullptr;
  }
  // A document with "objects" is a scene, which may have many roots, while a copy needs exactly
  // one.
  if (!doc.is_object() || doc.contains("objects")) {
    ctx.Error("template \"" + name + "\" must hold one object description");
    return nullptr;
  }
  return &templates_.emplace(name, std::move(doc)).first->second;
}

std::unique_ptr<Object> SceneLoader::BuildFromTemplate(const json& j, LoadContext& ctx,
                                                       Object* parent) {
  ctx.where.field = "template";
  std::string name;
  const json* tj = CopyableTemplate(j, ctx, name);
  if (!tj) return nullptr;
  auto o = BuildTemplateObject(name, *tj, ctx, parent);
  if (!o) return nullptr;
  // The order sets precedence: the template's values, then the keys beside "template", then the
  // overrides. With position [1, 2] beside it and [3, 4] in an override without a path, the copy
  // ends at [3, 4].
  ApplyInstanceKeys(j, *o, ctx);
  if (j.contains("overrides")) ApplyOverrides(j["overrides"], *o, ctx);
  return o;
}

const json* SceneLoader::CopyableTemplate(const json& j, LoadContext& ctx, std::string& name) {
  if (!j["template"].is_string()) {
    ctx.Error("expected a template name");
    return nullptr;
  }
  name = j["template"].get<std::string>();
  // The stack holds only templates still being built, so using one twice side by side is fine. If
  // a includes b and b includes a, the error shows "a -> b -> a".
  for (auto& t : ctx.templateStack)
    if (t == name) {
      std::string chain;
      for (auto& s : ctx.templateStack) chain += s + " -> ";
      ctx.Error("template includes itself: " + chain + name);
      return nullptr;
    }
  return TemplateJson(name, ctx);
}

std::unique_ptr<Object> SceneLoader::BuildTemplateObject(const std::string& name, const json& tj,
                                                         LoadContext& ctx, Object* parent) {
  // The template's own objects live in a scope of their own (a template sees only its own ids);
  // its file names the errors.
  LocationGuard location(ctx);
  auto outerScope = ctx.scope;
  ctx.templateStack.push_back(name);
  // The object path starts empty, so errors give paths from the template's root and not from where
  // the copy is placed.
  ctx.where = {RelativeName(root_ / "templates" / (name + ".json")), "", "", ""};
  ctx.scope = std::make_shared<IdScope>();
  auto o = BuildObject(tj, ctx, parent);
  if (o) ctx.scope->roots.push_back(o.get());
  // The guard covers the location only; scope and stack are put back by hand, before the including
  // file's keys are applied to the copy.
  ctx.scope = outerScope;
  ctx.templateStack.pop_back();
  return o;
}

void SceneLoader::ApplyInstanceKeys(const json& j, Object& copy, LoadContext& ctx) {
  // What the including file says about the copy, resolved in the including file's scope.
  json instance = json::object();
  for (auto& [key, value] : j.items())
    if (key != "template" && key != "overrides") instance[key] = value;
  ApplyObjectKeys(instance, copy, ctx, false);
}

// Entries apply in array order, so a later one wins over an earlier one for the same value. A bad
// entry is reported and the rest are still tried.
void SceneLoader::ApplyOverrides(const json& overrides, Object& copy, LoadContext& ctx) {
  ctx.where.field = "overrides";
  if (!overrides.is_array()) {
    ctx.Error("expected an array of {path, component, fields}");
    return;
  }
  LocationGuard location(ctx);
  std::string basePath = ctx.where.objectPath;
  for (auto& entry : overrides) {
    if (!entry.is_object()) {
      ctx.Error("expected {\"path\", \"component\", \"fields\"}");
      continue;
    }
    std::string path = entry.value("path", "");
    // Paths are relative to the copy, and an empty or absent one means the copy itself. For a copy
    // "Car", path "Wheel" is reported as "Car/Wheel".
    Object* target = path.empty() ? &copy : copy.FindChild(path);
    ctx.where.objectPath = path.empty() ? basePath : basePath + "/" + path;
    // Set again for each entry, because applying the previous one cleared it.
    ctx.where.field = "overrides";
    if (!target) {
      ctx.Error("the template has no object \"" + path + "\"");
      continue;
    }
    ApplyOverride(entry, *target, ctx);
  }
}

// Object keys go first, then the component's fields; an entry with no "component" is done after
// the first step.
void SceneLoader::ApplyOverride(const json& entry, Object& target, LoadContext& ctx) {
  json keys = json::object();
  for (auto& [key, value] : entry.items()) {
    if (HasKeyUse(key, InOverride))
      keys[key] = value;
    else if (key != "path" && key != "component" && key != "fields")
      ctx.Error("unknown override key \"" + key + "\"");
  }
  ApplyObjectKeys(keys, target, ctx, false);
  if (!entry.contains("component")) return;
  std::string type = entry["component"].is_string() ? entry["component"].get<std::string>() : "";
  ctx.where.component = type;
  const TypeInfo* info = Registry::Get().Find(type);
  // isInstance also accepts derived types, so naming a base type that is registered finds them.
  // The loop does not stop at a match: with two matching components, the last one is changed.
  Component* comp = nullptr;
  if (info)
    for (auto& c : target.components())
      if (info->isInstance(c.get())) comp = c.get();
  if (!comp) {
    ctx.Error(info ? "the object has no such component" : "unknown component type");
  } else if (!entry.contains("fields") || !entry["fields"].is_object()) {
    ctx.Error("expected \"fields\": {...}");
  } else {
    ApplyFields(entry["fields"], *comp, ctx);
  }
  ctx.where.component.clear();
}

std::unique_ptr<Object> SceneLoader::BuildTemplate(const std::string& name, LoadErrors& errors,
                                                   const Layers* layers) {
  LoadContext ctx = NewContext("template " + name, layers);
  ctx.scope = std::make_shared<IdScope>();
  // The nested braces make an object with one key, not an array. Wrapping the name this way sends
  // a direct request down the same path as a copy inside a scene.
  json j = {{"template", name}};
  auto o = BuildObject(j, ctx, nullptr);
  if (o) ctx.scope->roots.push_back(o.get());
  ctx.RunFixups();
  if (o && ctx.ok()) CheckRules(*o, ctx);
  errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
  // An object may exist despite errors, for instance with an unresolved reference; it is destroyed
  // here instead of being handed out half set up.
  if (!ctx.ok()) return nullptr;
  return o;
}

// The copy is built without a parent and joins the world only once complete, so a failed one never
// appears there. Failure prints each error to the console and returns null.
Object* SceneLoader::Instantiate(const std::string& templateName, Object* parent) {
  World& world = World::Current();  // the copy joins it, so it is built with its layers
  LoadErrors errors;
  auto o = BuildTemplate(templateName, errors, &world.layers());
  if (!o) {
    for (auto& e : errors) Console::Error(e.Text());
    return nullptr;
  }
  return world.Adopt(std::move(o), parent);
}

// The objects are built only to be examined and are destroyed on return. Whole-file checks run
// just on a file that built without errors, so they can rely on complete objects.
std::vector<std::string> SceneLoader::Check(const std::filesystem::path& file) {
  std::vector<std::unique_ptr<Object>> roots;
  LoadErrors errors;
  if (!BuildFile(file, roots, errors)) return Lines(errors);
  std::vector<std::string> problems;
  for (auto& check : wholeFileChecks_) check(roots, problems);
  LoadLocation whole;
  whole.file = RelativeName(file);
  for (auto& p : problems) errors.push_back({whole, p});
  return Lines(errors);
}

// The returned function keeps this loader and a reference to the world, so both must outlive it.
// The root and the layers are read at each call, not when the function is made.
SceneBuilder SceneLoader::Builder(const World& world) {
  return [this, &world](const SceneInfo& scene, std::vector<std::unique_ptr<Object>>& roots,
                        LoadErrors& errors) {
    std::filesystem::path file(scene.file);
    if (file.is_relative()) file = root_ / file;
    return BuildFile(file, roots, errors, &world.layers());
  };
}

// The world's list is replaced only after every entry has been read, so a failure leaves the
// previous one in place.
bool SceneLoader::LoadBuildList(World& world, std::string& error) {
  json doc;
  auto file = root_ / "settings" / "build.json";
  if (!ParseFile(file, doc, error)) {
    error = RelativeName(file) + ": " + error;
    return false;
  }
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    error = RelativeName(file) + ": expected {\"scenes\": [names...], \"placeholder\": file}";
    return false;
  }
  std::string placeholder = doc.value("placeholder", "");
  std::vector<SceneInfo> list;
  for (auto& n : doc["scenes"]) {
    if (!n.is_string()) {
      error = RelativeName(file) + ": scene names must be strings";
      return false;
    }
    SceneInfo info;
    // Taken before the entry is added, so the first scene gets 0 and the index matches its
    // position in the list.
    info.buildIndex = int(list.size());
    info.name = n.get<std::string>();
    info.file = "scenes/" + info.name + ".json";
    // Scenes not made yet are played as the placeholder, under their own name.
    if (!std::filesystem::exists(root_ / info.file) && !placeholder.empty()) {
      // Given relative to the content root, as Builder resolves it. With no placeholder, the entry
      // keeps its own path and the missing file is reported when that scene is built.
      info.file = placeholder;
      info.built = false;
    }
    list.push_back(info);
  }
  world.SetBuildList(std::move(list));
  return true;
}

}  // namespace eng
