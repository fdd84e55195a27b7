#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <set>
#include <vector>

#include "viewer/render/CommandMap.h"
#include "viewer/render/FrameLink.h"

// Routes a command id through the window objects' maps in order (view, frame,
// application): the first map with a handler runs it. An id that no map handles
// is disabled; update-UI handlers decide the rest.
//
// One command runs at a time. A command runs from its press until its handler
// returns, with everything it does meanwhile: its questions, dialogs, progress and
// result boxes, whose event loops take the user's presses too. A command pressed
// while one runs, while long work of the calling thread pumps events (with the
// view locked, or while the host is asked), or while earlier presses still wait,
// is queued instead of run; RunQueued runs the queue in the order pressed, each
// after the one before has returned. Only the commands meant for the work itself
// (abort) run at once. A press may carry what it was pressed on (PressAct, made at
// the press): at its turn that runs instead of the command's handler and acts on
// the node or the click of the press, not on what is selected by then.
class CommandRouter {
public:
    //! A queued press that did not run at its turn, and why.
    struct Refused {
        unsigned id = 0;
        PressTurn why = PressTurn::Disabled;
    };

    //! The maps in routing order; null entries are skipped.
    void SetChain(std::vector<const CommandMap*> chain) { m_chain = std::move(chain); }

    //! Runs the command; false when it did not run now: no map handles it, its
    //! update-UI handler disables it, or it was queued (see Busy).
    bool Route(unsigned id);
    //! Runs the press now, or queues it as Route does; Ran when it ran, Disabled when
    //! it was queued (Queued() tells), else what kept its act from acting now.
    PressTurn Route(unsigned id, PressAct act, bool* queued);
    //! Queues the command behind the ones waiting, whatever runs now; false when
    //! no map handles it (a press with an act needs none).
    bool Queue(unsigned id, PressAct act = {});
    //! Lets a command through while long work pumps events: the one meant for it (abort).
    void AllowDuringLongWork(unsigned id) { m_duringLongWork.insert(id); }
    //! Runs the queued commands in the order pressed, one by one, as long as no
    //! command runs and no long work of the calling thread runs (one of them may
    //! start some: the rest wait for its end). Answers the queued commands that
    //! were disabled by their turn.
    std::vector<unsigned> RunQueued();
    //! RunQueued, with the reason each refused press did not run.
    std::vector<Refused> RunQueuedTurns();
    //! Commands pressed while the viewer was busy that wait for their turn.
    std::size_t Queued() const { return m_queued.size(); }
    //! True while a command's handler runs (in any nested event loop of it too).
    bool CommandRunning() const { return m_running > 0; }
    //! True while a command pressed now would wait: a command runs, long work of
    //! the calling thread runs, or a modal box or dialog is open (tessara::ModalScope).
    bool Busy() const;
    //! Called each time the outermost command returns while commands wait.
    void SetCommandEndedHook(std::function<void()> hook) { m_commandEnded = std::move(hook); }
    //! Enabled and checked state of a command's button or menu item.
    CommandUi QueryUi(unsigned id) const;
    //! Whether a command's button, menu item or key takes presses, given whether it
    //! takes them now. While the viewer is busy one that takes them keeps doing so,
    //! whatever the running command changes meanwhile: a press waits for its turn
    //! and is judged then (RunQueued answers it when it is disabled by then).
    bool Pressable(unsigned id, bool takesNow) const { return QueryUi(id).enabled || (takesNow && Busy()); }
    //! True when some map has a handler for the id.
    bool Handled(unsigned id) const;

private:
    struct PendingPress {
        unsigned id = 0;
        PressAct act;
    };
    //! Runs the press's act, or the handler of an enabled command; what became of it.
    PressTurn RunNow(unsigned id, const PressAct& act = {});

    std::vector<const CommandMap*> m_chain;
    std::set<unsigned> m_duringLongWork;
    std::deque<PendingPress> m_queued;
    int m_running = 0;
    std::function<void()> m_commandEnded;
};
