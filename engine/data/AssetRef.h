#pragma once
#include <filesystem>
#include <string>

#include "engine/data/Registry.h"

namespace eng {

// A file of the content folder named in data ("sounds/engine.wav"). Loading the file is the
// using module's business; the loader only checks that it exists and stays inside content/.
struct AssetRef {
  std::string path;
  std::filesystem::path full;
  bool empty() const { return path.empty(); }
};

template <>
struct FieldCodec<AssetRef> {
  static std::string Name() { return "asset"; }
  static void Read(const json& j, AssetRef& v, LoadContext& ctx);
  static json Write(const AssetRef& v) { return v.path.empty() ? json(nullptr) : json(v.path); }
};

}  // namespace eng
