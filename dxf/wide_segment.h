// Wide polyline segments: a segment at least two pixels wide is a filled band, a narrower one
// draws its centre line.
#pragma once

#include "dxf/bulge_arc.h"
#include "dxf/draw_session.h"
#include "geometry/arbitrary_axis.h"

// Whether a segment whose width goes from w0 to w1 is drawn as a band in the run's view.
bool IsWide(const TDrawSession& s, double w0, double w1);

// The band along the centre line's points (in the object plane given by axes and elevation),
// its width going from w0 to w1, in the entity's colour: one filled quadrilateral a step, so that
// block definitions keep them as solids.
void DrawBand(TDrawSession& s, const TObjectAxes& axes, double elevation,
              const TWorldPoint (&centre)[MaxBulgePoints], std::size_t count, double w0, double w1);
