/*
 * Checks a store that keeps fixed-size records in a series of kernel memory blocks, addressed by
 * indices that start at 1. Record makes bytes from an index, Fill appends such records and Stored
 * reads one back, so a lost or overwritten record shows as a byte mismatch. The fixture compares
 * the count of live kernel blocks before and after a test, so a block left behind fails it.
 */
#include "store/record_store.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The stores of a run: element size, growth step, records in a full block.
struct StoreShape {
    const char* name;
    int elemSize, step, perBlock;
};
// perBlock is the largest multiple of step whose bytes stay below 65536. For EntityStore 1100 * 59
// = 64900 fits, but one more step, 1150 * 59 = 67850, does not.
const StoreShape RunStores[] = {
    {"EntityStore", 59, 50, 1100},
    {"BlockStore", 20, 10, 3270},
    {"LayerStore", 4, 5, 16380},
    {"NameStore", 31, 10, 2110},
};

// A record of the store's size whose bytes tell its index.
std::vector<std::uint8_t> Record(int size, int index) {
    std::vector<std::uint8_t> r(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i)
        r[std::size_t(i)] = std::uint8_t(index * 7 + i * 13);
    // The pattern above repeats after 256 indices, so the first two bytes hold the index itself,
    // low byte first: 3271 gives 199 and 12. The size must be at least 2.
    r[0] = std::uint8_t(index);
    r[1] = std::uint8_t(index >> 8);
    return r;
}

void ExpectSameFields(const TRecordStore& a, const TRecordStore& b) {
    for (int k = 0; k < RecordStoreSlots; ++k) {
        EXPECT_EQ(a.Handles[k], b.Handles[k]) << k;
        EXPECT_EQ(a.Pointers[k], b.Pointers[k]) << k;
    }
    EXPECT_EQ(a.ElemSize, b.ElemSize);
    EXPECT_EQ(a.Step, b.Step);
    EXPECT_EQ(a.Count, b.Count);
    EXPECT_EQ(a.Capacity, b.Capacity);
    EXPECT_EQ(a.LastCapacity, b.LastCapacity);
    EXPECT_EQ(a.PerBlock, b.PerBlock);
    EXPECT_EQ(a.BlockCount, b.BlockCount);
}

std::vector<std::uint8_t> Stored(const TRecordStore& store, int index) {
    // The 0xEE filling survives when Get writes nothing, which is how the tests recognise a
    // refused index.
    std::vector<std::uint8_t> r(std::size_t(store.ElemSize), 0xEE);
    store.Get(std::int16_t(index), r.data());
    return r;
}

void Fill(TRecordStore& store, int count) {
    // Starts after the records already held, so a test can call it again with a higher total.
    // Append must return the 1-based index of the new record.
    for (int i = store.Count + 1; i <= count; ++i)
        ASSERT_EQ(store.Append(Record(store.ElemSize, i).data()), i);
}

class RecordStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { liveBefore = platform::kernel::LiveBlockCount(); }
    void TearDown() override {
        if (store.BlockCount > 0) store.Release();
        EXPECT_EQ(platform::kernel::LiveBlockCount(), liveBefore);
    }
    TRecordStore store;
    int liveBefore = 0;
};

TEST_F(RecordStoreTest, FreshStoreHasRoomForOneStepAndTheFirstAppendDoesNotAllocate) {
    store.Init(4, 5);
    EXPECT_EQ(store.Count, 0);
    EXPECT_EQ(store.BlockCount, 1);
    EXPECT_EQ(GlobalSize(store.Handles[0]), 20u);
    EXPECT_EQ(Stored(store, 1), std::vector<std::uint8_t>(4, 0xEE));

    const HGLOBAL first = store.Handles[0];
    const std::uint8_t* address = store.Pointers[0];
    const int live = platform::kernel::LiveBlockCount();
    EXPECT_EQ(store.Append(Record(4, 1).data()), 1);
    EXPECT_EQ(store.Handles[0], first);
    EXPECT_EQ(store.Pointers[0], address); // not reallocated: the kernel moves every block it grows
    EXPECT_EQ(platform::kernel::LiveBlockCount(), live);
    EXPECT_EQ(Stored(store, 1), Record(4, 1));
}

TEST_F(RecordStoreTest, GrowsByWholeStepsOnlyWhenFull) {
    store.Init(4, 5);
    struct Expect {
        int count;
        DWORD bytes;
    };
    // With 4-byte records and a step of 5, the 6th record takes the block from 20 to 40 bytes, the
    // 10th still fits, and the 11th takes it to 60.
    for (const Expect e : {Expect{5, 20}, Expect{6, 40}, Expect{10, 40}, Expect{11, 60}}) {
        Fill(store, e.count);
        EXPECT_EQ(GlobalSize(store.Handles[0]), e.bytes) << e.count;
        EXPECT_EQ(store.Capacity, std::int16_t(e.bytes / 4)) << e.count;
        EXPECT_EQ(store.LastCapacity, store.Capacity) << e.count;
    }
    // The slots allocated past the last record are zero.
    const auto* block = store.Pointers[0];
    for (int b = 11 * 4; b < 60; ++b)
        EXPECT_EQ(block[b], 0) << b;
}

