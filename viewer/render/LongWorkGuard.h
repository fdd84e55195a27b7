#pragma once

#include <functional>

// Marks long work (a file save, a load, a filter) for as long as it lives, on any
// thread, so that the frame refuses to close while the work could still return
// into a view that closing would free.
class LongWorkGuard {
public:
    // Waiting: the UI thread waits for another party (the host's reply), pumping
    // events; commands pressed meanwhile wait for its end, closing is not held up.
    enum class Kind { Saving, Other, Waiting };

    explicit LongWorkGuard(Kind kind);
    ~LongWorkGuard();
    LongWorkGuard(const LongWorkGuard&) = delete;
    LongWorkGuard& operator=(const LongWorkGuard&) = delete;

    //! True while a save guard lives.
    static bool SavingInProgress();
    //! True while any other long-work guard lives.
    static bool OtherWorkInProgress();
    //! True while another long-work guard lives on the calling thread: work that
    //! may pump this thread's events with the view lock held.
    static bool OtherWorkOnThisThread();
    //! True while a guard of kind Other or Waiting lives on the calling thread: a
    //! command pressed now waits for its end.
    static bool CommandsWaitOnThisThread();
    //! Runs on the calling thread each time the last of its own Other or Waiting guards
    //! ends (the frame runs the commands pressed meanwhile then); empty: none.
    static void SetWorkEndedHook(std::function<void()> hook);

private:
    Kind m_kind;
};
