/*
 * Gathers the texts a player may read out of built object trees. Visit goes through an object's
 * components and then its children, writes each registered field to JSON and hands it to Walk,
 * which descends to the strings and keeps those that NeedsTranslation accepts. Results come in
 * tree order and repeated texts are kept.
 */
#include "game/ui/PlayerTexts.h"

#include <set>

#include "engine/data/Registry.h"

namespace {

const std::set<std::string, std::less<>> kTextFields = {
    "text", "msg", "heading", "description", "term", "options", "placeholder", "caption", "title"};

void Walk(const eng::json& j, const std::string& where, bool inText, std::vector<PlayerText>& out) {
  if (j.is_string()) {
    if (inText && NeedsTranslation(j.get<std::string>()))
      out.push_back({j.get<std::string>(), where});
  } else if (j.is_array()) {
    for (size_t i = 0; i < j.size(); ++i)
      Walk(j[i], where + "[" + std::to_string(i) + "]", inText, out);
  } else if (j.is_object()) {
    // Each key decides afresh, so a string under "id" inside a "heading" record is not collected,
    // while list items inherit the answer of their list.
    for (auto& [key, value] : j.items())
      Walk(value, where + "." + key, kTextFields.count(key) > 0, out);
  }
}

void Visit(const eng::Object& o, const std::string& path, std::vector<PlayerText>& out) {
  eng::Registry& registry = eng::Registry::Get();
  for (auto& c : o.components()) {
    const eng::TypeInfo* type = registry.Of(*c);
    // Without an owner function the fields cannot be read, so such a component is passed over.
    if (!type || !type->owner) continue;
    const void* owner = type->owner(const_cast<eng::Component*>(c.get()));
    for (auto& field : type->fields) {
      if (!field.write) continue;
      eng::json value = field.write(owner);
      Walk(value, path + ": " + type->name + "." + field.name, kTextFields.count(field.name) > 0,
           out);
    }
  }
  for (auto& child : o.children()) Visit(*child, path + "/" + child->name, out);
}

}  // namespace

bool NeedsTranslation(const std::string& text) {
  for (unsigned char ch : text) {
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) return true;
    if (ch >= 0x80) return true;  // a letter of another script (or a sign; rare in interface texts)
  }
  return false;
}

std::vector<PlayerText> CollectPlayerTexts(const std::vector<std::unique_ptr<eng::Object>>& roots) {
  std::vector<PlayerText> out;
  for (auto& root : roots) Visit(*root, root->name, out);
  return out;
}
