// One drawing run: the parts that live from the start of the interpreter to its return (the
// reader, the interpreter's state, the tables, the view, the font, block insertion and the
// outputs), and the run driver that prepares the window and the metafile around it.
#pragma once

#include "dxf/block_recorder.h"
#include "dxf/group_reader.h"
#include "dxf/hatch_state.h"
#include "dxf/interpreter_state.h"
#include "dxf/kind_buffers.h"
#include "dxf/vertex_buffers.h"
#include "geometry/arc_flatten.h"
#include "render/block_insert.h"
#include "render/draw_output.h"
#include "render/entity_output.h"
#include "render/measure_output.h"
#include "render/output_targets.h"
#include "render/stroke_font.h"
#include "render/text_encoding.h"
#include "render/view_transform.h"
#include "store/drawing_tables.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct TDrawSession {
    // A run that draws onto window (and, with toMetafile, its metafile).
    TDrawSession(TDrawingWindow& window, bool toMetafile);
    // A run that only measures what it would draw.
    TDrawSession();
    TDrawSession(const TDrawSession&) = delete;
    TDrawSession& operator=(const TDrawSession&) = delete;

    TGroupReader Reader;
    TInterpreterState Run;
    TDrawingTables Tables;
    TView View;
    // Where the HEADER's extents go: the view, or nowhere once the view is fitted to the drawing.
    TView* HeaderView = &View;
    TView IgnoredHeader;
    TStrokeFont Font;
    TTextDecoder Decoder; // as the header says texts are written
    TBlockExpansion Blocks{Tables};
    TLwPolylineState LwPolyline;
    TMeshState Mesh;
    TScratch<TSplineState, TScratchReuse::AsLeft> Spline;
    // Taken by the first LEADER, MULTILEADER, MLINE or MESH of the run (KindStates()), the first
    // MESH (MeshBuffers()) and the first HATCH, each as new.
    TScratch<TKindStates, TScratchReuse::AsNew> Kinds;
    TScratch<TSubdMeshState, TScratchReuse::AsNew> SubdMesh;
    std::unique_ptr<TBlockHandles> BlockHandles; // made by the first BLOCK_RECORD entry
    TKindStates& KindStates() { return *Kinds; }
    TSubdMeshState& MeshBuffers() { return *SubdMesh; }
    TScratch<THatchState, TScratchReuse::AsNew> Hatch;
    // The points of an ELLIPSE, written before the polyline reads them.
    TScratchArray<TWorldPoint, MaxCurveChords + 1, TScratchReuse::AsLeft> CurvePoints;

    // Where entities go outside block definitions: drawn, or measured.
    TDrawingWindow* Window = nullptr;
    std::optional<TDrawOutput> Drawn;
    TMeasureOutput Measured{Blocks};
    TEntityOutput& Shown;
    // Inside them: recorded, or nowhere once the ENTITIES section has begun.
    TBlockRecorder Recorded;
    TDiscardOutput Discarded;
    TBothOutputs RecordedAndShown{Recorded, Shown};

    // The output in use, and the point that coordinates are taken relative to: the block's base
    // point while a block definition is recorded, else the origin.
    TEntityOutput* Out = &RecordedAndShown;
    double OriginX = 0;
    double OriginY = 0;
};

// Picks the output and the origin from whether the run stores and whether a block is open: once,
// whenever either changes, and not for every entity.
void PickOutput(TDrawSession& session);

// How an interpreter run ended.
enum class TRunEnd {
    Read,       // the file was read to its end, or to an invalid group code
    CannotOpen, // the file could not be opened: nothing was read
    Changed,    // the file changed between measuring and drawing, or while it was drawn
    Stopped,    // the person stopped it (Esc, a close request): what was drawn stays
};

// Whether the HEADER's extents cannot show any drawing: one of their values is the "unset" value
// that writers put there (a magnitude of 1e19 or more), or both are given and span nothing on an
// axis.
bool ExtentsUnusable(const TInterpreterState& run, const TView& header);

// The whole run on the window's FileName, drawing on the window and, with toMetafile, recording
// the same calls into a metafile named after the file. The view is fitted to the drawing when
// the window asks for it or when the header's extents are unusable: a measuring pass reads the
// file first.
void DrawDxfFile(TDrawingWindow& window, bool toMetafile);
TRunEnd InterpretDxf(TDrawingWindow& window, bool toMetafile);
// The world box of everything the DXF file would draw; false when it cannot be opened. An
// invalid group code ends the reading, as it ends a run, but is not reported.
bool MeasureDxf(const char* path, TWorldBox& box);
// False when the DXF file cannot be opened; the run then reads nothing.
bool StartRun(TDrawSession& session, const char* path, HWND owner);
void EndRun(TDrawSession& session);

// The metafile of a DXF path: the last path component cut at its first dot, then ".WMF". False
// when the name would not fit the path buffer (FileNameSize, NUL included).
bool MetafileName(const char* dxfPath, std::string& name);

// The dispatch of the pair at hand by State.
void DispatchPair(TDrawSession& session);
