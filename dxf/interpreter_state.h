// The interpreter's own state: its state number, what the HEADER set, the block being defined and
// the fields of the entity being read.
#pragma once

#include "geometry/arbitrary_axis.h"
#include "render/scratch_buffer.h"
#include "store/drawing_records.h"
#include "store/line_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

// Marker values of entity fields that no group has set.
constexpr double Unset = -9999;
constexpr double UnsetText = -999;

// What a run starts with, before the HEADER says otherwise.
constexpr std::int16_t StartColour = 7;
constexpr double StartTextSize = 0.2;

// Interpreter states, by their numbers.
enum : std::int16_t {
    StateStopped = -1,
    StateBetweenSections = 0,
    StateSectionName = 2,
    StateHeader = 10,
    StateExtMax = 110,
    StateExtMin = 120,
    StateTextSize = 130,
    StateCurrentColour = 140,
    StateAcadVersion = 150,
    StateCodePage = 160,
    StateArrowSize = 170, // $DIMASZ
    StateDimScale = 180,  // $DIMSCALE
    StateTileMode = 190,
    StateTables = 20,
    StateTableType = 21,
    StateLineTypeTable = 220,
    StateLayerTable = 230,
    StateLayerEntry = 2310,
    StateStyleTable = 240,
    StateViewTable = 250,
    StateUcsTable = 260,
    StateViewportTable = 270,
    StateDrawingManagerTable = 280,
    StateBlockRecordTable = 290,
    StateBlockRecordEntry = 2910,
    StateBlocks = 30,
    StateBlockHeader = 31,
    StateEntity = 40,
    StateLine = 410,
    StateArc = 420,
    StateCircle = 430,
    StatePolyline = 440,
    StateText = 450,
    StateSolid = 460,
    StateFace = 465,
    StateInsert = 470,
    StatePoint = 480,
    StateMText = 520,
    // An arc, circle or solid that is complete, waiting for the extrusion that follows its
    // coordinates until the next group 0.
    StateAwaitExtrusion = 490,
    StatePolylineHeader = 445,
    StateLwPolyline = 500,
    StateAnonymousBlock = 510, // DIMENSION and its newer kinds, ACAD_TABLE
    StateEllipse = 530,
    StateSpline = 540,
    StateInfiniteLine = 550, // RAY and XLINE
    StateLeader = 570,
    StateMultiLeader = 580, // MULTILEADER and MLEADER
    StateMLine = 590,
    StateMesh = 600,
    StateHelix = 610,     // its spline's groups
    StateHelixTail = 611, // its own groups, after them
    StateHatch = 560,
};

// The block being defined, or the one defined last.
struct TBlockDefinition {
    TBlockRecord Record; // what a by-block colour resolves to
    // False until the run's first block: a by-block colour then resolves to the current colour.
    bool Begun = false;
    bool Open = false; // between a named BLOCK and its ENDBLK
    // The name of the block being defined, or of the block an INSERT names.
    TLineText Name;
    // The header's base point and colour as read.
    double BaseX = 0;
    double BaseY = 0;
    double Colour = 0;
};

