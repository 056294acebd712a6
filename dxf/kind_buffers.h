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

// A MULTILEADER: where in its nested groups the reader is, the content it carries, and its leaders
// and their lines, which wait for the groups after the context that say how they are drawn
// (straight or curved, in what colour): MultiLeaderNodes leaders, MultiLeaderLines lines and
// MultiLeaderVertices vertices in all; more are left out.
constexpr int MultiLeaderNodes = 64;
constexpr int MultiLeaderLines = 256;
constexpr int MultiLeaderVertices = 1024;

struct TMultiLeaderNode {
    TWorldPoint Landing, Dogleg; // its landing point (10) and the dogleg's direction (11)
    bool HasLanding = false, HasDogleg = false;
    double DoglegLength = 0; // 40
};

struct TMultiLeaderLine {
    int Node = 0;  // the leader it belongs to
    int First = 0; // its vertices, from the arrowhead's tip
    int Count = 0;
};

struct TMultiLeaderState {
    int Depth = 0; // 0: the entity, 1: its context, 2: a leader, 3: a leader line
    bool Resolved = false, Shown = false;
    double ArrowSize = 0; // the context's 140
    double OpenX = 0, OpenCode = 0;
    // The content: a block (296 set) by its record's handle (341) at 15 scaled by 16, turned by
    // 46 (radians); or MTEXT at 12 along 13, of height 41 and width 43, attached by 171.
    bool HasBlock = false;
    std::uint64_t BlockHandle = 0;
    TWorldPoint BlockAt, BlockScale{1, 1};
    double BlockRotation = 0;
    bool HasText = false;
    TWorldPoint TextAt, TextDirection{1, 0};
    double TextHeight = 0, TextWidth = 0, TextSpacing = 1, TextAttachment = 1;
    // After the context: the leaders' type (170: 0 none, 1 straight, 2 curved), their colour (91,
    // as a 32-bit colour) and the arrowhead size (42), and whether doglegs are drawn (291).
    double LeaderType = 1, LeaderColour = 0, EntityArrowSize = 0;
    bool Doglegs = true;
    TMultiLeaderNode Nodes[MultiLeaderNodes];
    TMultiLeaderLine Lines[MultiLeaderLines];
    TWorldPoint Vertices[MultiLeaderVertices];
    int NodeCount = 0, LineCount = 0, VertexCount = 0;
    bool NodeOpen = false, LineOpen = false; // the last node and line take what follows
};

// An MLINE's elements at the vertex before and at the first: where each element passes (the
// vertex moved along the miter by its first parameter) and where its breaks lie along the
// segment that starts there (the parameters after the first). At most MLineElements elements
// (as many as a style may have) with MLineParameters parameters each; more are left out.
constexpr int MLineElements = 16;
constexpr int MLineParameters = 16;

struct TMLineElement {
    TWorldPoint At;
    double Parameters[MLineParameters];
    int ParameterCount = 0; // held
};

struct TMLineVertex {
    TWorldPoint At, Direction, Miter;
    TMLineElement Elements[MLineElements];
    int ElementCount = 0;
};

struct TMLineState {
    TMLineVertex First, Previous, Open;
    int Vertices = 0; // complete vertices read
    bool HasOpen = false;
    double OpenX = 0, OpenCode = 0;
    int Element = -1; // the element whose parameters are being read
    double Flags = 0; // 71: bit 2 closes it
    bool Resolved = false, Shown = false;
};

// A MESH's vertices, and its face list while it waits to learn whether an edge list follows:
// 16384 vertices (256 KB) and 65536 entries of the face list (256 KB). Edges that name a vertex
// past the buffer are left out; faces past the list's capacity are left out when the mesh has no
// edge list.
constexpr std::size_t MeshVertices = 16384;
constexpr std::size_t MeshFaceEntries = 65536;

struct TSubdMeshState {
    TWorldPoint Vertices[MeshVertices];
    std::int32_t Faces[MeshFaceEntries];
};

// Where a MESH's reading is: which of its lists the 90 groups belong to and how many are left.
struct TMeshReading {
    bool InMesh = false; // past its own subclass marker: 92 before it is the proxy's byte count
    enum TList : std::uint8_t { None, Vertices, Faces, Edges, Other } List = None;
    double Remaining = 0;        // entries of the list left
    std::size_t VertexCount = 0; // held
    std::size_t FaceEntries = 0; // held
    bool FacesOverflow = false;
    bool HasEdges = false;
    double EdgeStart = -1; // the first vertex of the edge being read
    double OpenX = 0, OpenY = 0;
    int OpenAxes = 0; // 1: x read, 2: x and y read
    bool Resolved = false, Shown = false;
};

// The BLOCK_RECORD table's handles and the names of their blocks, by which a MULTILEADER's block
// content is found: BlockHandleCount of them, each name kept to the 30 characters that block
// names compare by (and one more). Made by the table's first entry; later entries are left out.
constexpr std::size_t BlockHandleCount = 1024;
constexpr std::size_t BlockNameKept = 31;

struct TBlockHandles {
    struct TEntry {
        std::uint64_t Handle = 0;
        char Name[BlockNameKept] = {};
        std::uint8_t Length = 0;
    };
    TEntry Entries[BlockHandleCount];
    std::size_t Count = 0;
    TEntry Open; // the entry being read
    bool HasHandle = false, HasName = false;
};

struct TKindStates {
    TLeaderState Leader;
    TMultiLeaderState MultiLeader;
    TMLineState MLine;
    TMeshReading Mesh;
};
