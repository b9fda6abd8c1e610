/*
 * Reads a template name from JSON into a reference, checking it against the content folder, and
 * later turns that name into objects through the scene loader.
 */
#include "game/core/TemplateRef.h"

#include <filesystem>

#include "engine/data/SceneLoader.h"

eng::Object* TemplateRef::Instantiate(eng::Object* parent) const {
  if (empty()) return nullptr;
  return eng::SceneLoader::Get().Instantiate(name, parent);
}

void eng::FieldCodec<TemplateRef>::Read(const json& j, TemplateRef& v, LoadContext& ctx) {
  if (j.is_null()) {
    v = {};
    return;
  }
  if (!j.is_string() || j.get<std::string>().empty())
    return ctx.Error("expected a template name like \"effects/coin-burst\", got " +
                     JsonTypeName(j));
  std::string name = j.get<std::string>();
  // Without a content root the name is accepted unchecked. The error code stops a file system
  // failure from throwing, so it reads as a missing template.
  if (!ctx.contentRoot.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(ctx.contentRoot / "templates" / (name + ".json"), ec))
      return ctx.Error("no template \"" + name + "\"");
  }
  v.name = std::move(name);
}
