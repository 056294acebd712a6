// The interpreter's own state: its state number, what the HEADER set, the block being defined and
// the fields of the entity being read.
#pragma once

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
    StateMText = 490,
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
};

// The text of an MTEXT, its groups 3 and 1 joined in order, in a buffer of fixed size: what
// goes past it is cut.
constexpr std::size_t MTextCapacity = 65536;
struct TMTextBuffer {
    char Text[MTextCapacity];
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
    TBlockDefinition Block;
    TEntityFields Entity;
    TMTextBuffer MText;
};
