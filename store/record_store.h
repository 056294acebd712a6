// A growable array of fixed-size records with 1-based 16-bit indices, spread over movable global
// memory blocks of at most 64 KB. Records are opaque bytes, copied in and out by value; no pointer
// into a block is handed out, since growing the last block moves it.
#pragma once

#include "platform/win16.h"

#include <cstdint>

constexpr int RecordStoreSlots = 128;
constexpr int RecordStoreMaxBlocks = RecordStoreSlots - 1; // the last slot is never used
constexpr int RecordStoreMaxRecords = 32767;               // indices are 16-bit signed

struct TRecordStore {
    HGLOBAL Handles[RecordStoreSlots] = {};        // block k in slot k; 0 when not in use
    std::uint8_t* Pointers[RecordStoreSlots] = {}; // address of block k, locked while in use
    std::int16_t ElemSize = 0;                     // bytes of one record
    std::int16_t Step = 0;                         // growth step, in records
    std::int16_t Count = 0;                        // records stored; indices run 1 ... Count
    std::int16_t Capacity = 0;                     // records allocated over all blocks
    std::int16_t LastCapacity = 0;                 // records allocated in the last block
    std::int16_t PerBlock = 0;                     // records that a full block holds
    std::int16_t BlockCount = 0;                   // blocks in use
    // Owner of the "Memory Overflow" box; the run sets it after Init, which leaves it alone.
    HWND Owner;

    // An empty store with room for step records. Needs elemSize in 1 ... 32767, step >= 1 and
    // elemSize * step <= 65536.
    void Init(std::int32_t elemSize, std::int32_t step);
    // Copies ElemSize bytes into a new last slot and returns its index, the new Count. When the
    // store cannot grow (127 blocks, 32767 records, or memory refused) the program ends after
    // telling the user.
    std::int16_t Append(const void* record);
    // Overwrite and read record index; an index outside 1 ... Count does nothing at all.
    void Put(std::int16_t index, const void* record);
    void Get(std::int16_t index, void* record) const;
    // Unlocks and frees every block. The store is then empty and holds nothing.
    void Release();

  private:
    void Grow();
    void AddBlock();
    void GrowLastBlock();
    std::uint8_t* Slot(std::int16_t index) const;
};
