// A metafile trace read back as the drawing calls that made it: each pen selection as the colour
// slot of the pen ("PEN 3"), moves, lines and polygons as recorded, object creation and deletion
// left out. Tests then say what was drawn in the terms of the drawing.
#pragma once

#include "render/output_targets.h"
#include "tests/support/dxf_builder.h"
#include "tests/support/run_harness.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace run_test {

namespace detail {

inline int SlotOfColour(const std::string& rgb) {
    for (int slot = 0; slot < PenCount; ++slot) {
        COLORREF c = PenPalette[slot];
        std::string text = std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," +
                           std::to_string(GetBValue(c));
        if (text == rgb) return slot;
    }
    return -1;
}

} // namespace detail

// The calls of the trace; with withStartPen false, the run's own first selection of the white
// pen (made before the file is read) is left out, and so is the closing EOF.
inline std::vector<std::string> Calls(const std::vector<std::string>& trace,
                                      bool withStartPen = false) {
    std::map<int, std::string> objects; // object index -> "PEN n" or "BRUSH"
    std::vector<std::string> calls;
    for (const std::string& line : trace) {
        std::istringstream in(line);
        std::string record;
        int index = -1;
        in >> record;
        if (record == "CREATEPENINDIRECT" || record == "CREATEBRUSHINDIRECT") {
            in >> index;
            std::string field, colour;
            while (in >> field)
                if (field.starts_with("colour=")) colour = field.substr(7);
            objects[index] = record == "CREATEPENINDIRECT"
                                 ? "PEN " + std::to_string(detail::SlotOfColour(colour))
                                 : "BRUSH";
        } else if (record == "DELETEOBJECT") {
            in >> index;
            objects.erase(index);
        } else if (record == "SELECTOBJECT") {
            in >> index;
            auto found = objects.find(index);
            calls.push_back(found == objects.end() ? line : found->second);
        } else if (record != "EOF") {
            calls.push_back(line);
        }
    }
    if (!withStartPen && !calls.empty() && calls.front() == "PEN 7") calls.erase(calls.begin());
    return calls;
}

// The segments drawn, each as "x1,y1 x2,y2" in pixels: a move sets the position, a line draws
// from it and moves it on.
inline std::vector<std::string> Segments(const std::vector<std::string>& trace) {
    std::vector<std::string> segments;
    std::string at;
    for (const std::string& line : trace) {
        std::istringstream in(line);
        std::string record;
        int x, y;
        in >> record;
        if (record != "MOVETO" && record != "LINETO") continue;
        in >> x >> y;
        std::string to = std::to_string(x) + "," + std::to_string(y);
        if (record == "LINETO") segments.push_back(at + " " + to);
        at = to;
    }
    return segments;
}

// The same segments expected from world strokes {x1, y1, x2, y2} in a view of 100 pixels a unit,
// y upwards on the 400 pixels of the window.
inline std::vector<std::string> WorldSegments(const std::vector<std::array<double, 4>>& strokes) {
    auto at = [](double x, double y) {
        return std::to_string(std::lround(100 * x)) + "," +
               std::to_string(std::lround(400 - 100 * y));
    };
    std::vector<std::string> segments;
    for (const auto& [x1, y1, x2, y2] : strokes)
        segments.push_back(at(x1, y1) + " " + at(x2, y2));
    return segments;
}

inline std::vector<std::string> operator+(std::vector<std::string> a,
                                          const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The calls of one line in pixels: its pen, the move to its start, the line to its end.
inline std::vector<std::string> Stroke(int pen, int x1, int y1, int x2, int y2) {
    return {"PEN " + std::to_string(pen), "MOVETO " + std::to_string(x1) + " " + std::to_string(y1),
            "LINETO " + std::to_string(x2) + " " + std::to_string(y2)};
}

// The records that the entities made: the run's white start pen (its creation and selection)
// and the closing EOF left out.
inline std::vector<std::string> DrawingRecords(const std::vector<std::string>& trace) {
    std::vector<std::string> records = trace;
    if (records.size() >= 2 && records[0].starts_with("CREATEPENINDIRECT 0 ") &&
        records[1] == "SELECTOBJECT 0")
        records.erase(records.begin(), records.begin() + 2);
    if (!records.empty() && records.back() == "EOF") records.pop_back();
    return records;
}

// The slot of each pen selected, in order, the start pen included; brushes are left out.
inline std::vector<int> SelectedPens(const std::vector<std::string>& trace) {
    std::vector<int> slots;
    for (const std::string& call : Calls(trace, true))
        if (call.starts_with("PEN ")) slots.push_back(std::stoi(call.substr(4)));
    return slots;
}

// How many lines of the calls are exactly call.
inline int Count(const std::vector<std::string>& calls, const std::string& call) {
    int n = 0;
    for (const std::string& c : calls)
        n += c == call;
    return n;
}

// The calls recorded for a drawing of the blocks and entities given, shown one unit a pixel
// (the header's extents the window's pixels), with no message.
inline std::vector<std::string> RecordedCalls(const TPairs& blocks, const TPairs& entities) {
    TRunHarness run;
    run.UseDxf(Drawing(Section("HEADER", PixelExtents()) + Section("BLOCKS", blocks) +
                       Section("ENTITIES", entities)));
    run.Run(true);
    EXPECT_TRUE(run.Messages().empty());
    return Calls(run.Trace());
}

} // namespace run_test
