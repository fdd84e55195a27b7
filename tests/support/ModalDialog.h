#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

// Acts in a modal dialog as the user does while it runs: `open` opens the dialog
// (its call returns once the dialog has closed), and `act` runs once on the first
// shown modal dialog of class Dlg, from inside the dialog's own event loop. False
// when no such dialog was shown. The watch looks for the dialog every few
// milliseconds: it waits for the dialog itself, never for a time.
template <class Dlg>
bool ActInModal(const std::function<void()>& open, const std::function<void(Dlg&)>& act)
{
    bool seen = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<Dlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible() || seen)
            return;
        seen = true;
        act(*dialog);
    });
    watch.start();
    open();
    return seen;
}
