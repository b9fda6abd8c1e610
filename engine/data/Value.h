#pragma once
// The argument an event-list entry or a public operation carries.
#include <string>
#include <variant>

#include "engine/core/Handle.h"

namespace eng {

class Object;

enum class ArgKind { None, Bool, Int, Float, String, Object };

using Value = std::variant<std::monostate, bool, int, float, std::string, Handle<Object>>;

const char* ArgKindName(ArgKind k);

}  // namespace eng
