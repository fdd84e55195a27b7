#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "viewer/render/PipeWorker.h"

namespace {

using namespace std::chrono_literals;

TEST(PipeWorkerTest, StopEndsAWorkerWaitingForItsStopRequest)
{
    PipeWorker worker;
    std::atomic<bool> ended{false};
    ASSERT_TRUE(worker.Start([&](WorkerStopToken& stop) {
        stop.WaitForStop();
        ended = true;
    }));
    EXPECT_TRUE(worker.Running());
    const auto start = std::chrono::steady_clock::now();
    worker.Stop();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(worker.Running());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 60s) << "the bound only tells a stop from a hang";
}

TEST(PipeWorkerTest, StopRunsTheInterruptOfABlockedCall)
{
    PipeWorker worker;
    std::atomic<bool> interrupted{false};
    std::atomic<bool> blocked{false};
    ASSERT_TRUE(worker.Start([&](WorkerStopToken& stop) {
        stop.SetInterrupt([&] { interrupted = true; });
        blocked = true;
        // Stands in for a blocking Connect: returns only once interrupted.
        while (!interrupted) std::this_thread::sleep_for(1ms);
    }));
    while (!blocked) std::this_thread::sleep_for(1ms);
    worker.Stop();
    EXPECT_TRUE(interrupted);
}

TEST(PipeWorkerTest, InterruptSetAfterTheStopRunsAtOnce)
{
    WorkerStopToken token;
    token.RequestStop();
    bool ran = false;
    token.SetInterrupt([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(token.WaitForStopFor(0ms));
}

// The interrupt reaches what lives on the worker's stack (its pipe server). A stop
// still running it when the worker, seeing the stop, takes it away must end before
// the worker goes on to free what it reaches.
TEST(PipeWorkerTest, TakingTheInterruptAwayWaitsForTheStopRunningIt)
{
    PipeWorker worker;
    std::mutex mutex;
    std::condition_variable changed;
    bool registered = false;
    bool removed = false;
    bool removedWhileRunning = false;
    ASSERT_TRUE(worker.Start([&](WorkerStopToken& stop) {
        stop.SetInterrupt([&] {
            // The worker sees the stop before this runs; it must not get past
            // taking the interrupt away while this still runs.
            std::unique_lock lock(mutex);
            changed.wait_for(lock, 300ms, [&] { return removed; });
            removedWhileRunning = removed;
        });
        {
            std::lock_guard lock(mutex);
            registered = true;
        }
        changed.notify_all();
        stop.WaitForStop();
        stop.SetInterrupt({});
        {
            std::lock_guard lock(mutex);
            removed = true;
        }
        changed.notify_all();
    }));
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 30s, [&] { return registered; }));
    }
    worker.Stop();
    EXPECT_TRUE(removed);
    EXPECT_FALSE(removedWhileRunning);
}

TEST(PipeWorkerTest, DestroyingTheOwnerStopsAndJoins)
{
    std::atomic<bool> ended{false};
    {
        PipeWorker worker;
        worker.Start([&](WorkerStopToken& stop) {
            stop.WaitForStop();
            ended = true;
        });
    }
    EXPECT_TRUE(ended);
}

}  // namespace
