// Writes synthetic but realistic ASCII DXF drawings for the benchmarks: a header with the
// extents, a layer table with a frozen layer, blocks with a nested insert, and an entities
// section. The release 12 drawing holds mostly lines with arcs, circles, points, solids, 3D faces,
// polylines of 4 to 10 vertices, texts and inserts, some of them mirrored and turned. The modern
// one (release 2004 style: handles and subclass markers) holds mostly light polylines with bulges,
// splines, ellipses and hatches (solid and pattern fills, polyline and edge boundaries, holes)
// among lines, arcs, circles, texts and inserts of blocks made of the same kinds; no MTEXT.
#pragma once

#include <cstddef>
#include <cstdio>

struct DxfGeneratorOptions {
    std::size_t Bytes = 100'000'000; // the size to reach; the closing groups come on top
    bool CrLf = true;                // line ends CR LF, or LF alone
    unsigned long long Seed = 1;     // the same seed gives the same drawing
    bool Modern = false;             // the modern drawing instead of the release 12 one
};

// Writes the drawing; false when writing failed.
bool WriteDxf(std::FILE* out, const DxfGeneratorOptions& options);

// The fan-out drawing: block B0 holds one short LINE, block Bk holds FanOut insertions of Bk-1
// (as many INSERTs, or one INSERT of FanOut columns or rows), and the entities insert the top
// block once. Ten a level over twelve levels is far beyond the insert budget: the run replays
// records until the budget cuts it.
struct FanOutOptions {
    int Levels = 12;
    int FanOut = 10;
    bool Array = false;
    bool HeaderExtents = true; // else the run fits the drawing, measuring it first
};

bool WriteFanOutDxf(std::FILE* out, const FanOutOptions& options);
