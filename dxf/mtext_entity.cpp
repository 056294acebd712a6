// MTEXT: its text in groups 3 and then 1, finished at the next group 0 like TEXT.
#include "dxf/entity_fields.h"
#include "dxf/interpreter_states.h"
#include "render/curve_walker.h"
#include "render/mtext.h"

#include <cmath>

namespace {

using E = TEntityFields;

constexpr TGroupField MTextGroups[] = {
    {10, &E::X1},           {20, &E::Y1},           {11, &E::X2},
    {21, &E::Y2},           {40, &E::TextHeight},   {41, &E::MTextWidth},
    {44, &E::MTextSpacing}, {50, &E::TextRotation}, {71, &E::MTextAttachment},
    {72, &E::TextJustify},  {62, &E::Colour}};

void FinishMText(TDrawSession& s) {
    E& e = s.Run.Entity;
    if (!IsSet(e.X1) || !IsSet(e.Y1)) e.X1 = e.Y1 = 0;
    MakeRelative(s, {&E::X1}, {&E::Y1});
    if (!ResolveEntityColour(s)) return;
    // The direction vector, when there is one, wins over the rotation. The rotation is read in
    // degrees, as the programs that write it write it (and as every other angle of DXF is).
    double direction = e.TextRotation * DegreesToRadians;
    if (IsSet(e.X2) && IsSet(e.Y2) && (e.X2 != 0 || e.Y2 != 0)) direction = std::atan2(e.Y2, e.X2);
    TMTextShape shape{{e.X1, e.Y1}, e.TextHeight,      e.MTextWidth, e.MTextSpacing,
                      direction,    e.MTextAttachment, e.Colour,     e.TextJustify};
    DrawMTextEntity(*s.Out, s.Font, s.Decoder, shape, s.Run.MText.View());
}

} // namespace

void StartMText(TDrawSession& s) {
    E& e = s.Run.Entity;
    e.X1 = e.Y1 = e.X2 = e.Y2 = Unset;
    e.TextHeight = s.Run.TextSize;
    e.TextRotation = 0;
    e.MTextWidth = 0;
    e.MTextSpacing = 1;
    e.MTextAttachment = 1;
    e.TextJustify = 1; // the drawing direction
    s.Run.MText.Clear();
    StartAnyEntity(s);
    s.Run.State = StateMText;
}

void MTextEntity(TDrawSession& s) {
    if (FinishedByKeyword(s, FinishMText)) return;
    if (s.Reader.GroupCode == group::Text || s.Reader.GroupCode == group::CodePage) {
        s.Run.MText.Append(s.Reader.RawLine.View());
    } else {
        Collect(s, MTextGroups);
    }
}
