// The interpreter's states, one handler a state or a family of states, each acting on the pair
// at hand. DispatchPair picks the handler by State.
#pragma once

#include "dxf/draw_session.h"

// Between and at the level of sections: the HEADER variables, the tables, block headers.
void BetweenSections(TDrawSession& s);
void SectionName(TDrawSession& s);
void HeaderSection(TDrawSession& s);
void HeaderExtent(TDrawSession& s, double& x, double& y);
void HeaderTextSize(TDrawSession& s);
void HeaderCurrentColour(TDrawSession& s);
void HeaderTileMode(TDrawSession& s);
void HeaderTextEncoding(TDrawSession& s, double code, TLineText& value);
void HeaderReal(TDrawSession& s, double& value);
void TablesSection(TDrawSession& s);
void TableType(TDrawSession& s);
void SkippedTable(TDrawSession& s);
void LayerTable(TDrawSession& s);
void LayerEntry(TDrawSession& s);
void BlockRecordTable(TDrawSession& s);
void BlockRecordEntry(TDrawSession& s);
// The name of the block whose record has the handle, if the BLOCK_RECORD table gave it.
bool BlockOfHandle(const TDrawSession& s, std::uint64_t handle, std::string_view& name);
// A handle as files write it, in hexadecimal; false for a line that is none.
bool ParseHandle(std::string_view text, std::uint64_t& handle);
void BlocksSection(TDrawSession& s);
void BlockHeader(TDrawSession& s);
// A named BLOCK opens its definition; ENDBLK closes it.
void BeginBlock(TDrawSession& s);
void EndBlockDefinition(TDrawSession& s);

// State 40 and the entities.
void EntityKeyword(TDrawSession& s);
void LineEntity(TDrawSession& s);
void ArcEntity(TDrawSession& s);
void CircleEntity(TDrawSession& s);
void PointEntity(TDrawSession& s);
void SolidEntity(TDrawSession& s);
void FaceEntity(TDrawSession& s);
void PolylineVertices(TDrawSession& s);
void TextEntity(TDrawSession& s);
void InsertEntity(TDrawSession& s);
void MTextEntity(TDrawSession& s);
void AwaitingExtrusion(TDrawSession& s);
void PolylineHeader(TDrawSession& s);
void LwPolylineEntity(TDrawSession& s);
void AnonymousBlockEntity(TDrawSession& s);
void EllipseEntity(TDrawSession& s);
void SplineEntity(TDrawSession& s);
void InfiniteLineEntity(TDrawSession& s);
void LeaderEntity(TDrawSession& s);
void MultiLeaderEntity(TDrawSession& s);
void MLineEntity(TDrawSession& s);
void MeshEntity(TDrawSession& s);
void HelixEntity(TDrawSession& s);
void HelixTail(TDrawSession& s);

// Draws the arc, circle or solid that waits for its extrusion, if one does: at the end of the
// reading, which no group 0 announces.
void FinishAwaitingEntity(TDrawSession& s);

// Keywords of state 40 that start the kinds of polylines, texts and inserts.
void StartPolyline(TDrawSession& s);
void StartVertex(TDrawSession& s);
void StartText(TDrawSession& s);
void StartInsert(TDrawSession& s);
void StartMText(TDrawSession& s);
void StartLwPolyline(TDrawSession& s);
void StartDimension(TDrawSession& s);
void StartTable(TDrawSession& s);
void StartEllipse(TDrawSession& s);
void StartSpline(TDrawSession& s);
void StartRay(TDrawSession& s);
void StartXLine(TDrawSession& s);
void StartLeader(TDrawSession& s);
void StartMultiLeader(TDrawSession& s);
void StartMLine(TDrawSession& s);
void StartMesh(TDrawSession& s);
void StartHelix(TDrawSession& s);
