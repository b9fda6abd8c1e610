/*
 * Reads a file name relative to the content folder, checks it, and stores both the text and the
 * joined path; null clears the reference, and any error leaves it as it was.
 */
#include "engine/data/AssetRef.h"

namespace eng {

void FieldCodec<AssetRef>::Read(const json& j, AssetRef& v, LoadContext& ctx) {
  if (j.is_null()) {
    v = {};
    return;
  }
  if (!j.is_string()) return ctx.Error("expected an asset path, got " + JsonTypeName(j));
  std::string p = j.get<std::string>();
  std::filesystem::path rel(p);
  // Data names files inside the content folder only.
  bool escapes = rel.is_absolute();
  // One ".." part is enough to refuse the path, even in a/../b.png, which would end up back
  // inside.
  for (auto& part : rel)
    if (part == "..") escapes = true;
  if (p.empty() || escapes) return ctx.Error("asset path \"" + p + "\" must stay inside content/");
  auto full = ctx.ResolveAsset(p);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(full, ec)) return ctx.Error("missing asset \"" + p + "\"");
  v.path = p;
  v.full = full;
}

}  // namespace eng
