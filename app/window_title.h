// The main window's title: the program's name, after the name of the file the window shows and
// the progress of a long run, each when there is one:
//   "Lumivex", "house.dxf - Lumivex", "house.dxf 42% - Lumivex".
#pragma once

#include <string>
#include <string_view>

constexpr const char* ProgramTitle = "Lumivex";

// fileName: the file's name without its folder, or empty; percent: -1 when no run shows it.
std::string WindowTitle(std::string_view fileName, int percent = -1);

// The last component of a path: what the title names a file by.
std::string_view FileNamePart(std::string_view path);
