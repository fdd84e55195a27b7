#pragma once

#include <QMainWindow>
#include <QString>

#include <memory>

#include "viewer/app/CloseRules.h"
#include "viewer/app/CommandRouter.h"
#include "viewer/app/ProgressAbortState.h"
#include "viewer/render/CommandMap.h"
#include "viewer/render/FrameLink.h"

class CModelViewerView;
class QDockWidget;
class CGroupPaneDock;
class CGroupView;
class QKeyEvent;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class RibbonBar;
class InputBehindBox;

// The single top-level window: ribbon, status bar with message pane, progress bar
// and abort button, the docked group pane, and the view in the middle. Commands of
// the ribbon and the shortcuts go through the router: view, frame, application.
class CMainFrame : public QMainWindow, public FrameLink {
    Q_OBJECT
public:
    static constexpr unsigned kAbortButtonId = 32913;
    static constexpr unsigned kFirstLookId = 205;
    static constexpr unsigned kLastLookId = 219;

    //! Reads the look id from the profile; the window is built by OnCreate.
    explicit CMainFrame(const CommandMap* applicationCommands = nullptr);
    ~CMainFrame() override;

    //! Ribbon, status bar, group pane and look; false when a part cannot be made.
    bool OnCreate();
    //! Makes the view the frame's active view (the frame owns it from now on).
    void SetView(CModelViewerView* view);
    CModelViewerView* GetActiveView() const { return m_view; }

    // ---- Progress and abort (UpdateProgress and EndProgress from any thread) ----
    //! Shows the progress bar (range 0..max) and the abort button when asked.
    void UpdateProgress(unsigned max, unsigned pos, int showAbort) override;
    //! Ends a progress display: clears the abort flags, hides bar and button.
    void EndProgress() override;
    //! -2 abort confirmed, -1 the question is open, 0 go on.
    int PollAbort() const override { return m_abort.Poll(); }
    int AbortPromptOpen() const override { return m_abort.PromptOpen(); }
    int AbortRequested() const override { return m_abort.AbortRequested(); }
    bool Closing() const override { return m_closing; }
    bool GroupPaneVisible() const override;
    void SetGroupPaneVisible(bool visible) override;
    bool MoveMainWindow(int left, int top, int right, int bottom) override;
    QRect PaneOverView() const override;
    ProgressAbortState& AbortState() { return m_abort; }
    //! The abort button's command: asks and, on Yes, requests the abort.
    void OnAbortButton();

    //! Sets the message pane's text (UI thread).
    void SetStatusText(const QString& text);
    void SetStatusText(const std::string& utf8) override { SetStatusText(QString::fromStdString(utf8)); }

    // ---- Commands ----
    const CommandMap& Commands() const { return m_commands; }
    const CommandRouter& Router() const { return m_router; }
    //! Routes a command id; false when disabled or unhandled, or queued while a
    //! command or long work of the UI thread runs (it runs once that has ended,
    //! after those pressed before it).
    bool RouteCommand(unsigned id);
    //! A key or click of the view or the group pane that starts a command, routed
    //! as the ribbon's; false when no map handles the id.
    bool PressCommand(unsigned id) override;
    //! A press carrying what it was pressed on, routed as the ribbon's.
    bool PressOn(unsigned id, PressAct act) override;
    //! Names in the status bar a press that could not act, and why.
    void TellPressNotRun(unsigned id, PressTurn why) override;
    bool PressWouldWait() const override;
    bool PressesQueued() const override;
    bool PressShortcutKey(const QKeyEvent& event) override { return RouteShortcutKey(event); }
    //! The text a command is known by (its ribbon or menu text); empty if none.
    static QString CommandName(unsigned id);
    //! Runs the update-UI handlers of every button (also at idle).
    void UpdateCommandUi();

    unsigned LookId() const { return m_lookId; }
    void OnApplicationLook(unsigned id);

    RibbonBar* Ribbon() const { return m_ribbon; }
    QLabel* MessagePane() const { return m_messagePane; }
    QProgressBar* ProgressBar() const { return m_progressBar; }
    QPushButton* AbortButton() const { return m_abortButton; }
    QDockWidget* GroupPane() const;
    //! The pane's dock with its pin, tab and auto-hide state.
    CGroupPaneDock* GroupPaneDock() const { return m_groupPane; }
    //! The pane's contents: the group tree (null before OnCreate).
    CGroupView* GroupView() const { return m_groupView; }

    //! The frame of the process, or null (for GetActiveDocumentView).
    static CMainFrame* MainWindow();
    static void SetMainWindow(CMainFrame* frame);

protected:
    void closeEvent(QCloseEvent* event) override;
    // A shortcut's key that reached the window as a plain key runs its command.
    void keyPressEvent(QKeyEvent* event) override;
    // The legends follow the view's top right when the window moves or resizes.
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The group pane over the view (opened from its tab or floating) moves the
    // legends off it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildCommandMap();
    void BuildStatusBar();
    void BuildGroupPane();
    void BuildShortcuts();
    void UpdateProgressOnUiThread(unsigned max, unsigned pos, int showAbort);
    void EndProgressOnUiThread();
    void RelayoutStatusBar();
    //! Enables the shortcuts' actions as their commands are now.
    void UpdateShortcutStates();
    //! Runs the commands pressed while the viewer was busy; a word in the status bar
    //! naming those that could not run by then.
    void RunQueuedCommands();
    //! Puts back the status text a refusal behind a box replaced, once the box has gone.
    void RestoreTextAfterRefusal();
    //! Runs the queue once the event loop has its turn again (one run however
    //! often it is asked before).
    void ScheduleQueuedCommands();
    //! Routes the command of the frame's shortcut this key is; false when it is none.
    bool RouteShortcutKey(const QKeyEvent& event);
    //! Whether the window may close now; tells the user when it may not.
    CloseRules::Decision DecideClose();

    const CommandMap* m_applicationCommands = nullptr;
    CommandMap m_commands;
    CommandRouter m_router;
    ProgressAbortState m_abort;
    unsigned m_lookId = 210;
    bool m_closing = false;   // the user closed the window (FrameLink::Closing)
    bool m_workEndedHookSet = false;
    bool m_queuedRunPosted = false;
    bool m_closeTurn = false;  // the close that waited for its turn runs now
    // Clicks, keys and closes on the window behind a box are refused in words.
    std::unique_ptr<InputBehindBox> m_inputBehindBox;
    QString m_refusedText;        // the refusal shown while a box is open; empty: none
    QString m_textBeforeRefusal;  // the status text it replaced
    int m_office2007Style = 0;
    CModelViewerView* m_view = nullptr;
    RibbonBar* m_ribbon = nullptr;
    QLabel* m_messagePane = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QPushButton* m_abortButton = nullptr;
    CGroupPaneDock* m_groupPane = nullptr;
    CGroupView* m_groupView = nullptr;
    QTimer* m_idleTimer = nullptr;
};

//! The active document's view of the main window, or null before it exists.
CModelViewerView* GetActiveDocumentView();
