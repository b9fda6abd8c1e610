#include "engine/core/Report.h"

namespace eng {

nlohmann::json& Report::Data() {
  static nlohmann::json data = nlohmann::json::object();
  return data;
}

void Report::Append(const std::string& key, nlohmann::json value) {
  auto& d = Data()[key];
  if (!d.is_array()) d = nlohmann::json::array();
  d.push_back(std::move(value));
}

}  // namespace eng
