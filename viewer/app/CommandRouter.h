#pragma once

#include <cstddef>
#include <deque>
#include <set>
#include <vector>

#include "viewer/render/CommandMap.h"

// Routes a command id through the window objects' maps in order (view, frame,
// application): the first map with a handler runs it. An id that no map handles
// is disabled; update-UI handlers decide the rest.
//
// While long work of the calling thread pumps events (with the view locked), a
// command pressed meanwhile is queued instead of run, and RunQueued runs the queue
// in the order pressed once the work has ended; only the commands meant for the
// work itself (abort) run at once.
class CommandRouter {
public:
    //! The maps in routing order; null entries are skipped.
    void SetChain(std::vector<const CommandMap*> chain) { m_chain = std::move(chain); }

    //! Runs the command; false when it did not run now: no map handles it, its
    //! update-UI handler disables it, or long work of the calling thread runs (the
    //! command is queued then, see Queue).
    bool Route(unsigned id);
    //! Lets a command through while long work pumps events: the one meant for it (abort).
    void AllowDuringLongWork(unsigned id) { m_duringLongWork.insert(id); }
    //! Runs the queued commands in the order pressed, as long as no long work of the
    //! calling thread runs (one of them may start some: the rest wait for its end).
    //! Answers the queued commands that were disabled by their turn.
    std::vector<unsigned> RunQueued();
    //! Commands pressed during long work that wait for its end.
    std::size_t Queued() const { return m_queued.size(); }
    //! Enabled and checked state of a command's button or menu item.
    CommandUi QueryUi(unsigned id) const;
    //! True when some map has a handler for the id.
    bool Handled(unsigned id) const;

private:
    //! Runs the handler of an enabled command; false when none runs.
    bool RunNow(unsigned id) const;

    std::vector<const CommandMap*> m_chain;
    std::set<unsigned> m_duringLongWork;
    std::deque<unsigned> m_queued;
};
