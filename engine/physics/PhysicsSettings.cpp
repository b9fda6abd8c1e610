/*
 * Builds and edits the layer collision matrix and reads the physics settings from JSON. The matrix
 * is symmetric: rows start with every bit set, and SetCollide changes both halves of a pair
 * together. LoadFile turns a file into a document and passes it to Parse, which fills a fresh
 * object and replaces this one only after every check has passed. A failure returns false with a
 * message that starts with the label or file name.
 */
#include "engine/physics/PhysicsSettings.h"

#include <fstream>
#include <sstream>

#include "engine/data/SceneLoader.h"

namespace eng {

PhysicsSettings PhysicsSettings::AllCollide(std::vector<std::string> layerNames) {
  PhysicsSettings s;
  // At least one layer is kept, so layer 0 has a row. Names past the limit are dropped without a
  // message: 40 names leave the first 32.
  if (layerNames.empty()) layerNames.push_back("Default");
  if (layerNames.size() > kMaxLayers) layerNames.resize(kMaxLayers);
  s.layers = std::move(layerNames);
  s.collides.assign(s.layers.size(), ~0u);
  return s;
}

void PhysicsSettings::SetCollide(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= int(collides.size()) || b >= int(collides.size())) return;
  if (collide) {
    // Collide reads only row a, so both rows must agree. Turning off layers 1 and 3 clears bit 3
    // of row 1 and bit 1 of row 3.
    collides[a] |= 1u << b;
    collides[b] |= 1u << a;
  } else {
    collides[a] &= ~(1u << b);
    collides[b] &= ~(1u << a);
  }
}

bool PhysicsSettings::Parse(const nlohmann::json& doc, const std::string& label,
                            std::string& error) {
  auto fail = [&](const std::string& where, const std::string& what) {
    error = label + ": " + where + ": " + what;
    return false;
  };
  if (!doc.is_object()) return fail("top level", "expected an object");
  // Starts from the defaults, not from the current values, so a key left out of the document goes
  // back to its default.
  PhysicsSettings s;
  for (auto& [key, value] : doc.items()) {
    if (key == "gravity") {
      if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
        return fail(key, "expected [x, y]");
      s.gravity = {value[0].get<float>(), value[1].get<float>()};
    } else if (key == "velocityIterations" || key == "positionIterations") {
      if (!value.is_number_integer() || value.get<int>() < 1)
        return fail(key, "expected a whole number of at least 1");
      (key == "velocityIterations" ? s.velocityIterations : s.positionIterations) =
          value.get<int>();
    } else if (key == "layers") {
      if (!value.is_array() || value.empty()) return fail(key, "expected an array of layer names");
      if (value.size() > kMaxLayers)
        return fail(key, "at most " + std::to_string(kMaxLayers) + " layers");
      // Removes the built-in "Default" so the document's list replaces it; position in the list
      // becomes the layer index.
      s.layers.clear();
      for (auto& n : value) {
        if (!n.is_string() || n.get<std::string>().empty())
          return fail(key, "expected layer names");
        // The ignore pairs look layers up by name, so a repeated name would stand for two indices.
        for (auto& seen : s.layers)
          if (seen == n.get<std::string>()) return fail(key, "layer \"" + seen + "\" twice");
        s.layers.push_back(n.get<std::string>());
      }
    } else if (key != "ignore") {
      return fail(key, "unknown setting");
    }
  }
  // The pairs wait until the loop is done because they need the full layer list, and
  // nlohmann::json by default walks its keys alphabetically, with "ignore" ahead of "layers".
  s.collides.assign(s.layers.size(), ~0u);
  if (doc.contains("ignore")) {
    const auto& pairs = doc["ignore"];
    if (!pairs.is_array()) return fail("ignore", "expected an array of [layer, layer] pairs");
    // Collects the indices a name stands for, one for a layer and all of them for "*"; an empty
    // result means the name is unknown.
    auto indices = [&](const std::string& name, std::vector<int>& out) {
      out.clear();
      for (int i = 0; i < int(s.layers.size()); ++i)
        if (name == "*" || s.layers[i] == name) out.push_back(i);
      return !out.empty();
    };
    for (size_t p = 0; p < pairs.size(); ++p) {
      const auto& pair = pairs[p];
      std::string where = "ignore[" + std::to_string(p) + "]";
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
        return fail(where, "expected [layer, layer]");
      std::vector<int> as, bs;
      for (int k = 0; k < 2; ++k)
        if (!indices(pair[k].get<std::string>(), k == 0 ? as : bs))
          return fail(where, "unknown layer \"" + pair[k].get<std::string>() + "\"");
      // With three layers and UI at index 2, ["UI", "*"] clears the pairs (2,0), (2,1) and (2,2),
      // so UI stops meeting itself too.
      for (int a : as)
        for (int b : bs) s.SetCollide(a, b, false);
    }
  }
  *this = std::move(s);
  return true;
}

bool PhysicsSettings::LoadFile(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = file.string() + ": cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json doc;
  std::string parseError;
  if (!ParseJsonText(text.str(), doc, parseError)) {
    error = file.string() + ": " + parseError;
    return false;
  }
  return Parse(doc, file.string(), error);
}

}  // namespace eng
