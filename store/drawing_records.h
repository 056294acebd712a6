// The fixed-layout records of the four stores of a run. They are copied in and out of the stores
// byte for byte, so their layouts are packed and their sizes fixed. Every field starts at zero.
#pragma once

#include "store/real48.h"

#include <cstdint>
#include <type_traits>

constexpr int MaxNameLength = 30;

#pragma pack(push, 1)

// A name: its length, then its characters; bytes past the length are not compared.
struct TNameRecord {
    std::uint8_t Length = 0;
    char Characters[MaxNameLength] = {};
};

struct TLayerRecord {
    std::int16_t NameIndex = 0;
    std::int16_t Colour = 0; // -1 when frozen; a negative number (layer off) as the file gives it
};

struct TBlockRecord {
    std::int16_t NameIndex = 0;
    std::int16_t Colour = 0;
    Real48 BaseX;
    Real48 BaseY;
    std::int16_t First = 0; // EntityStore index of the block's first entity; 0 when it has none
    std::int16_t Last = 0;  // and of its last one
};

// One stored entity; Kind says what P1 ... P9 mean, unused parameters are 0.
struct TEntityRecord {
    std::uint8_t Kind = 0;
    Real48 P1, P2, P3, P4, P5, P6, P7, P8, P9;
    std::int16_t TextIndex = 0;
    std::int16_t NameIndex = 0;
};

#pragma pack(pop)

static_assert(sizeof(TNameRecord) == 31);
static_assert(sizeof(TLayerRecord) == 4);
static_assert(sizeof(TBlockRecord) == 20);
static_assert(sizeof(TEntityRecord) == 59);
static_assert(std::is_trivially_copyable_v<TNameRecord> &&
              std::is_trivially_copyable_v<TLayerRecord>);
static_assert(std::is_trivially_copyable_v<TBlockRecord> &&
              std::is_trivially_copyable_v<TEntityRecord>);
