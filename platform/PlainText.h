#pragma once

#include <QString>

// Text a user or the host gave (a group's name or remark, a cell, a path, a message
// the host sends) where Qt would read markup. A label given such text takes
// Qt::PlainText; a tooltip has no format of its own (Qt reads it as rich text
// whenever Qt::mightBeRichText says it may be), so it is given through ToolTip. Either
// way "<b>x</b>" shows as those eight characters, never a bold x, and "&lt;" as four.
class PlainText {
public:
    //! The tooltip that shows text as written: text Qt would take for markup escaped,
    //! its spaces and line breaks kept and no line wrapped; any other text as it is.
    static QString ToolTip(const QString& text);
};
