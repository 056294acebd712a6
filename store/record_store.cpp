#include "store/record_store.h"

#include "store/command_outcome.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr UINT BlockFlags = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr std::int32_t BlockBytes = 65536;
constexpr const char* OverflowText = "Memory Overflow";
constexpr const char* OverflowCaption = "";

// There is no way to go on without the records, so the program ends, as it does at the limits.
[[noreturn]] void ReportMemoryOverflow(HWND owner) {
    MessageBox(owner, OverflowText, OverflowCaption, MB_ICONHAND);
    SetProgramEndOutcome(TCommandOutcome::MemoryOverflow);
    ExitProcess(0);
}

std::uint8_t* LockOrOverflow(HGLOBAL block, HWND owner) {
    auto* address = static_cast<std::uint8_t*>(GlobalLock(block));
    if (!address) ReportMemoryOverflow(owner);
    return address;
}

std::int16_t CappedCapacity(std::int32_t records) {
    return std::int16_t(std::min(records, std::int32_t(RecordStoreMaxRecords)));
}

} // namespace

// The slots from BlockCount on are always empty: only those below it are cleared, by Init and by
// Release, since every run initialises and releases four stores twice.
void TRecordStore::Init(std::int32_t elemSize, std::int32_t step) {
    std::fill_n(Handles, BlockCount, HGLOBAL());
    std::fill_n(Pointers, BlockCount, nullptr);
    Handles[0] = GlobalAlloc(BlockFlags, DWORD(elemSize * step));
    if (!Handles[0]) ReportMemoryOverflow(Owner);
    ElemSize = std::int16_t(elemSize);
    Step = std::int16_t(step);
    Capacity = std::int16_t(step);
    LastCapacity = std::int16_t(step);
    Count = 0;
    // A block never needs room for more records than a store can index.
    const std::int32_t fitting =
        std::min(BlockBytes / elemSize, std::int32_t(RecordStoreMaxRecords));
    PerBlock = std::int16_t(step * (fitting / step));
    Pointers[0] = LockOrOverflow(Handles[0], Owner);
    BlockCount = 1;
}

std::int16_t TRecordStore::Append(const void* record) {
    if (Count >= RecordStoreMaxRecords) ReportMemoryOverflow(Owner);
    if (Count == Capacity) Grow();
    ++Count;
    std::memcpy(Pointers[BlockCount - 1] + ((Count - 1) % PerBlock) * ElemSize, record,
                std::size_t(ElemSize));
    return Count;
}

void TRecordStore::Grow() {
    if (LastCapacity + Step > PerBlock)
        AddBlock();
    else
        GrowLastBlock();
}

void TRecordStore::AddBlock() {
    if (BlockCount >= RecordStoreMaxBlocks) ReportMemoryOverflow(Owner);
    Capacity = CappedCapacity(Capacity + Step);
    LastCapacity = Step;
    Handles[BlockCount] = GlobalAlloc(BlockFlags, DWORD(std::int32_t(ElemSize) * Step));
    if (!Handles[BlockCount]) ReportMemoryOverflow(Owner);
    Pointers[BlockCount] = LockOrOverflow(Handles[BlockCount], Owner);
    ++BlockCount;
}

// The block may move, so it is unlocked around the reallocation.
void TRecordStore::GrowLastBlock() {
    const int last = BlockCount - 1;
    Capacity = CappedCapacity(Capacity + Step);
    LastCapacity = std::int16_t(LastCapacity + Step);
    GlobalUnlock(Handles[last]);
    const HGLOBAL grown =
        GlobalReAlloc(Handles[last], DWORD(std::int32_t(LastCapacity) * ElemSize), BlockFlags);
    if (!grown) ReportMemoryOverflow(Owner);
    Handles[last] = grown;
    Pointers[last] = LockOrOverflow(grown, Owner);
}

std::uint8_t* TRecordStore::Slot(std::int16_t index) const {
    const int i = index - 1;
    return Pointers[i / PerBlock] + (i % PerBlock) * ElemSize;
}

void TRecordStore::Put(std::int16_t index, const void* record) {
    if (index < 1 || index > Count) return;
    std::memcpy(Slot(index), record, std::size_t(ElemSize));
}

void TRecordStore::Get(std::int16_t index, void* record) const {
    if (index < 1 || index > Count) return;
    std::memcpy(record, Slot(index), std::size_t(ElemSize));
}

void TRecordStore::Release() {
    for (int k = 0; k < BlockCount; ++k) {
        GlobalUnlock(Handles[k]);
        GlobalFree(Handles[k]);
        Handles[k] = HGLOBAL();
        Pointers[k] = nullptr;
    }
    Count = 0;
    Capacity = 0;
    LastCapacity = 0;
    BlockCount = 0;
}
