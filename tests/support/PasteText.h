#pragma once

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
