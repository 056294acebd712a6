// Sections, the HEADER variables, the LAYER table and block headers.
#include "dxf/interpreter_states.h"
#include "store/rounding.h"

#include <cmath>
#include <limits>

namespace {

constexpr double KeywordCode = 0;
constexpr double NameCode = 2;
constexpr double VariableCode = 9;
constexpr double XCode = 10;
constexpr double YCode = 20;
constexpr double TextSizeCode = 40;
constexpr double ColourCode = 62;
constexpr double FlagsCode = 70;
constexpr double NewLayerColour = 7;
constexpr std::int64_t FrozenLayerBit = 1;

struct TKeywordState {
    std::string_view keyword;
    std::int16_t state;
};

constexpr TKeywordState Sections[] = {
    {"HEADER", StateHeader},
    {"TABLES", StateTables},
    {"BLOCKS", StateBlocks},
    {"ENTITIES", StateEntity},
};

constexpr TKeywordState HeaderVariables[] = {
    {"$EXTMAX", StateExtMax},
    {"$EXTMIN", StateExtMin},
    {"$TEXTSIZE", StateTextSize},
    {"$CECOLOR", StateCurrentColour},
};

constexpr TKeywordState TableTypes[] = {
    {"LTYPE", StateLineTypeTable},
    {"LAYER", StateLayerTable},
    {"STYLE", StateStyleTable},
    {"VIEW", StateViewTable},
    {"UCS", StateUcsTable},
    {"VPORT", StateViewportTable},
    {"DWGMGR", StateDrawingManagerTable},
};

template <std::size_t N>
bool Follow(TDrawSession& s, double code, const TKeywordState (&table)[N]) {
    if (s.GroupCode != code) return false;
    for (const TKeywordState& k : table)
        if (s.ValueText == k.keyword) {
            s.State = k.state;
            return true;
        }
    return false;
}

// A header variable looks only at the pairs right after its name: a group 0 there is passed on,
// and so is a code line that is not a number, so that it is reported.
void BackToHeader(TDrawSession& s) {
    if (s.GroupCode == KeywordCode || s.GroupCode == -1) s.PairInHand = true;
    if (!s.EndOfInput) s.State = StateHeader;
}

bool Odd(double v) {
    double r = RoundHalfAway(v);
    if (!(std::abs(r) < 0x1p62)) return false; // beyond any flag word
    return (std::int64_t(r) & FrozenLayerBit) != 0;
}

} // namespace

bool IsGroup(const TDrawSession& s, double code, std::string_view keyword) {
    return s.GroupCode == code && s.ValueText == keyword;
}

void BetweenSections(TDrawSession& s) {
    if (IsGroup(s, KeywordCode, "SECTION"))
        s.State = StateSectionName;
    else if (IsGroup(s, KeywordCode, "EOF"))
        s.EndOfInput = true;
}

void SectionName(TDrawSession& s) {
    if (!Follow(s, NameCode, Sections)) {
        s.State = StateBetweenSections; // a section we do not read
        return;
    }
    if (s.State == StateEntity) {
        s.Storing = false;
        s.InBlock = false;
    }
}

void HeaderSection(TDrawSession& s) {
    if (IsGroup(s, KeywordCode, "ENDSEC"))
        s.State = StateBetweenSections;
    else
        Follow(s, VariableCode, HeaderVariables);
}

void HeaderExtent(TDrawSession& s, double& x, double& y) {
    if (s.GroupCode == XCode) {
        x = s.GroupValue;
        s.ReadPair(s.State);
        if (s.GroupCode == YCode) y = s.GroupValue;
    }
    BackToHeader(s);
}

void HeaderTextSize(TDrawSession& s) {
    if (s.GroupCode == TextSizeCode) s.TextSize = s.GroupValue;
    BackToHeader(s);
}

void HeaderCurrentColour(TDrawSession& s) {
    if (s.GroupCode == ColourCode) s.CurrentColour = RoundToInt16(s.GroupValue);
    BackToHeader(s);
}

void TablesSection(TDrawSession& s) {
    if (IsGroup(s, KeywordCode, "ENDSEC"))
        s.State = StateBetweenSections;
    else if (IsGroup(s, KeywordCode, "TABLE"))
        s.State = StateTableType;
}

// After ENDTAB the next pair (TABLE or ENDSEC) is no table type: it goes back to the TABLES
// state, which handles it in the next iteration.
void TableType(TDrawSession& s) {
    if (!Follow(s, NameCode, TableTypes)) {
        s.PairInHand = true;
        s.State = StateTables;
    }
}

void SkippedTable(TDrawSession& s) {
    if (IsGroup(s, KeywordCode, "ENDTAB")) s.State = StateTableType;
}

void LayerTable(TDrawSession& s) {
    if (IsGroup(s, KeywordCode, "ENDTAB"))
        s.State = StateTableType;
    else if (IsGroup(s, KeywordCode, "LAYER"))
        s.State = StateLayerEntry;
}

void LayerEntry(TDrawSession& s) {
    if (s.GroupCode == NameCode) {
        AddLayer(s, s.RawLine.View(), NewLayerColour);
    } else if (s.GroupCode == ColourCode) {
        SetLastLayerColour(s, s.GroupValue);
    } else if (s.GroupCode == FlagsCode) {
        if (Odd(s.GroupValue)) FreezeLastLayer(s);
    } else if (s.GroupCode == KeywordCode) {
        s.PairInHand = true;
        s.State = StateLayerTable;
    }
}

void BlocksSection(TDrawSession& s) {
    if (IsGroup(s, KeywordCode, "ENDSEC"))
        s.State = StateBetweenSections;
    else if (IsGroup(s, KeywordCode, "BLOCK"))
        s.State = StateBlockHeader;
}

void BlockHeader(TDrawSession& s) {
    if (s.GroupCode == NameCode) {
        s.BaseX = 0;
        s.BaseY = 0;
        s.BlockColour = s.CurrentColour;
        s.BlockName = s.RawLine;
        BeginBlock(s, s.BlockName.View());
    } else if (s.GroupCode == ColourCode) {
        s.BlockColour = s.GroupValue;
    } else if (s.GroupCode == XCode) {
        s.BaseX = s.GroupValue;
    } else if (s.GroupCode == YCode) {
        s.BaseY = s.GroupValue;
    } else if (s.GroupCode == KeywordCode) {
        s.PairInHand = true;
        s.State = StateEntity;
    }
}
