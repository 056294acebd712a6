// One menu command of the program run headless on a file, driven as a person would drive it:
// the command, the file dialog answered with the file's full path, the answer to "OverWrite ?",
// then the window closed. The exit status follows the outcome the command reports.
#pragma once

#include "tools/lumivex-convert/convert_options.h"

// Exit statuses.
constexpr int ConvertOk = 0;
constexpr int ConvertFailed = 1;
constexpr int ConvertInvalidStructure = 2;
constexpr int ConvertNotOverwritten = 3;
constexpr int ConvertMemoryOverflow = 4;
constexpr int ConvertCutShort = 5;

// Runs the command, with a progress bar on a terminal for a large DXF, and saves the PNG; returns
// the exit status. "Memory Overflow" ends the process from inside with ConvertMemoryOverflow.
int RunConversion(const TConvertOptions& options);