// The entity being read.
struct TEntityFields {
    double X1 = Unset, Y1 = Unset, X2 = Unset, Y2 = Unset;
    double X3 = Unset, Y3 = Unset, X4 = Unset, Y4 = Unset;
    double Colour = 0;
    TLineText Layer;
    double Radius = Unset, StartAngle = Unset, EndAngle = Unset;
    double FirstX = Unset, FirstY = Unset; // a polyline's first vertex
    std::int16_t PolylineFlags = 0;
    double XScale = 1, YScale = 1, InsertRotation = 0;
    TLineText TextString;
    double TextX = UnsetText, TextY = UnsetText, AlignX = UnsetText, AlignY = UnsetText;
    double TextHeight = 0, TextRotation = 0, TextJustify = 0;
    double TextWidthFactor = 1, TextOblique = 0, TextMirror = 0, TextVertical = 0;
    double MTextWidth = 0, MTextSpacing = 1, MTextAttachment = 1;
    // The object coordinate system of planar kinds: group 30 of the first point (the elevation)
    // and the extrusion direction 210, 220, 230.
    double Z1 = 0;
    double ExtrusionX = 0, ExtrusionY = 0, ExtrusionZ = 1;
    double PaperSpace = 0;    // group 67: 1 for an entity of paper space
    double EdgeFlags = 0;     // a 3DFACE's group 70: bits 1, 2, 4, 8 hide edges 1 ... 4
    std::int16_t Pending = 0; // the kind (its state) that StateAwaitExtrusion finishes
    // An INSERT's array: columns 70, rows 71, their spacings 44, 45.
    double Columns = 1, Rows = 1, ColumnSpacing = 0, RowSpacing = 0;
    // What a POLYLINE's header gives its vertices: the plane of a 2D polyline (its elevation is
    // the header's group 30) and whether it lies in paper space.
    TObjectAxes PolylineAxes;
    double PolylinePaperSpace = 0;
    // Mesh sizes of the header: 71 and 72 (M and N), the smoothed ones 73 and 74, surface type 75.
    double MeshM = 0, MeshN = 0, SmoothM = 0, SmoothN = 0, SurfaceType = 0;
    // The vertex being read: its flags (70) and, for a face of a polyface mesh, the vertices it
    // names (71 ... 74).
    double VertexFlags = 0;
    double Face1 = 0, Face2 = 0, Face3 = 0, Face4 = 0;
    bool InVertex = false;   // between a VERTEX keyword and the next group 0
    bool VertexDone = false; // its 10 and 20 have come
    // Bulges (42): of the vertex being read before its 10 and 20, and of the previous vertex,
    // whose segment the next vertex ends. The previous and first vertices in their own plane.
    double BulgeHere = 0, PreviousBulge = 0;
    // Widths (40, 41) likewise, negative where the vertex gives none: the header's then apply.
    double StartWidthHere = -1, EndWidthHere = -1, PreviousStartWidth = -1, PreviousEndWidth = -1;
    double DefaultStartWidth = 0, DefaultEndWidth = 0;
    double PlaneX1 = 0, PlaneY1 = 0, PlaneFirstX = 0, PlaneFirstY = 0;
    // An ELLIPSE: the z of its major axis (31), its ratio (40) and parameters (41, 42).
    double MajorZ = 0, Ratio = 1, StartParameter = 0, EndParameter = 0;
    bool Ray = false;       // a RAY, not an XLINE
    double TrueColour = -1; // group 420, 0xRRGGBB; negative for none
};

// The text of an MTEXT, its groups 3 and 1 joined in order, in a buffer of fixed size: what
// goes past it is cut. A scratch buffer, read below Length only.
constexpr std::size_t MTextCapacity = 65536;
struct TMTextBuffer {
    TScratchArray<char, MTextCapacity, TScratchReuse::AsLeft> Text;
    std::size_t Length = 0;
    void Clear() { Length = 0; }
    void Append(std::string_view part) {
        std::size_t n = std::min(part.size(), MTextCapacity - Length);
        std::memcpy(Text + Length, part.data(), n);
        Length += n;
    }
    std::string_view View() const { return {Text, Length}; }
};

struct TInterpreterState {
    std::int16_t State = StateBetweenSections;
    bool PairInHand = false; // the next iteration dispatches the current pair again
    // Completed entities are recorded while the BLOCKS section may come; false from ENTITIES on.
    bool Storing = true;
    std::int16_t CurrentColour = StartColour;
    double TextSize = StartTextSize;
    // Which extents the HEADER gave, and whether its section has ended.
    bool SawExtMin = false;
    bool SawExtMax = false;
    bool HeaderRead = false;
    // The header's $ACADVER and $DWGCODEPAGE, which say how the bytes of texts are read.
    TLineText AcadVersion;
    TLineText CodePage;
    // The header's $DIMASZ and $DIMSCALE, which size the arrowheads of leaders.
    double ArrowSize = 0.18;
    double DimScale = 1;
    // The header's $TILEMODE: 0 when the drawing was saved with a paper-space layout in front.
    double TileMode = 1;
    // Which space the ENTITIES section shows: model space, or paper space for a drawing whose
    // model space has nothing to show. Block definitions are read the same either way.
    bool ShowPaperSpace = false;
    // The entities of the ENTITIES section found in each space, counted as they are finished.
    std::int64_t ModelSpaceEntities = 0;
    std::int64_t PaperSpaceEntities = 0;
    TBlockDefinition Block;
    TEntityFields Entity;
    TMTextBuffer MText;
};
