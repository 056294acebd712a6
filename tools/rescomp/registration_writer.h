// The C++ source that registers parsed resources with the program's resource registry.
#pragma once

#include "tools/rescomp/resource_source.h"

#include <string>
#include <string_view>

namespace rescomp {

// A source file defining `void function()`, which registers every resource; sourceName goes
// into its opening comment.
std::string RegistrationSource(const TResourceFile& resources, std::string_view function,
                               std::string_view sourceName);

} // namespace rescomp
