// lumivex-convert on many files: each file converted as if it were alone, in a process of its
// own (the platform's state is the process's), at most options.Jobs at once.
#pragma once

#include "tools/lumivex-convert/convert_options.h"

#include <string>
#include <vector>

// The name an output takes for one input. A value that ends in "/" or names an existing folder
// gets BASE.EXTENSION inside it; otherwise "%n" becomes the input's file name without its
// extension, "%d" its folder ("." when it names none) and "%%" one "%"; any other text is kept.
std::string OutputName(const std::string& value, const std::string& input,
                       const std::string& extension);

// One set of options for each file, its outputs named; false with error set when two of them
// would write the same file.
bool PlanConversions(const TConvertOptions& options, std::vector<TConvertOptions>& plan,
                     std::string& error);

// Of two exit statuses, the one that says the worse outcome: 1 (failed) is worse than 4 (memory
// overflow), than 2 (invalid structure), than 3 (not overwritten), than 0. A status of none of
// these counts as worst of all.
int WorseStatus(int a, int b);

// Converts every file of the options and returns the worst of their statuses. One file is
// converted in this process exactly as before; several, each in a child whose standard error is
// passed on when it ends, every line headed by the file's name, with a last line giving its exit
// status when that is not 0.
int RunConversions(const TConvertOptions& options);
