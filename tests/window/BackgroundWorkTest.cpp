// SPDX-License-Identifier: MIT
// Work off the window's thread: its progress, its cancel, and a failure told
// in French rather than lost with its thread.

#include "BackgroundWork.h"
#include "Messages.h"

#include <gtest/gtest.h>

#include <new>
#include <thread>

namespace vellaro {
namespace {

TEST(BackgroundWork, ProgressesUntilCancelledThenFinishes)
{
    std::atomic<bool> stopped{false};
    BackgroundWork work([&](const WorkProgress& progress) {
        for (std::uint64_t done = 0;; ++done)
            if (!progress(done % 500, 1000)) {
                stopped = true;
                return;
            }
    });
    work.start();
    while (work.permille() == 0)
        std::this_thread::yield();
    EXPECT_FALSE(work.finished());
    EXPECT_LE(work.permille(), 500);
    work.cancel();
    work.wait();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(work.finished());
    EXPECT_TRUE(work.cancelled());
    EXPECT_TRUE(work.failure().empty());
}

TEST(BackgroundWork, AFailureIsToldInFrench)
{
    const BackgroundWork::Body outOfMemory = [](const WorkProgress&) { throw std::bad_alloc(); };
    BackgroundWork work(outOfMemory);
    work.start();
    work.wait();
    EXPECT_TRUE(work.finished());
    EXPECT_EQ(work.failure(), messages::kOutOfMemory);
    // The same in place, for views that show no progress.
    EXPECT_EQ(runInPlace(outOfMemory).failure, messages::kOutOfMemory);
    EXPECT_FALSE(runInPlace(outOfMemory).cancelled);
}

TEST(BackgroundWork, DestroyedWhileRunningStopsIt)
{
    std::atomic<bool> stopped{false};
    {
        BackgroundWork work([&](const WorkProgress& progress) {
            while (progress(0, 0))
                std::this_thread::yield();
            stopped = true;
        });
        work.start();
    }
    EXPECT_TRUE(stopped);
}

} // namespace
} // namespace vellaro
