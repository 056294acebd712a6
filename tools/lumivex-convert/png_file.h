// PNG pictures: written whole or not at all.
#pragma once

#include "platform/gdi/surface.h"

#include <string>

// Writes the surface as an 8-bit RGB PNG through a temporary file beside path, renamed into
// place once complete: an earlier file of that name stays whole when writing fails.
bool WritePngAtomically(const platform::Surface& picture, const std::string& path);
