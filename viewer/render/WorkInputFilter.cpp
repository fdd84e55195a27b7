#include "viewer/render/WorkInputFilter.h"

#include "viewer/render/COpenGLBaseView.h"
#include "viewer/render/FrameLink.h"
#include "viewer/render/ModifierKeys.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

// The question before a shortcut (ShortcutOverride) goes through: a shortcut's
// command reaches the router, which queues it until the work has ended.
bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// A modifier pressed alone (the Ctrl of Ctrl+Z) is no press of its own: the
// shortcut it starts is taken, or refused, for itself.
bool IsLoneModifier(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return IsModifierKey(key) || key == Qt::Key_Alt;
}

}  // namespace

WorkInputFilter::WorkInputFilter()
{
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

WorkInputFilter::~WorkInputFilter()
{
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool WorkInputFilter::TakesInput(const QWidget* widget)
{
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (w->property(kTakesInput).toBool()) return true;
    }
    // A modal box opened during the work (the abort question) answers as usual.
    const QWidget* modal = QApplication::activeModalWidget();
    return widget != nullptr && modal != nullptr && widget->window() == modal;
}

bool WorkInputFilter::CommandKey(const QWidget* widget, const QEvent* event)
{
    if (widget == nullptr || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    const QVariant keys = widget->property(kCommandKeys);
    return keys.isValid() && keys.value<QList<int>>().contains(key);
}

bool WorkInputFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (!IsUserInput(event->type())) return false;
    // Input reaches a window first and its widget after; only the widget decides.
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (widget == nullptr) return false;
    if (TakesInput(widget) || CommandKey(widget, event)) return false;
    // A frame shortcut's key read as a plain key (the window not the active one) is
    // the user's command all the same: it waits for its turn like the shortcut.
    if (event->type() == QEvent::KeyPress) {
        FrameLink* frame = FrameLink::Main();
        if (frame != nullptr && frame->PressShortcutKey(*static_cast<const QKeyEvent*>(event))) return true;
    }
    // A click on the view (a TIN edit, a measurement) cannot wait for work that
    // holds the view: it is refused in words, named by the tool on, unless a press
    // waiting for its turn may change that tool first.
    const auto* view = dynamic_cast<const COpenGLBaseView*>(widget);
    if (event->type() == QEvent::ContextMenu) {
        if (FrameLink* frame = FrameLink::Main()) frame->SetStatusText(kMenuRefused);
    } else if (view != nullptr && event->type() == QEvent::MouseButtonPress &&
               static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (FrameLink* frame = FrameLink::Main()) {
            if (view->ToolClickCommand() != 0 && !frame->PressesQueued())
                frame->TellPressNotRun(view->ToolClickCommand(), PressTurn::Refused);
            else
                frame->SetStatusText(kViewClickRefused);
        }
    } else if (event->type() == QEvent::MouseButtonPress || (event->type() == QEvent::KeyPress && !IsLoneModifier(event))) {
        for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
            const QVariant refused = w->property(kRefusedText);
            if (!refused.isValid()) continue;
            if (FrameLink* frame = FrameLink::Main()) frame->SetStatusText(refused.toString().toStdString());
            break;
        }
    }
    return true;
}
