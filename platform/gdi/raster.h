// Rasterising on a surface: the pixel rules of the drawing calls, free of any DC or handle.
// Every function clips to the surface; coordinates far outside it cost no more than near ones.
#pragma once

#include "platform/gdi/surface.h"

namespace platform::raster {

// The line from (x0, y0) to (x1, y1) without its end pixel (Bresenham; a line of zero length
// paints nothing). The pixels painted inside the surface are the same as if the surface were
// unbounded.
void Line(Surface& surface, Pixel pixel, int x0, int y0, int x1, int y1);

// The inside of the closed polygon, alternate (even-odd) rule: a pixel is filled when its centre
// lies inside. The outline is not drawn here.
void FillPolygon(Surface& surface, Pixel pixel, const POINT* points, int count);

// The inside of several closed polygons taken together, alternate rule: a polygon inside another
// is a hole. counts gives the points of each, one after another in points.
void FillPolyPolygon(Surface& surface, Pixel pixel, const POINT* points, const int* counts,
                     int polygons);

// The closed outline: Line from each point to the next and from the last back to the first.
void PolygonOutline(Surface& surface, Pixel pixel, const POINT* points, int count);

// The rectangle without its right and bottom edges.
void FillRect(Surface& surface, Pixel pixel, const RECT& rect);

// Copies a width x height block; the parts outside either surface are left out.
void Copy(Surface& dest, int x, int y, int width, int height, const Surface& source, int sourceX,
          int sourceY);

// Copies the source rectangle onto the destination rectangle, nearest pixel when the sizes
// differ (a negative size mirrors); equal sizes give exactly Copy.
void Stretch(Surface& dest, int x, int y, int width, int height, const Surface& source, int sourceX,
             int sourceY, int sourceWidth, int sourceHeight);

} // namespace platform::raster