TEST_F(RecordStoreTest, FullBlockThenASecondBlockForEachStoreOfARun) {
    for (const StoreShape& shape : RunStores) {
        SCOPED_TRACE(shape.name);
        // Not the fixture's store, so each pass must release it or TearDown finds its blocks still
        // live.
        TRecordStore s;
        s.Init(shape.elemSize, shape.step);
        EXPECT_EQ(s.PerBlock, shape.perBlock);
        Fill(s, shape.perBlock);
        EXPECT_EQ(s.BlockCount, 1);
        EXPECT_EQ(GlobalSize(s.Handles[0]), DWORD(shape.perBlock * shape.elemSize));

        const std::vector<std::uint8_t> next = Record(shape.elemSize, shape.perBlock + 1);
        EXPECT_EQ(s.Append(next.data()), shape.perBlock + 1);
        EXPECT_EQ(s.BlockCount, 2);
        EXPECT_EQ(s.LastCapacity, shape.step);
        // Capacity counts the slots of all blocks, LastCapacity those of the newest: 1150 and 50
        // for EntityStore.
        EXPECT_EQ(s.Capacity, shape.perBlock + shape.step);
        EXPECT_EQ(GlobalSize(s.Handles[1]), DWORD(shape.step * shape.elemSize));
        EXPECT_EQ(std::memcmp(s.Pointers[1], next.data(), next.size()), 0); // block 1, slot 0
        EXPECT_EQ(Stored(s, shape.perBlock), Record(shape.elemSize, shape.perBlock));
        EXPECT_EQ(Stored(s, shape.perBlock + 1), next);
        s.Release();
    }
}

TEST_F(RecordStoreTest, RecordsKeepTheirBytesWhileBlocksMove) {
    store.Init(59, 50);
    Fill(store, 2500); // 22 moves of block 0, then block 1 full, then block 2
    EXPECT_EQ(store.BlockCount, 3);
    for (int i = 1; i <= 2500; ++i)
        ASSERT_EQ(Stored(store, i), Record(59, i)) << i;
}

TEST_F(RecordStoreTest, PutReplacesOneRecord) {
    store.Init(20, 10);
    Fill(store, 3271); // the last one in block 1
    const std::vector<std::uint8_t> r(20, 0x5A);
    // The first and last records of block 0 and the only one in block 1.
    for (int index : {1, 3270, 3271}) {
        store.Put(std::int16_t(index), r.data());
        EXPECT_EQ(Stored(store, index), r) << index;
    }
    EXPECT_EQ(Stored(store, 2), Record(20, 2));
    EXPECT_EQ(Stored(store, 3269), Record(20, 3269));
}

TEST_F(RecordStoreTest, IndicesOutsideTheStoreDoNothing) {
    store.Init(31, 10);
    Fill(store, 12);
    const TRecordStore before = store;
    const std::vector<std::uint8_t> r(31, 0x5A);
    // 13 is the telling case: one past Count, yet within the 20 slots already allocated. The last
    // two are the limits of the 16-bit index.
    for (int index : {0, -1, 13, -32768, 32767}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(Stored(store, index), std::vector<std::uint8_t>(31, 0xEE));
        store.Put(std::int16_t(index), r.data());
        ExpectSameFields(store, before);
    }
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(Stored(store, i), Record(31, i)) << i;
    const auto* block = store.Pointers[0];
    // Slots 13 to 20 of the block must still be zero, which shows that Put at 13 left the spare
    // room alone.
    for (int b = 12 * 31; b < 20 * 31; ++b)
        EXPECT_EQ(block[b], 0) << b;
}

TEST_F(RecordStoreTest, ReleaseFreesEveryBlockOnce) {
    store.Init(4, 5);
    // That is 32767 records, the highest index a 16-bit signed number can hold.
    Fill(store, 2 * 16380 + 7); // three blocks
    EXPECT_EQ(store.BlockCount, 3);
    EXPECT_EQ(platform::kernel::LiveBlockCount(), liveBefore + 3);
    // Copied first, because Release clears the handles in the store.
    const HGLOBAL blocks[] = {store.Handles[0], store.Handles[1], store.Handles[2]};
    store.Release();
    EXPECT_EQ(platform::kernel::LiveBlockCount(), liveBefore);
    for (HGLOBAL h : blocks)
        EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(Stored(store, 1), std::vector<std::uint8_t>(4, 0xEE)); // nothing left to read
    // The next run's store is as a fresh one: Init and Release clear only the slots used.
    for (int k = 0; k < RecordStoreSlots; ++k) {
        EXPECT_EQ(store.Handles[k], HGLOBAL()) << k;
        EXPECT_EQ(store.Pointers[k], nullptr) << k;
    }
    store.Init(4, 5);
    TRecordStore fresh;
    fresh.Init(4, 5);
    EXPECT_EQ(store.BlockCount, fresh.BlockCount);
    EXPECT_EQ(store.Capacity, fresh.Capacity);
    for (int k = 1; k < RecordStoreSlots; ++k)
        EXPECT_EQ(store.Handles[k], HGLOBAL()) << k;
    fresh.Release();
}

} // namespace
