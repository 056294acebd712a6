// The state of the annotation and mesh kinds read after R12 (LEADER, MULTILEADER, MLINE, MESH):
// small, fixed, and made by the first such entity of a run, so that a run without them pays
// nothing for it.
#pragma once

#include "render/world_geometry.h"

#include <cstddef>
#include <cstdint>

// A LEADER's first two vertices (the arrowhead's tip and direction) and its sizes, as read; its
// vertices themselves wait in the run's spline buffer as fit points.
struct TLeaderState {
    TWorldPoint Tip, Next;
    int Count = 0;    // vertices read
    double OpenX = 0; // the x of the vertex being read
    bool HasOpenX = false;
    bool Arrowhead = true;   // 71: files leave it out when it is on
    bool Curved = false;     // 72 = 1
    double ArrowSize = -1;   // DIMASZ (41) of its DSTYLE extended data; negative for none
    double Scale = -1;       // DIMSCALE (40) likewise
    double OverrideCode = 0; // the 1070 code whose 1040 value follows
    bool Streaming = false;  // more vertices than the buffer holds: the rest drawn as lines
    bool Resolved = false, Shown = false;
    TWorldPoint Last;
};

struct TKindStates {
    TLeaderState Leader;
};
