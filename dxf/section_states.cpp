// Sections, the HEADER variables, the LAYER table and block headers.
#include "dxf/entity_fields.h"
#include "dxf/interpreter_states.h"
#include "store/rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A layer gets this colour when its name is read; a colour group later in the same entry replaces
// it.
constexpr double NewLayerColour = 7;
constexpr std::int64_t FrozenLayerBit = 1;

struct TKeywordState {
    std::string_view keyword;
    std::int16_t state;
};

// A section missing from this list sends SectionName back to the state between sections, where its
// pairs pass unread until the next SECTION or EOF.
constexpr TKeywordState Sections[] = {
    {"HEADER", StateHeader},
    {"TABLES", StateTables},
    {"BLOCKS", StateBlocks},
    {"ENTITIES", StateEntity},
};

constexpr TKeywordState HeaderVariables[] = {
    {"$EXTMAX", StateExtMax},       {"$EXTMIN", StateExtMin},
    {"$TEXTSIZE", StateTextSize},   {"$CECOLOR", StateCurrentColour},
    {"$ACADVER", StateAcadVersion}, {"$DWGCODEPAGE", StateCodePage},
    {"$DIMASZ", StateArrowSize},    {"$DIMSCALE", StateDimScale},
    {"$TILEMODE", StateTileMode},
};

constexpr TKeywordState TableTypes[] = {
    {"LTYPE", StateLineTypeTable},
    {"LAYER", StateLayerTable},
    {"STYLE", StateStyleTable},
    {"VIEW", StateViewTable},
    {"UCS", StateUcsTable},
    {"VPORT", StateViewportTable},
    {"DWGMGR", StateDrawingManagerTable},
    {"BLOCK_RECORD", StateBlockRecordTable},
};

// Changes the state only on a match of both the group code and the whole keyword. On false the
// state is untouched, so the caller decides where an unknown name leads.
template <std::size_t N>
bool Follow(TDrawSession& s, double code, const TKeywordState (&table)[N]) {
    if (s.Reader.GroupCode != code) return false;
    for (const TKeywordState& k : table)
        if (s.Reader.ValueText == k.keyword) {
            s.Run.State = k.state;
            return true;
        }
    return false;
}

// A header variable looks only at the pairs right after its name: a group 0 there is passed on,
// and so is a code line that is not a number, so that it is reported.
void BackToHeader(TDrawSession& s) {
    if (s.Reader.GroupCode == group::Keyword || s.Reader.GroupCode == group::NotANumber)
        s.Run.PairInHand = true;
    if (!s.Reader.EndOfInput) s.Run.State = StateHeader;
}

// Whether the lowest bit of a flag value is set: 65 gives true, 64 gives false. The negated
// comparison also turns NaN away, and the bound keeps the cast to a 64-bit integer defined.
bool Odd(double v) {
    double r = RoundHalfAway(v);
    if (!(std::abs(r) < 0x1p62)) return false; // beyond any flag word
    return (std::int64_t(r) & FrozenLayerBit) != 0;
}

} // namespace

bool IsGroup(const TDrawSession& s, double code, std::string_view keyword) {
    return s.Reader.GroupCode == code && s.Reader.ValueText == keyword;
}

void BetweenSections(TDrawSession& s) {
    if (IsGroup(s, group::Keyword, "SECTION"))
        s.Run.State = StateSectionName;
    else if (IsGroup(s, group::Keyword, "EOF"))
        s.Reader.EndOfInput = true;
}

void SectionName(TDrawSession& s) {
    // A pair that is not a name group ends up here too, so a SECTION without a name is passed over
    // in the same way.
    if (!Follow(s, group::Name, Sections)) {
        s.Run.State = StateBetweenSections; // a section we do not read
        return;
    }
    if (s.Run.State == StateEntity) {
        // Entities of this section belong to no block, so both flags left by an earlier block are
        // cleared before PickOutput is called.
        s.Run.Storing = false;
        s.Run.Block.Open = false;
        PickOutput(s);
    }
}

void HeaderSection(TDrawSession& s) {
    if (IsGroup(s, group::Keyword, "ENDSEC")) {
        s.Run.State = StateBetweenSections;
        // Set at ENDSEC only: a HEADER that breaks off before it does not count as read.
        s.Run.HeaderRead = true;
    } else
        Follow(s, group::Variable, HeaderVariables);
}

