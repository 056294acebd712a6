// The baseline of the benchmarks: a file read line by line with nothing else done.
#pragma once

#include <cstddef>

struct LoopResult {
    double seconds;
    long long items; // lines or pairs: shows that the loop did its work
};

// read(2) into a large buffer, each line found with memchr and copied into a line buffer.
LoopResult PlainLineLoop(const char* path);

// The best of rounds runs of loop over path, the file being in the page cache.
LoopResult BestOf(int rounds, LoopResult (*loop)(const char*), const char* path);
