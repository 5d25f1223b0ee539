/*
 * Checks that DeferredQueue keeps scheduling order, even for calls added during a flush or run by
 * a flush nested in another, and that a fake Clock moves by positive steps alone.
 */
#include "engine/core/deferred.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/clock.h"

namespace mervak {
namespace {

TEST(Deferred, RunsInSchedulingOrderAndSettlesChainsInOneFlush) {
    DeferredQueue q;
    std::vector<int> order;
    q.call_deferred([&] { order.push_back(1); });
    q.call_deferred([&] {
        order.push_back(2);
        q.call_deferred([&] { order.push_back(4); });  // scheduled while flushing: runs after 3
    });
    q.call_deferred([&] { order.push_back(3); });
    q.flush();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(q.pending(), 0u);
    q.flush();
    EXPECT_EQ(order.size(), 4u);  // each runs once
}

TEST(Deferred, FlushingAgainFromInsideRunsEveryCallOnce) {
    DeferredQueue q;
    std::vector<int> order;
    q.call_deferred([&] {
        order.push_back(1);
        q.call_deferred([&] { order.push_back(3); });
        q.flush();  // runs 3 now; 2 is already on its way in the outer flush
    });
    q.call_deferred([&] { order.push_back(2); });
    q.flush();
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2}));
}

TEST(Clock, FakeClockMovesOnlyWhenAdvancedAndNeverBackwards) {
    Clock fake(true);
    EXPECT_EQ(fake.ticks_msec(), 0);
    fake.advance(2000);
    EXPECT_EQ(fake.ticks_msec(), 2000);
    // A negative step has to be dropped, leaving 2000 rather than 1500.
    fake.advance(-500);
    EXPECT_EQ(fake.ticks_msec(), 2000);
    Clock real;
    // Real time can't be predicted, so two successive readings are compared; they may be equal
    // when both fall within the same microsecond.
    const auto a = real.ticks_usec();
    EXPECT_GE(real.ticks_usec(), a);
}

}  // namespace
}  // namespace mervak
