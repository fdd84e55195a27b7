#pragma once

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QString>

// A text pasted into an edit as Ctrl+V pastes it: the edit's text selected and
// replaced through the edit's own insertion, which keeps tabs and line breaks and
// asks the edit's validator. The display's clipboard is left alone: test programs
// share one display, and another program's copy in between would change what
// lands in the edit.
inline void PasteInto(QLineEdit& edit, const QString& text)
{
    edit.selectAll();
    edit.insert(text);
}

// Text typed as an input method types it: each character committed into the edit
// at its cursor, one after the other, each asking the edit's validator.
inline void TypeCommitted(QLineEdit& edit, const QString& text)
{
    for (const QChar c : text) {
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QCoreApplication::sendEvent(&edit, &commit);
    }
}
