/*
 * Checks a bounded queue that passes values from one thread to another in order. Finish lets the
 * consumer take what is left before Pop comes back empty, whereas Close drops the queued values
 * and releases threads waiting on either side.
 */
#include "platform/kernel/handoff_queue.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using platform::HandoffQueue;

TEST(HandoffQueue, HandsEveryPieceOverInOrderThroughAFullQueue) {
    HandoffQueue<int> queue(2);
    std::vector<int> taken;
    std::thread consumer([&] {
        while (auto piece = queue.Pop())
            taken.push_back(*piece);
    });
    for (int i = 0; i < 10000; ++i)
        ASSERT_TRUE(queue.Push(i));
    // Without this the consumer's loop would never see an empty Pop and the join would hang. Only
    // after the join is the vector read, so it needs no lock.
    queue.Finish();
    consumer.join();
    ASSERT_EQ(taken.size(), 10000u);
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(taken[std::size_t(i)], i);
}

TEST(HandoffQueue, ClosingReleasesAWaitingProducerAndConsumer) {
    HandoffQueue<int> full(1);
    ASSERT_TRUE(full.Push(1));
    std::thread producer([&] { EXPECT_FALSE(full.Push(2)); }); // waits: the queue is full
    HandoffQueue<int> empty(1);
    std::thread consumer([&] { EXPECT_FALSE(empty.Pop()); }); // waits: nothing to take
    full.Close();
    empty.Close();
    producer.join();
    consumer.join();
    EXPECT_FALSE(full.Pop()); // what was queued is dropped
}

TEST(HandoffQueue, AFinishedQueueGivesWhatIsLeftThenNothing) {
    HandoffQueue<int> queue(4);
    queue.Push(7);
    queue.Push(8);
    queue.Finish();
    EXPECT_EQ(queue.Pop(), 7);
    EXPECT_EQ(queue.Pop(), 8);
    EXPECT_FALSE(queue.Pop());
}

} // namespace
