/*
 * Fills and searches the stores of a run, each hash index being updated right after the append it
 * describes. Layers, blocks and entities hold name indexes instead of text, so finding a layer or
 * block goes from text to name index and from there to the record. InitStores leaves the hash
 * indexes alone: a new run relies on ReleaseStores having emptied them, or they would point at
 * records that are gone.
 */
#include "store/drawing_tables.h"

#include "store/rounding.h"

#include <algorithm>
#include <cstring>

namespace {

// The first 30 characters: what a name record holds and what every look-up compares.
std::string_view NameKey(std::string_view name) {
    return name.substr(0, MaxNameLength);
}

// The cut to 30 keeps the copy inside Characters; bytes past a shorter name stay zero.
TNameRecord MakeNameRecord(std::string_view name) {
    std::string_view key = NameKey(name);
    TNameRecord r;
    r.Length = std::uint8_t(key.size());
    std::memcpy(r.Characters, key.data(), key.size());
    return r;
}

} // namespace

void InitStores(TDrawingTables& t, HWND owner) {
    struct Setup {
        TRecordStore& store;
        std::int32_t elemSize;
        std::int32_t step;
    };
    // Setup holds a reference, so the copy s still reaches the store in t.
    for (Setup s : {Setup{t.EntityStore, sizeof(TEntityRecord), 50},
                    Setup{t.BlockStore, sizeof(TBlockRecord), 10},
                    Setup{t.LayerStore, sizeof(TLayerRecord), 5},
                    Setup{t.NameStore, sizeof(TNameRecord), 10}}) {
        s.store.Owner = owner;
        s.store.Init(s.elemSize, s.step);
    }
}

void ReleaseStores(TDrawingTables& t) {
    t.EntityStore.Release();
    t.BlockStore.Release();
    t.LayerStore.Release();
    t.NameStore.Release();
    t.NameIndexOf.clear();
    t.FirstLayerOf.clear();
    t.FirstBlockOf.clear();
}

bool FindName(TDrawingTables& t, std::string_view name, std::int16_t& index) {
    auto found = t.NameIndexOf.find(NameKey(name));
    if (found == t.NameIndexOf.end()) {
        index = t.NameStore.Count; // where a walk over every name would have stopped
        return false;
    }
    index = found->second;
    return true;
}

std::int16_t InternName(TDrawingTables& t, std::string_view name) {
    std::int16_t index;
    if (FindName(t, name, index)) return index;
    TNameRecord r = MakeNameRecord(name);
    index = t.NameStore.Append(&r);
    // The key is cut as well, so names that differ only from the 31st character on share one
    // index.
    t.NameIndexOf.emplace(NameKey(name), index);
    return index;
}

void AddLayer(TDrawingTables& t, std::string_view name, double colour) {
    TLayerRecord r;
    r.NameIndex = InternName(t, name);
    r.Colour = RoundToInt16(colour);
    std::int16_t index = t.LayerStore.Append(&r);
    t.FirstLayerOf.emplace(r.NameIndex, index); // a later layer of the same name is not found
}

void SetLastLayerColour(TDrawingTables& t, double colour) {
    TLayerRecord r;
    if (t.LayerStore.Count == 0) return;
    t.LayerStore.Get(t.LayerStore.Count, &r);
    // A hidden layer stays hidden whether its colour comes before or after the freeze. A colour of
    // -1 stored earlier blocks later ones too.
    if (r.Colour == ColourHidden) return;
    r.Colour = RoundToInt16(colour);
    t.LayerStore.Put(t.LayerStore.Count, &r);
}

void FreezeLastLayer(TDrawingTables& t) {
    TLayerRecord r;
    if (t.LayerStore.Count == 0) return;
    t.LayerStore.Get(t.LayerStore.Count, &r);
    if (r.Colour == ColourHidden) return;
    r.Colour = ColourHidden;
    t.LayerStore.Put(t.LayerStore.Count, &r);
}

void ResolveColour(TDrawingTables& t, std::string_view layerName, double& colour, double byBlock) {
    double rounded = RoundHalfAway(colour);
    if (rounded == ColourByLayer) {
        std::int16_t name;
        if (FindName(t, layerName, name)) {
            if (auto layer = t.FirstLayerOf.find(name); layer != t.FirstLayerOf.end()) {
                TLayerRecord r;
                t.LayerStore.Get(layer->second, &r);
                colour = r.Colour;
            }
        }
    } else if (rounded == ColourByBlock) {
        colour = byBlock;
    }
    // By layer, a layer colour of -7 becomes -1, hidden. A colour of 256 whose layer is not found
    // stays 256 and becomes 15.
    colour = std::clamp(colour, double(ColourHidden), double(ColourHighest));
}

std::int16_t AddBlock(TDrawingTables& t, const TBlockRecord& block) {
    std::int16_t index = t.BlockStore.Append(&block);
    t.FirstBlockOf.emplace(block.NameIndex, index); // the first block of a name wins
    return index;
}

bool FindBlock(TDrawingTables& t, std::string_view name, std::int16_t& index) {
    std::int16_t nameIndex;
    // A known name may belong only to a layer or a text, so the block index is asked as well.
    if (FindName(t, name, nameIndex))
        if (auto block = t.FirstBlockOf.find(nameIndex); block != t.FirstBlockOf.end()) {
            index = block->second;
            return true;
        }
    // With blocks stored, this is the index of a real record, so only the result tells a miss from
    // a find.
    index = t.BlockStore.Count; // where a walk over every block would have stopped
    return false;
}

std::int16_t StoreEntity(TDrawingTables& t, std::uint8_t kind,
                         const double (&p)[EntityParameterCount], std::string_view textName,
                         std::string_view name) {
    TEntityRecord r;
    r.Kind = kind;
    // Lets the loop reach the fields by number: p[0] goes to P1, p[8] to P9, each converted to
    // Real48.
    Real48* fields[EntityParameterCount] = {&r.P1, &r.P2, &r.P3, &r.P4, &r.P5,
                                            &r.P6, &r.P7, &r.P8, &r.P9};
    for (int i = 0; i < EntityParameterCount; ++i)
        *fields[i] = p[i];
    // Indexes start at 1, so 0 can mean no text. The name below is interned even when empty.
    r.TextIndex = textName.empty() ? 0 : InternName(t, textName);
    r.NameIndex = InternName(t, name);
    return t.EntityStore.Append(&r);
}
