#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QHelpEvent>
#include <QLabel>
#include <QString>
#include <QTextDocument>
#include <QWidget>

// What a person reads in a label: its text as the label lays it out. A label takes
// its text for rich text when its format says so, or, left to Qt (AutoText), when
// Qt::mightBeRichText does; such a text is read with its tags gone and its entities
// turned into the characters they stand for, as the label draws it.
inline QString ShownText(const QLabel& label)
{
    const QString text = label.text();
    const Qt::TextFormat format = label.textFormat();
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// The tooltip a person reads with the pointer resting on `widget` at `at`: the help
// event the rest sends, through the widget's (or its view's delegate's) own
// handling, and the tooltip window it opens read as ShownText reads a label. Empty
// when no tooltip opens.
inline QString ShownToolTip(QWidget& widget, const QPoint& at)
{
    QHelpEvent rest(QEvent::ToolTip, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &rest);
    const QDeadlineTimer hangLimit(10000);
    while (!hangLimit.hasExpired()) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* tip = qobject_cast<QLabel*>(top);
            if (tip != nullptr && tip->objectName() == QStringLiteral("qtooltip_label") && tip->isVisible())
                return ShownText(*tip);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return {};
}
