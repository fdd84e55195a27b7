/*
 * Counts live guards in two process-wide atomics, for Saving and Other, and two per-thread
 * counters, for Other and Waiting, so Other counts in both places, Saving only process-wide and
 * Waiting only on its own thread. Each constructor adds to its kind's counters and the destructor
 * takes the same amounts back off. When a thread's Other and Waiting counts both reach zero, that
 * thread's work-ended hook runs.
 */
#include "viewer/render/LongWorkGuard.h"

#include <atomic>
#include <utility>

namespace {
std::atomic<int> g_saving{0};
std::atomic<int> g_other{0};
thread_local int t_other = 0;
thread_local int t_waiting = 0;
thread_local std::function<void()> t_workEnded;

// Waiting has no process-wide count, so it never shows in SavingInProgress or OtherWorkInProgress.
std::atomic<int>* CounterOf(LongWorkGuard::Kind kind)
{
    switch (kind) {
    case LongWorkGuard::Kind::Saving: return &g_saving;
    case LongWorkGuard::Kind::Other: return &g_other;
    case LongWorkGuard::Kind::Waiting: break;
    }
    return nullptr;
}

int* ThreadCounterOf(LongWorkGuard::Kind kind)
{
    switch (kind) {
    case LongWorkGuard::Kind::Other: return &t_other;
    case LongWorkGuard::Kind::Waiting: return &t_waiting;
    case LongWorkGuard::Kind::Saving: break;
    }
    return nullptr;
}
}  // namespace

LongWorkGuard::LongWorkGuard(Kind kind) : m_kind(kind)
{
    if (std::atomic<int>* counter = CounterOf(m_kind)) counter->fetch_add(1, std::memory_order_acq_rel);
    if (int* counter = ThreadCounterOf(m_kind)) ++*counter;
}

LongWorkGuard::~LongWorkGuard()
{
    if (std::atomic<int>* counter = CounterOf(m_kind)) counter->fetch_sub(1, std::memory_order_acq_rel);
    int* counter = ThreadCounterOf(m_kind);
    // The hook fires only on the decrement that reaches zero with the other thread counter also at
    // zero: an Other guard ending inside a live Waiting guard leaves the hook for the Waiting
    // guard's end.
    if (counter != nullptr && --*counter == 0 && !CommandsWaitOnThisThread() && t_workEnded) t_workEnded();
}

bool LongWorkGuard::SavingInProgress()
{
    return g_saving.load(std::memory_order_acquire) > 0;
}

bool LongWorkGuard::OtherWorkInProgress()
{
    return g_other.load(std::memory_order_acquire) > 0;
}

bool LongWorkGuard::OtherWorkOnThisThread()
{
    return t_other > 0;
}

bool LongWorkGuard::CommandsWaitOnThisThread()
{
    return t_other > 0 || t_waiting > 0;
}

void LongWorkGuard::SetWorkEndedHook(std::function<void()> hook)
{
    t_workEnded = std::move(hook);
}
