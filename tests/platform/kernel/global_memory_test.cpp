/*
 * Checks that movable global memory keeps its size limits, contents and lock rules, and that stale
 * handles and failed allocations give a plain failure result. The tests reach a block's bytes
 * through GlobalLock and unlock it before resizing, since a locked block refuses to grow. Failure
 * injection and the live block count outlast a single call, so the test using them switches
 * injection off again and compares the count with the one it started from.
 */
#include "platform/kernel/global_memory.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(GlobalMemory, ZeroInitAndSizeLimits) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, GlobalBlockLimit);
    ASSERT_TRUE(h);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    for (DWORD i = 0; i < GlobalBlockLimit; ++i)
        ASSERT_EQ(p[i], 0) << i;
    GlobalUnlock(h);
    // GlobalFree gives null on success and the handle itself on failure, so false here means
    // freed.
    EXPECT_FALSE(GlobalFree(h));

    EXPECT_FALSE(GlobalAlloc(GMEM_MOVEABLE, GlobalBlockLimit + 1));
    EXPECT_FALSE(GlobalAlloc(GMEM_MOVEABLE, 0));
}

TEST(GlobalMemory, GrowthKeepsContentsAndZeroFillsTheNewBytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 20);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    std::memset(p, 0xAB, 20);
    GlobalUnlock(h);

    HGLOBAL grown = GlobalReAlloc(h, 40, GMEM_MOVEABLE | GMEM_ZEROINIT);
    ASSERT_EQ(grown, h);
    EXPECT_EQ(GlobalSize(h), 40u);
    p = static_cast<unsigned char*>(GlobalLock(h));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(p[i], 0xAB) << i;
    for (int i = 20; i < 40; ++i)
        EXPECT_EQ(p[i], 0) << i;
    GlobalUnlock(h);

    // A refused resize leaves the old block alive at 40 bytes, and it must still be freed.
    EXPECT_FALSE(GlobalReAlloc(h, GlobalBlockLimit + 1, GMEM_MOVEABLE));
    EXPECT_EQ(GlobalSize(h), 40u);
    GlobalFree(h);
}

TEST(GlobalMemory, StaleAndNullHandlesFailQuietly) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
    ASSERT_FALSE(GlobalFree(h));
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_FALSE(GlobalReAlloc(h, 16, GMEM_MOVEABLE));
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_EQ(GlobalLock(nullptr), nullptr);
    EXPECT_FALSE(GlobalUnlock(nullptr));
}

TEST(GlobalMemory, LockedBlockDoesNotMove) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
    GlobalLock(h);
    EXPECT_FALSE(GlobalReAlloc(h, 16, GMEM_MOVEABLE));
    // Zero means that the last lock is gone, so false is the good result here.
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_TRUE(GlobalReAlloc(h, 16, GMEM_MOVEABLE));
    GlobalFree(h);
}

TEST(GlobalMemory, InjectedFailuresReturnZero) {
    int before = platform::kernel::LiveBlockCount();
    // One more allocation succeeds, then the next allocation and the resize both fail.
    platform::kernel::FailAllocationsAfter(1);
    HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE, 8);
    EXPECT_TRUE(a);
    EXPECT_FALSE(GlobalAlloc(GMEM_MOVEABLE, 8));
    EXPECT_FALSE(GlobalReAlloc(a, 16, GMEM_MOVEABLE));
    platform::kernel::FailAllocationsAfter(-1);
    EXPECT_EQ(GlobalSize(a), 8u);
    GlobalFree(a);
    EXPECT_EQ(platform::kernel::LiveBlockCount(), before);
}

} // namespace
