// The four tables of a drawing run: names, layers, block definitions and the entities of block
// definitions, with their look-ups and the resolution of colour numbers. A look-up finds what a
// search from index 1 would: the first match; names compare by their first 30 characters, case
// and all.
#pragma once

#include "store/drawing_records.h"
#include "store/record_store.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

// Kinds of TEntityRecord. Text is never stored as such: a text in a block is stored as its strokes.
constexpr std::uint8_t KindLine = 1;
constexpr std::uint8_t KindArc = 2;
constexpr std::uint8_t KindPoint = 3;
constexpr std::uint8_t KindSolid = 5;
constexpr std::uint8_t KindInsert = 6;
constexpr std::uint8_t KindInfiniteLine = 7; // a RAY or XLINE: base, direction, ray, colour
// Filled rings (a HATCH's solid fill): rings, points, colour; the records that follow it, of
// KindRingData, hold the ring sizes and then the x and y of every point, nine numbers a record.
constexpr std::uint8_t KindFilledRings = 8;
constexpr std::uint8_t KindRingData = 9;

constexpr int EntityParameterCount = 9;

// Colour numbers that are resolved per entity.
constexpr int ColourByBlock = 0;
constexpr int ColourByLayer = 256;
constexpr int ColourHidden = -1; // frozen, off, or below -1: neither drawn nor stored
constexpr int ColourHighest = 15;

struct TDrawingTables {
    TRecordStore EntityStore;
    TRecordStore BlockStore;
    TRecordStore LayerStore;
    TRecordStore NameStore;

    // Indexes over the stores, so that a look-up costs the same however many names and layers
    // a drawing has. They give what a walk from index 1 gives: names are stored once, and a
    // name maps to the first layer and the first block of that name.
    struct TNameHash {
        using is_transparent = void;
        // FNV-1a: names are short, and every entity's layer is looked up by its name.
        std::size_t operator()(std::string_view name) const {
            std::uint64_t h = 0xcbf29ce484222325;
            for (const char c : name)
                h = (h ^ std::uint8_t(c)) * 0x100000001b3;
            return std::size_t(h);
        }
    };
    std::unordered_map<std::string, std::int16_t, TNameHash, std::equal_to<>> NameIndexOf;
    std::unordered_map<std::int16_t, std::int16_t> FirstLayerOf; // by name index
    std::unordered_map<std::int16_t, std::int16_t> FirstBlockOf; // by name index
};

// Initialises the four stores (EntityStore 59/50, BlockStore 20/10, LayerStore 4/5, NameStore
// 31/10, in this order) with owner as the owner of their "Memory Overflow" box; releases them in
// the same order.
void InitStores(TDrawingTables& tables, HWND owner);
void ReleaseStores(TDrawingTables& tables);

std::int16_t InternName(TDrawingTables& tables, std::string_view name);
bool FindName(TDrawingTables& tables, std::string_view name, std::int16_t& index);

void AddLayer(TDrawingTables& tables, std::string_view name, double colour);
void SetLastLayerColour(TDrawingTables& tables, double colour);
void FreezeLastLayer(TDrawingTables& tables);
// Turns a by-layer colour into the colour of the entity's layer and a by-block colour into
// byBlock, then clamps the colour to -1 ... 15.
void ResolveColour(TDrawingTables& tables, std::string_view layerName, double& colour,
                   double byBlock);

// Appends a block record; the first block of a name is the one FindBlock finds.
std::int16_t AddBlock(TDrawingTables& tables, const TBlockRecord& block);
bool FindBlock(TDrawingTables& tables, std::string_view name, std::int16_t& index);

// Appends an entity record; textName (when not empty) and name are interned. Returns its index.
std::int16_t StoreEntity(TDrawingTables& tables, std::uint8_t kind,
                         const double (&parameters)[EntityParameterCount],
                         std::string_view textName, std::string_view name);
