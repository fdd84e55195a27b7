#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

// The pointer moved over a widget, no button held, as the widget gets the move
// from the display. Sent to the widget itself: the display's pointer is shared
// with the test programs beside this one (another's window may lie over this one
// there), and a move through the display arrives whenever the server gets round
// to it. The widget has handled the move when this returns.
inline void MovePointerOver(QWidget& widget, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}
