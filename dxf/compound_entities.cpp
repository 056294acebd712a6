// TEXT and INSERT: the entities that know they are complete only at the next group 0.
#include "dxf/entity_fields.h"
#include "dxf/interpreter_states.h"
#include "dxf/object_axes.h"
#include "dxf/plane_output.h"
#include "render/text.h"

namespace {

using E = TEntityFields;

constexpr TGroupField TextGroups[] = {
    {10, &E::TextX},        {20, &E::TextY},       {11, &E::AlignX},
    {21, &E::AlignY},       {62, &E::Colour},      {40, &E::TextHeight},
    {50, &E::TextRotation}, {72, &E::TextJustify}, {41, &E::TextWidthFactor},
    {51, &E::TextOblique},  {71, &E::TextMirror},  {73, &E::TextVertical},
    {30, &E::Z1},           {210, &E::ExtrusionX}, {220, &E::ExtrusionY},
    {230, &E::ExtrusionZ}};
constexpr TGroupField InsertGroups[] = {{10, &E::X1},
                                        {20, &E::Y1},
                                        {41, &E::XScale},
                                        {42, &E::YScale},
                                        {50, &E::InsertRotation},
                                        {62, &E::Colour},
                                        {30, &E::Z1},
                                        {210, &E::ExtrusionX},
                                        {220, &E::ExtrusionY},
                                        {230, &E::ExtrusionZ},
                                        {70, &E::Columns},
                                        {71, &E::Rows},
                                        {44, &E::ColumnSpacing},
                                        {45, &E::RowSpacing}};

// Runs once the whole entity is collected, since its groups may come in any order and the axes
// need the extrusion and Z1 together.
void FinishText(TDrawSession& s) {
    E& e = s.Run.Entity;
    // A text in a plane of its own is laid out in the plane's coordinates, which then go to the
    // world's: seen from below it shows mirrored, where the file puts it.
    const TObjectAxes axes = EntityAxes(e);
    const bool inPlane = !IsWorld(axes);
    // Only world coordinates can be made relative here. A text in its own plane keeps its points
    // as read, and the origin given to TPlaneOutput carries the shift instead; doing both would
    // move it twice.
    if (!inPlane) {
        e.TextX -= s.OriginX;
        e.TextY -= s.OriginY;
        // UnsetText marks a missing alignment point. Shifting it by a block's base would turn the
        // mark into an ordinary coordinate.
        if (e.AlignX != UnsetText) {
            e.AlignX -= s.OriginX;
            e.AlignY -= s.OriginY;
        }
    }
    if (!ResolveEntityColour(s)) return;
    const TWorldPoint origin = ObjectToWorld(axes, 0, 0, e.Z1);
    TPlaneOutput plane(*s.Out, {origin.X - s.OriginX, origin.Y - s.OriginY},
                       {axes.AxisX.X, axes.AxisX.Y}, {axes.AxisY.X, axes.AxisY.Y});
    TEntityOutput& out = inPlane ? plane : *s.Out;
    // Decoded codes are never more than the bytes they come from.
    std::uint8_t codes[MaxLineLength], marks[MaxLineLength];
    std::size_t n = DecodeText(s.Decoder, e.TextString.View(), codes, marks, MaxLineLength);
    // The style only points at marks, so DecodeText has to fill them first and both buffers must
    // last until the text is drawn.
    TTextStyle style{e.TextWidthFactor, e.TextOblique, e.TextMirror, e.TextVertical, marks};
    DrawTextEntity(out, s.Font, e.TextX, e.TextY, e.AlignX, e.AlignY, e.TextJustify, e.TextHeight,
                   e.TextRotation, e.Colour, {reinterpret_cast<const char*>(codes), n}, style);
}

void FinishInsert(TDrawSession& s) {
    E& e = s.Run.Entity;
    TPlacement p{e.X1, e.Y1, e.XScale, e.YScale, e.InsertRotation};
    p.Columns = e.Columns;
    p.Rows = e.Rows;
    p.ColumnSpacing = e.ColumnSpacing;
    p.RowSpacing = e.RowSpacing;
    // The turn into world coordinates comes before MakeRelative, because the origin that is
    // subtracted is itself a world point.
    p = PlacementToWorld(EntityAxes(e), p, e.Z1);
    e.X1 = p.X;
    e.Y1 = p.Y;
    // MakeRelative works on entity fields, so the world point passes through X1 and Y1 and is
    // copied back into the placement.
    MakeRelative(s, {&E::X1}, {&E::Y1});
    p.X = e.X1;
    p.Y = e.Y1;
    if (ResolveEntityColour(s)) s.Out->Insert(s.Run.Block.Name.View(), p, e.Colour);
}

} // namespace

// The entity fields are reused from one entity to the next, so each default is set again here. A
// text without group 40 takes Run.TextSize, and one without group 41 a width factor of 1.
void StartText(TDrawSession& s) {
    E& e = s.Run.Entity;
    e.TextString.Clear();
    e.TextX = e.TextY = e.AlignX = e.AlignY = UnsetText;
    e.TextHeight = s.Run.TextSize;
    e.TextRotation = 0;
    e.TextJustify = 0;
    e.TextWidthFactor = 1;
    e.TextOblique = e.TextMirror = e.TextVertical = 0;
    StartAnyEntity(s);
    StartObjectAxes(s);
    s.Run.State = StateText;
}

// The keyword check comes first: the pair that ends the text belongs to what follows and must not
// be collected. A repeated string replaces the earlier one.
void TextEntity(TDrawSession& s) {
    if (FinishedByKeyword(s, FinishText)) return;
    if (s.Reader.GroupCode == group::Text) {
        s.Run.Entity.TextString = s.Reader.RawLine;
    } else {
        Collect(s, TextGroups);
    }
}

// With these defaults an INSERT that gives only a name and a point is placed once, unscaled and
// unrotated: one column, one row, no spacing.
void StartInsert(TDrawSession& s) {
    E& e = s.Run.Entity;
    e.X1 = e.Y1 = Unset;
    e.XScale = e.YScale = 1;
    e.InsertRotation = 0;
    e.Columns = e.Rows = 1;
    e.ColumnSpacing = e.RowSpacing = 0;
    StartAnyEntity(s);
    StartObjectAxes(s);
    s.Run.Block.Name.Clear();
    s.Run.State = StateInsert;
}

void InsertEntity(TDrawSession& s) {
    if (FinishedByKeyword(s, FinishInsert)) return;
    // The name goes into Run.Block.Name, not an entity field. The last one read counts, whereas
    // AnonymousBlockEntity keeps the first.
    if (s.Reader.GroupCode == group::Name) {
        s.Run.Block.Name = s.Reader.RawLine;
    } else {
        Collect(s, InsertGroups);
    }
}