// Takes two pairs in one call: x is the pair in hand, y is read here. If the pair after x is not a
// y, the old y stays, and BackToHeader decides whether that pair is handed on.
void HeaderExtent(TDrawSession& s, double& x, double& y) {
    if (s.Reader.GroupCode == group::X) {
        x = s.Reader.GroupValue;
        s.Reader.ReadPair(s.Run.State);
        if (s.Reader.GroupCode == group::Y) y = s.Reader.GroupValue;
    }
    BackToHeader(s);
}

void HeaderTextSize(TDrawSession& s) {
    if (s.Reader.GroupCode == group::Size) s.Run.TextSize = s.Reader.GroupValue;
    BackToHeader(s);
}

// The caller chooses which variable value refers to. A pair of another group leaves the old number
// in place.
void HeaderReal(TDrawSession& s, double& value) {
    if (s.Reader.GroupCode == group::Size) value = s.Reader.GroupValue;
    BackToHeader(s);
}

// The version and the code page choose how the bytes of every text after them are decoded.
void HeaderTextEncoding(TDrawSession& s, double code, TLineText& value) {
    if (s.Reader.GroupCode == code) {
        value = s.Reader.ValueText;
        // Either variable may come first in the header, so the decoder is chosen again after each
        // of them, from both texts. The new text counts here because value refers to one of these
        // two fields.
        s.Decoder.Choose(s.Run.AcadVersion.View(), s.Run.CodePage.View());
    }
    BackToHeader(s);
}

void HeaderCurrentColour(TDrawSession& s) {
    if (s.Reader.GroupCode == group::Colour)
        s.Run.CurrentColour = RoundToInt16(s.Reader.GroupValue);
    BackToHeader(s);
}

void HeaderTileMode(TDrawSession& s) {
    if (s.Reader.GroupCode == group::Flags) s.Run.TileMode = s.Reader.GroupValue;
    BackToHeader(s);
}

void TablesSection(TDrawSession& s) {
    if (IsGroup(s, group::Keyword, "ENDSEC"))
        s.Run.State = StateBetweenSections;
    else if (IsGroup(s, group::Keyword, "TABLE"))
        s.Run.State = StateTableType;
}

// After ENDTAB the next pair (TABLE or ENDSEC) is no table type: it goes back to the TABLES
// state, which handles it in the next iteration.
void TableType(TDrawSession& s) {
    // An unknown table name takes the same way back: TablesSection ignores it and the entries
    // after it until the next TABLE or ENDSEC.
    if (!Follow(s, group::Name, TableTypes)) {
        s.Run.PairInHand = true;
        s.Run.State = StateTables;
    }
}

void SkippedTable(TDrawSession& s) {
    if (IsGroup(s, group::Keyword, "ENDTAB")) s.Run.State = StateTableType;
}

void LayerTable(TDrawSession& s) {
    if (IsGroup(s, group::Keyword, "ENDTAB"))
        s.Run.State = StateTableType;
    else if (IsGroup(s, group::Keyword, "LAYER"))
        s.Run.State = StateLayerEntry;
}

// The name has to come before the colour and the flags, since these two act on the layer added
// last. The entry ends at the next group 0, which LayerTable then sees as another LAYER or as
// ENDTAB.
void LayerEntry(TDrawSession& s) {
    if (s.Reader.GroupCode == group::Name) {
        AddLayer(s.Tables, s.Reader.RawLine.View(), NewLayerColour);
    } else if (s.Reader.GroupCode == group::Colour) {
        SetLastLayerColour(s.Tables, s.Reader.GroupValue);
    } else if (s.Reader.GroupCode == group::Flags) {
        if (Odd(s.Reader.GroupValue)) FreezeLastLayer(s.Tables);
    } else if (s.Reader.GroupCode == group::Keyword) {
        s.Run.PairInHand = true;
        s.Run.State = StateLayerTable;
    }
}

void BlockRecordTable(TDrawSession& s) {
    if (IsGroup(s, group::Keyword, "ENDTAB")) {
        s.Run.State = StateTableType;
    } else if (IsGroup(s, group::Keyword, "BLOCK_RECORD")) {
        // Allocated at the first entry, so a drawing without block records holds no table;
        // BlockOfHandle tests for that.
        if (!s.BlockHandles) s.BlockHandles = std::make_unique<TBlockHandles>();
        // Cleared for each entry, or one lacking a handle or a name would be stored with that of
        // the entry before.
        s.BlockHandles->Open = {};
        s.BlockHandles->HasHandle = s.BlockHandles->HasName = false;
        s.Run.State = StateBlockRecordEntry;
    }
}

