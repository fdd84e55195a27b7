#pragma once

#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

// Text put on the display's clipboard as a program offers what a person copied in it:
// its UTF-8 bytes ("text/plain;charset=utf-8", as GTK programs and browsers offer
// them) and the plain text. True once the display says this program holds the
// clipboard (an event of the display's, bounded only against a hang).
//
// The display's clipboard is one for every program on it: a test that uses it is
// declared with the CTest lock "clipboard" (tessara_add_test's CLIPBOARD), so no
// other test program copies in between.
inline bool CopyToClipboard(const QString& text)
{
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain;charset=utf-8"), text.toUtf8());
    data->setText(text);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(data, QClipboard::Clipboard);
    const QDeadlineTimer hangLimit(30000);
    while (!clipboard->ownsClipboard()) {
        if (hangLimit.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
