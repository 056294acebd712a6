/*
 * Hands each pair of the file to the handler for the state the run is in. The handlers choose
 * their successors by setting Run.State: StartText sets StateText, for example, so the following
 * pairs reach TextEntity until the text is finished. NextPair calls this once for each pair, and
 * everything kept between calls lives in the session.
 */
#include "dxf/group_codes.h"
#include "dxf/interpreter_states.h"

void DispatchPair(TDrawSession& s) {
    switch (s.Run.State) {
    case StateBetweenSections:
        BetweenSections(s);
        break;
    case StateSectionName:
        SectionName(s);
        break;
    case StateHeader:
        HeaderSection(s);
        break;
    // The flag tells ExtentsUnusable that this corner was given, so its values are worth checking.
    // The values go through HeaderView because InterpretWatched points that at IgnoredHeader when
    // a fitted or chosen view must not be overwritten by the file's.
    case StateExtMax:
        s.Run.SawExtMax = true;
        HeaderExtent(s, s.HeaderView->WorldRight, s.HeaderView->WorldTop);
        break;
    case StateExtMin:
        s.Run.SawExtMin = true;
        HeaderExtent(s, s.HeaderView->WorldLeft, s.HeaderView->WorldBottom);
        break;
    case StateTextSize:
        HeaderTextSize(s);
        break;
    case StateCurrentColour:
        HeaderCurrentColour(s);
        break;
    case StateAcadVersion:
        HeaderTextEncoding(s, group::Text, s.Run.AcadVersion);
        break;
    case StateCodePage:
        HeaderTextEncoding(s, group::CodePage, s.Run.CodePage);
        break;
    case StateTileMode:
        HeaderTileMode(s);
        break;
    case StateArrowSize:
        HeaderReal(s, s.Run.ArrowSize);
        break;
    case StateDimScale:
        HeaderReal(s, s.Run.DimScale);
        break;
    case StateTables:
        TablesSection(s);
        break;
    case StateTableType:
        TableType(s);
        break;
    // These tables share one handler, so a state added to this group has its entries passed over
    // too.
    case StateLineTypeTable:
    case StateStyleTable:
    case StateViewTable:
    case StateUcsTable:
    case StateViewportTable:
    case StateDrawingManagerTable:
        SkippedTable(s);
        break;
    case StateLayerTable:
        LayerTable(s);
        break;
    case StateLayerEntry:
        LayerEntry(s);
        break;
    case StateBlockRecordTable:
        BlockRecordTable(s);
        break;
    case StateBlockRecordEntry:
        BlockRecordEntry(s);
        break;
    case StateBlocks:
        BlocksSection(s);
        break;
    case StateBlockHeader:
        BlockHeader(s);
        break;
    case StateEntity:
        EntityKeyword(s);
        break;
    case StateLine:
        LineEntity(s);
        break;
    case StateArc:
        ArcEntity(s);
        break;
    case StateCircle:
        CircleEntity(s);
        break;
    case StatePoint:
        PointEntity(s);
        break;
    case StateSolid:
        SolidEntity(s);
        break;
    case StateFace:
        FaceEntity(s);
        break;
    case StatePolyline:
        PolylineVertices(s);
        break;
    case StateText:
        TextEntity(s);
        break;
    case StateInsert:
        InsertEntity(s);
        break;
    case StateMText:
        MTextEntity(s);
        break;
    // If the input ends in this state, NextPair finishes the waiting entity itself before it stops
    // the run, so the entity is not lost for want of another pair.
    case StateAwaitExtrusion:
        AwaitingExtrusion(s);
        break;
    case StatePolylineHeader:
        PolylineHeader(s);
        break;
    case StateLwPolyline:
        LwPolylineEntity(s);
        break;
    // Dimensions and tables share this state; Finish tells them apart by FirstX, which is left
    // unset for a table.
    case StateAnonymousBlock:
        AnonymousBlockEntity(s);
        break;
    case StateEllipse:
        EllipseEntity(s);
        break;
    case StateSpline:
        SplineEntity(s);
        break;
    case StateInfiniteLine:
        InfiniteLineEntity(s);
        break;
    case StateLeader:
        LeaderEntity(s);
        break;
    case StateMultiLeader:
        MultiLeaderEntity(s);
        break;
    case StateMLine:
        MLineEntity(s);
        break;
    case StateMesh:
        MeshEntity(s);
        break;
    case StateHelix:
        HelixEntity(s);
        break;
    case StateHelixTail:
        HelixTail(s);
        break;
    // NextPair still dispatches after it has set StateStopped, on an invalid group code for
    // instance, so this case has to do nothing.
    default:
        break; // stopped: the pair is not looked at
    }
}
