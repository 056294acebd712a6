// One drawing run: the state that lives from the start of the interpreter to its return, and the
// run driver that prepares the window and the metafile around it.
#pragma once

#include "dxf/group_reader.h"
#include "render/render_state.h"

#include <cstdint>
#include <string>

// Marker values of entity fields that no group has set.
constexpr double Unset = -9999;
constexpr double UnsetText = -999;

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
};

struct TDrawSession : TRenderState, TGroupReader {
    bool PairInHand = false; // the next iteration dispatches the current pair again
    std::int16_t State = StateBetweenSections;
    bool Storing = true; // completed entities go to EntityStore; false from ENTITIES on
    double TextSize = 0.2;
    double BaseX = 0;
    double BaseY = 0;
    double BlockColour = 0;
    std::int16_t PolylineFlags = 0;

    // The entity being read.
    double X1 = Unset, Y1 = Unset, X2 = Unset, Y2 = Unset;
    double X3 = Unset, Y3 = Unset, X4 = Unset, Y4 = Unset;
    double EntityColour = 0;
    TLineText LayerName;
    double Radius = Unset, StartAngle = Unset, EndAngle = Unset;
    double FirstX = Unset, FirstY = Unset;
    double XScale = 1, YScale = 1, InsertRotation = 0;
    TLineText TextString;
    double TextX = UnsetText, TextY = UnsetText, AlignX = UnsetText, AlignY = UnsetText;
    double TextHeight = 0, TextRotation = 0, TextJustify = 0;
};

// How an interpreter run ended.
enum class TRunEnd {
    Read,       // the file was read to its end, or to an invalid group code
    CannotOpen, // the file could not be opened: nothing was read
};

// The whole run on the window's FileName, drawing on the window and, with toMetafile, recording
// the same calls into a metafile named after the file.
void DrawDxfFile(TDrawingWindow& window, bool toMetafile);
TRunEnd InterpretDxf(TDrawingWindow& window, bool toMetafile);
// False when the DXF file cannot be opened; the run then reads nothing.
bool StartRun(TDrawSession& session);
void EndRun(TDrawSession& session);

// The metafile of a DXF path: the last path component cut at its first dot, then ".WMF". False
// when the name would not fit the 80-byte buffer (NUL included).
bool MetafileName(const char* dxfPath, std::string& name);

// The dispatch of the pair at hand by State.
void DispatchPair(TDrawSession& session);
