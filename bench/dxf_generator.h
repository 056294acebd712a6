// Writes synthetic but realistic ASCII DXF drawings (release 12 style) for the benchmarks: a
// header with the extents, a layer table with a frozen layer, blocks with a nested insert, and an
// entities section of mostly lines with arcs, circles, points, solids, 3D faces, polylines of 4 to
// 10 vertices, texts and inserts, some of them mirrored and turned.
#pragma once

#include <cstddef>
#include <cstdio>

struct DxfGeneratorOptions {
    std::size_t Bytes = 100'000'000; // the size to reach; the closing groups come on top
    bool CrLf = true;                // line ends CR LF, or LF alone
    unsigned long long Seed = 1;     // the same seed gives the same drawing
};

// Writes the drawing; false when writing failed.
bool WriteDxf(std::FILE* out, const DxfGeneratorOptions& options);
