// Reading a run's metafile trace in the terms of the drawing: the records after the run's own
// first pen, the pen slots selected, the segments drawn.
#pragma once

#include "render/output_targets.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace run_test {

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
    std::map<int, int> slotOfObject;
    std::vector<int> slots;
    for (const std::string& line : trace) {
        std::istringstream in(line);
        std::string record, field;
        int index = -1;
        in >> record >> index;
        if (record == "CREATEPENINDIRECT") {
            while (in >> field)
                if (field.starts_with("colour=")) {
                    for (int slot = 0; slot < PenCount; ++slot) {
                        COLORREF c = PenPalette[slot];
                        if (field == "colour=" + std::to_string(GetRValue(c)) + "," +
                                         std::to_string(GetGValue(c)) + "," +
                                         std::to_string(GetBValue(c)))
                            slotOfObject[index] = slot;
                    }
                }
        } else if (record == "CREATEBRUSHINDIRECT" || record == "DELETEOBJECT") {
            slotOfObject.erase(index);
        } else if (record == "SELECTOBJECT" && slotOfObject.count(index)) {
            slots.push_back(slotOfObject[index]);
        }
    }
    return slots;
}

// Each segment drawn as "x1,y1 x2,y2": a move sets the position, a line draws from it.
inline std::vector<std::string> DrawnSegments(const std::vector<std::string>& trace) {
    std::vector<std::string> segments;
    std::string at;
    for (const std::string& line : trace) {
        std::istringstream in(line);
        std::string record;
        int x = 0, y = 0;
        in >> record >> x >> y;
        if (record != "MOVETO" && record != "LINETO") continue;
        std::string to = std::to_string(x) + "," + std::to_string(y);
        if (record == "LINETO") segments.push_back(at + " " + to);
        at = to;
    }
    return segments;
}

} // namespace run_test
