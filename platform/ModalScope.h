#pragma once

#include <functional>

namespace tessara {

// Brackets a modal box or dialog shown on the UI thread.
//
// A window blocked by a modal window gets none of the keys, clicks and closes the
// display sends it: those that reached the process while the UI thread was busy
// (long work that pumps no events, a wait for the view lock) would be taken by the
// box about to open and lost. The scope delivers them first, to the windows they
// were meant for, while nothing blocks them; a command they start waits, as one
// pressed while a command runs does, until the box is gone (see Open).
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

    //! True while a scope lives on the calling thread.
    static bool Open();
    //! Runs on the calling thread each time its last scope ends; empty: none.
    static void SetEndedHook(std::function<void()> hook);
};

} // namespace tessara
