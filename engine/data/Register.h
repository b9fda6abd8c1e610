#pragma once

namespace eng {

// Registers the general-purpose components of Builtins.h. The first module to register: the
// others' types may use them.
void RegisterData();

}  // namespace eng
