#pragma once
#include <string>
#include <typeinfo>

namespace eng {
class Component;
// The data registry names component types; the core asks it through this hook.
using TypeNameHook = const char* (*)(const Component&);
void SetTypeNameHook(TypeNameHook hook);
std::string DemangledName(const std::type_info& t);
}  // namespace eng
