#include "viewer/render/WorkerStopToken.h"

#include <utility>

void WorkerStopToken::RequestStop()
{
    std::function<void()> interrupt;
    {
        std::lock_guard lock(m_mutex);
        m_stop.store(true, std::memory_order_release);
        interrupt = m_interrupt;
        if (interrupt) ++m_interrupting;
    }
    m_wake.notify_all();
    if (!interrupt) return;
    // Runs outside the lock: it may take locks of its own that the worker holds.
    interrupt();
    {
        std::lock_guard lock(m_mutex);
        --m_interrupting;
    }
    m_wake.notify_all();
}

void WorkerStopToken::WaitForStop()
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return StopRequested(); });
}

bool WorkerStopToken::WaitForStopFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_wake.wait_for(lock, timeout, [this] { return StopRequested(); });
}

void WorkerStopToken::SetInterrupt(std::function<void()> interrupt)
{
    std::unique_lock lock(m_mutex);
    // What the old interrupt reaches (the worker's pipe, on its stack) may go as
    // soon as this returns: an interrupt a stop is running now ends first.
    m_wake.wait(lock, [this] { return m_interrupting == 0; });
    m_interrupt = std::move(interrupt);
    if (!StopRequested() || !m_interrupt) return;
    const std::function<void()> now = m_interrupt;
    lock.unlock();
    now();
}

void WorkerStopToken::Reset()
{
    std::lock_guard lock(m_mutex);
    m_stop.store(false, std::memory_order_release);
}