// An entry's handle (5) and name (2), kept at the next group 0.
void BlockRecordEntry(TDrawSession& s) {
    // Not tested for null: BlockRecordTable allocates the table before it enters this state.
    TBlockHandles& h = *s.BlockHandles;
    if (s.Reader.GroupCode == group::Handle) {
        h.HasHandle = ParseHandle(s.Reader.ValueText.View(), h.Open.Handle);
    } else if (s.Reader.GroupCode == group::Name) {
        const std::string_view name = s.Reader.RawLine.View();
        // Longer names are cut to BlockNameKept bytes. The length is held in one byte, so that
        // constant must not exceed 255. No terminator is written: Length alone marks the end.
        h.Open.Length = std::uint8_t(std::min(name.size(), BlockNameKept));
        std::memcpy(h.Open.Name, name.data(), h.Open.Length);
        h.HasName = true;
    } else if (s.Reader.GroupCode == group::Keyword) {
        // An incomplete entry is dropped, and so are those that come once the table is full;
        // BlockOfHandle does not find them.
        if (h.HasHandle && h.HasName && h.Count < BlockHandleCount) h.Entries[h.Count++] = h.Open;
        s.Run.PairInHand = true;
        s.Run.State = StateBlockRecordTable;
    }
}

// Searches in reading order, so the first of two entries with the same handle wins. The name is a
// view into the table and must not outlive it; on false it is left as it was.
bool BlockOfHandle(const TDrawSession& s, std::uint64_t handle, std::string_view& name) {
    if (!s.BlockHandles) return false;
    const TBlockHandles& h = *s.BlockHandles;
    for (std::size_t i = 0; i < h.Count; ++i)
        if (h.Entries[i].Handle == handle) {
            name = {h.Entries[i].Name, h.Entries[i].Length};
            return true;
        }
    return false;
}

// Reads the whole text as hexadecimal without a prefix: "1F" gives 31. "1G" fails, though handle
// has by then become 1, so its value counts only when the result is true. Empty text and numbers
// over 64 bits fail as well.
bool ParseHandle(std::string_view text, std::uint64_t& handle) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), handle, 16);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

void BlocksSection(TDrawSession& s) {
    if (IsGroup(s, group::Keyword, "ENDSEC"))
        s.Run.State = StateBetweenSections;
    else if (IsGroup(s, group::Keyword, "BLOCK"))
        s.Run.State = StateBlockHeader;
}

void BlockHeader(TDrawSession& s) {
    TBlockDefinition& b = s.Run.Block;
    if (s.Reader.GroupCode == group::Name) {
        // Reset before BeginBlock, so that a block without a base point does not take over the one
        // before. The base point is therefore expected after the name.
        b.BaseX = 0;
        b.BaseY = 0;
        b.Colour = s.Run.CurrentColour;
        b.Name = s.Reader.RawLine;
        BeginBlock(s);
    } else if (s.Reader.GroupCode == group::Colour) {
        b.Colour = s.Reader.GroupValue;
    } else if (s.Reader.GroupCode == group::X) {
        b.BaseX = s.Reader.GroupValue;
    } else if (s.Reader.GroupCode == group::Y) {
        b.BaseY = s.Reader.GroupValue;
    } else if (s.Reader.GroupCode == group::Keyword) {
        PickOutput(s); // the base point is known now
        // This group 0 is already the block's first entity or its ENDBLK, so the entity state must
        // see it.
        s.Run.PairInHand = true;
        s.Run.State = StateEntity;
    }
}

// Adds the record as soon as the name is known, with a provisional colour and no base point yet;
// EndBlockDefinition fills these in.
void BeginBlock(TDrawSession& s) {
    TBlockDefinition& b = s.Run.Block;
    b.Record = TBlockRecord();
    b.Record.NameIndex = InternName(s.Tables, b.Name.View());
    b.Record.Colour = s.Run.CurrentColour;
    AddBlock(s.Tables, b.Record);
    b.Begun = true;
    b.Open = true;
    PickOutput(s);
}

void EndBlockDefinition(TDrawSession& s) {
    TBlockDefinition& b = s.Run.Block;
    // An ENDBLK without an open block (its BLOCK had no name) leaves every block record alone.
    if (b.Open) {
        b.Record.BaseX = b.BaseX;
        b.Record.BaseY = b.BaseY;
        b.Record.Colour = RoundToInt16(b.Colour);
        // Writes over the record stored last, which is the one BeginBlock added as long as no
        // other block was added in between.
        s.Tables.BlockStore.Put(s.Tables.BlockStore.Count, &b.Record);
    }
    // Closed and moved back to a zero base before PickOutput is called, so that the finished block
    // has no effect on what follows.
    b.Open = false;
    b.BaseX = 0;
    b.BaseY = 0;
    PickOutput(s);
    s.Run.State = StateBlocks;
}
