#include "render/curve_walker.h"

#include <cmath>

namespace {

// Vertices -360 ... 1079: ten turns back and twenty forward, which covers every arc that angles
// of a drawing give; sines and cosines are a large part of drawing circles otherwise.
constexpr int FirstTabledVertex = -360;
constexpr int TabledVertices = 1440;

struct TVertexTable {
    double cosines[TabledVertices];
    double sines[TabledVertices];
    TVertexTable() {
        for (int i = 0; i < TabledVertices; ++i) {
            double t = double(FirstTabledVertex + i) * ArcStep;
            cosines[i] = std::cos(t);
            sines[i] = std::sin(t);
        }
    }
};

// Made before main, not on first use: a static inside ArcVertex would be checked every vertex.
const TVertexTable VertexTable;

} // namespace

void ArcVertex(double k, double& cosT, double& sinT) {
    double i = k - FirstTabledVertex;
    if (i >= 0 && i < TabledVertices) {
        cosT = VertexTable.cosines[int(i)];
        sinT = VertexTable.sines[int(i)];
        return;
    }
    double t = k * ArcStep;
    cosT = std::cos(t);
    sinT = std::sin(t);
}
