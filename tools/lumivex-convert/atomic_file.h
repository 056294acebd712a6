// Files written whole or not at all, as the metafile is (platform/gdi/metafile_replacing_file.h):
// an earlier file of that name stays whole when writing fails, and nothing is left of a writing
// that did not end.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

// write fills the open file and says whether it succeeded.
bool WriteFileAtomically(const std::string& path, const std::function<bool(std::FILE*)>& write);
