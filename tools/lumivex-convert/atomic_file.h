// Files written whole or not at all: through a temporary file beside the path, renamed into place
// once complete, so that an earlier file of that name stays whole when writing fails.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

// write fills the open temporary file and says whether it succeeded.
bool WriteFileAtomically(const std::string& path, const std::function<bool(std::FILE*)>& write);
