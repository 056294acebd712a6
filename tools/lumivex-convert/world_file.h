// The world file of a picture: six lines that place its pixels in drawing coordinates, as GIS
// programs read them beside a PNG (OUT.pgw for OUT.png).
#pragma once

#include "render/view_transform.h"

#include <string>

// The world file's name for a picture: its extension, if it has one, replaced by ".pgw".
std::string WorldFileName(const std::string& picturePath);

// The six lines of view: the size of a pixel along x, two zero turns, the size of a pixel along y
// (negative where y grows upwards in the world), and the world x and y of the centre of the
// top-left pixel. A world point (C + i A, F + j E) is drawn into pixel (i, j).
std::string WorldFileText(const TView& view);

// Written whole or not at all.
bool WriteWorldFile(const TView& view, const std::string& path);
