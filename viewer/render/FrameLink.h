#pragma once

#include <QRect>

#include <functional>
#include <string>

class QKeyEvent;

// What became of a press at its turn: it ran, its command was disabled, the node
// it was pressed on is gone, or the picture it was clicked on was replaced by a
// load (of the host or a model file) since.
// The view's click whose vertex, edge or face went before its turn is ClickedGone;
// one refused at once while work holds the view (a progress) is Refused; one that
// no tool on at its turn could take is NotTaken.
enum class PressTurn { Ran, Disabled, TargetGone, ClickedGone, SceneReplaced, Refused, NotTaken };
// A press made with what it was pressed on: run at its turn, in place of the
// command's handler, it acts on that and answers what became of it.
using PressAct = std::function<PressTurn()>;

// What the view's rooms below the application shell ask of the main frame: the
// status text, the progress bar and the abort flags. The frame registers itself
// when it becomes the process's main window and leaves when it goes; the rooms
// never include the frame itself.
class FrameLink {
public:
    virtual ~FrameLink() = default;

    //! Sets the message pane's text (UI thread).
    virtual void SetStatusText(const std::string& utf8) = 0;
    //! Shows the progress bar (range 0..max) and the abort button when asked; any thread.
    virtual void UpdateProgress(unsigned max, unsigned pos, int showAbort) = 0;
    //! Ends a progress display; any thread.
    virtual void EndProgress() = 0;
    //! The abort question is open right now (non-zero).
    virtual int AbortPromptOpen() const = 0;
    //! The user confirmed the abort (non-zero).
    virtual int AbortRequested() const = 0;
    //! -2 abort confirmed, -1 the question is open, 0 go on.
    virtual int PollAbort() const = 0;
    //! The user closed the window: work that waits (pumping events) should end.
    virtual bool Closing() const = 0;
    //! A key or click of a view or pane that starts a command: the frame runs it
    //! through its router, at once or after the command or work running now. False
    //! when the frame routes no such command (the caller then acts itself).
    virtual bool PressCommand(unsigned /*id*/) { return false; }
    //! A press that carries what it was pressed on (a node, a click's point): the
    //! frame runs `act` through its router as it runs the command `id` (which names
    //! it), at once or at its turn, and tells in the status bar when it could not
    //! act. False when the frame routes no presses (the caller then runs it itself).
    virtual bool PressOn(unsigned /*id*/, PressAct /*act*/) { return false; }
    //! Tells in the status bar that a press could not act (`why` is not Ran). A view
    //! click is named by the tool that was on at its turn (id 0: none was).
    virtual void TellPressNotRun(unsigned /*id*/, PressTurn /*why*/) {}
    //! A press made now would wait for its turn: a command runs, long work of this
    //! thread pumps events, a box is open, or earlier presses wait.
    virtual bool PressWouldWait() const { return false; }
    //! Presses wait for their turn (one of them may change the view's tool).
    virtual bool PressesQueued() const { return false; }
    //! A key of the frame's shortcuts that a widget got as a plain key (its window
    //! was not the active one: no window manager gave the keyboard back): the frame
    //! routes its command as PressCommand does. False when the key is none of them.
    virtual bool PressShortcutKey(const QKeyEvent& /*event*/) { return false; }
    //! The group pane is shown.
    virtual bool GroupPaneVisible() const { return false; }
    //! Shows or hides the group pane and lays the frame out again.
    virtual void SetGroupPaneVisible(bool /*visible*/) {}
    //! Where the group pane stands over the view (opened from its tab, or as a
    //! floating window), in screen coordinates; empty while it is docked or hidden.
    virtual QRect PaneOverView() const { return {}; }
    //! Moves the main window to a rectangle of screen pixels (left, top, right,
    //! bottom), clipped to the screen's available area; false when nothing of it is left.
    virtual bool MoveMainWindow(int /*left*/, int /*top*/, int /*right*/, int /*bottom*/) { return false; }

    //! The main frame of the process, or null.
    static FrameLink* Main();
    static void SetMain(FrameLink* frame);
    //! Leaves the slot empty when frame is the one registered.
    static void Leave(const FrameLink* frame);
};
