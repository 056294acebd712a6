// A store that cannot grow ends the program after telling the user. The message box is echoed to
// stderr by the headless backend, which is what these tests read.
#include "platform/headless/headless.h"
#include "store/record_store.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

namespace {

using ::testing::ExitedWithCode;

// The box's text, with no caption before it.
constexpr const char* Overflow = "^Memory Overflow\n$";

class RecordStoreOverflowDeathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::headless::Install();
        platform::headless::SetMessageBoxEcho(true);
    }
    void TearDown() override { platform::headless::Reset(); }
};

void Fill(TRecordStore& store, int count) {
    const std::vector<std::uint8_t> record(std::size_t(store.ElemSize), 0x42);
    for (int i = store.Count + 1; i <= count; ++i)
        store.Append(record.data());
}

TEST_F(RecordStoreOverflowDeathTest, AtTheLastIndex) {
    TRecordStore layers;
    layers.Init(4, 5);
    Fill(layers, 32767);
    ASSERT_EQ(layers.Count, 32767);
    const std::uint8_t record[4] = {};
    EXPECT_EXIT(layers.Append(record), ExitedWithCode(0), Overflow);
    layers.Release();
}

TEST_F(RecordStoreOverflowDeathTest, AtTheLastBlock) {
    TRecordStore big;
    big.Init(30000, 1); // two records a block
    Fill(big, 2 * 127);
    ASSERT_EQ(big.BlockCount, 127);
    const std::vector<std::uint8_t> record(30000);
    EXPECT_EXIT(big.Append(record.data()), ExitedWithCode(0), Overflow);
    big.Release();
}

TEST_F(RecordStoreOverflowDeathTest, WhenMemoryIsRefused) {
    const std::uint8_t record[59] = {};
    struct Case {
        const char* name;
        int appends;  // records appended before memory runs out
        long allowed; // allocations that still succeed
    };
    const Case cases[] = {
        {"growing the last block", 50, 1},
        {"a new block", 1100, 22},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                platform::kernel::FailAllocationsAfter(c.allowed);
                TRecordStore entities;
                entities.Init(59, 50);
                Fill(entities, c.appends);
                std::fputs("filled\n", stderr); // the box comes at the append after this
                entities.Append(record);
            },
            ExitedWithCode(0), "^filled\nMemory Overflow\n$")
            << c.name;
    }
    EXPECT_EXIT(
        {
            platform::kernel::FailAllocationsAfter(0);
            TRecordStore entities;
            entities.Init(59, 50);
        },
        ExitedWithCode(0), Overflow)
        << "the first block";
}

} // namespace
