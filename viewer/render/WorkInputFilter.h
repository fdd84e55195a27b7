#pragma once

#include <QObject>

class QEvent;
class QWidget;

// While work on the UI thread pumps events with the view locked, user input reaches
// only the widgets marked to take it (the frame's abort button, and the ribbon and
// the group pane's buttons, whose commands the router queues until the work has
// ended), the keys a widget marks as commands (the view's Delete, also queued), the
// shortcuts (also queued, also when their window is not the active one and reads
// them as plain keys) and the modal boxes opened meanwhile (the abort question);
// every other click, key or wheel turn is dropped, so nothing it would start waits
// for the lock this thread holds. A context menu asked for meanwhile is refused in
// the status bar, and so are a click on the view (named by its tool) and a click or
// key on a widget marked with a refusal text.
// Installed on the application for as long as it lives; UI thread only.
class WorkInputFilter : public QObject {
public:
    //! The dynamic property (bool) that marks a widget as taking input during the work.
    static constexpr const char* kTakesInput = "takesInputDuringWork";
    //! The dynamic property (QList<int> of Qt::Key) naming a widget's keys whose
    //! handlers only hand a command to the router: they go through during the work.
    static constexpr const char* kCommandKeys = "commandKeysDuringWork";
    //! The dynamic property (QString) of a widget whose clicks and keys the work
    //! cannot queue: one that comes meanwhile is refused in the status bar with it.
    static constexpr const char* kRefusedText = "refusedTextDuringWork";
    //! The status text of a context menu refused during the work.
    static constexpr const char* kMenuRefused = "処理中のため、メニューは開けません。処理の終了後に操作してください。";
    //! The status text of a click on the view refused during the work when no tool
    //! is on, or when presses wait that may change the tool before its turn.
    static constexpr const char* kViewClickRefused =
        "処理中のため、ビューのクリックは実行できません。処理の終了後に操作してください。";

    WorkInputFilter();
    ~WorkInputFilter() override;
    WorkInputFilter(const WorkInputFilter&) = delete;
    WorkInputFilter& operator=(const WorkInputFilter&) = delete;

    //! True when user input for this widget goes through while a filter lives.
    static bool TakesInput(const QWidget* widget);
    //! True when the key event is one of the widget's command keys.
    static bool CommandKey(const QWidget* widget, const QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
