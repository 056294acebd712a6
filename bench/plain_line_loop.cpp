/*
 * Times one pass over a file that does little beyond splitting it into lines, and repeats such a
 * pass to keep the fastest. A line cut by the end of a read is carried over in the line buffer, so
 * the split does not depend on where reads end.
 */
#include "bench/plain_line_loop.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t ReadSize = 256 * 1024;
constexpr std::size_t LineBuffer = 256;

// What the loop computes goes here, so that the compiler cannot leave its work out.
volatile long long Sink = 0;

} // namespace

LoopResult PlainLineLoop(const char* path) {
    static char buffer[ReadSize];
    char line[LineBuffer];
    long long lines = 0, kept = 0;
    const auto start = std::chrono::steady_clock::now();
    const int file = ::open(path, O_RDONLY);
    std::size_t length = 0;
    ssize_t got;
    // Zero at the end of the file or a negative result on an error ends the loop.
    while ((got = ::read(file, buffer, ReadSize)) > 0) {
        const char* p = buffer;
        const char* end = buffer + got;
        while (const char* lf =
                   static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)))) {
            // Bytes beyond 255 of a line are dropped, keeping the copy within the buffer.
            const std::size_t n = std::min(std::size_t(lf - p), LineBuffer - 1 - length);
            std::memcpy(line + length, p, n);
            kept += line[n / 2];
            length = 0;
            ++lines;
            p = lf + 1;
        }
        // The unfinished tail waits for the next read: after 10 bytes, length is 10 and the rest
        // lands at line + 10. A last line without LF is not counted.
        const std::size_t n = std::min(std::size_t(end - p), LineBuffer - 1 - length);
        std::memcpy(line + length, p, n);
        length += n;
    }
    ::close(file);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    Sink = kept;
    return {took.count(), lines};
}

// The first run always happens, even with rounds below 1.
LoopResult BestOf(int rounds, LoopResult (*loop)(const char*), const char* path) {
    LoopResult best = loop(path);
    for (int i = 1; i < rounds; ++i) {
        const LoopResult r = loop(path);
        if (r.seconds < best.seconds) best = r;
    }
    return best;
}
