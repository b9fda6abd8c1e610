#pragma once
// A template named in level data ("effects/coin-burst" for content/templates/effects/
// coin-burst.json). The loader checks that the file exists, so a misspelt name is reported by
// `tavrolo check` instead of silently spawning nothing.
#include <string>

#include "engine/core/Object.h"
#include "engine/data/Registry.h"

struct TemplateRef {
  std::string name;

  bool empty() const { return name.empty(); }
  // A copy in the world under parent (a root when none); null for an empty reference or bad data.
  eng::Object* Instantiate(eng::Object* parent = nullptr) const;
};

template <>
struct eng::FieldCodec<TemplateRef> {
  static std::string Name() { return "template"; }
  static void Read(const json& j, TemplateRef& v, LoadContext& ctx);
  static json Write(const TemplateRef& v) { return v.empty() ? json(nullptr) : json(v.name); }
};
