#pragma once

#include <QClipboard>
#include <QObject>
#include <QString>

class QLineEdit;
class QMimeData;
class QWidget;

// A paste into a one-line field that a file keeps (the viewer's names and remarks, the
// cells of the plug-ins' tables) takes the text as the program it was copied from
// offered it, for the field's rule to keep or refuse in words. Qt reads the clipboard's
// text through a UTF-8 decoder that takes a U+FEFF at its start for a byte order mark
// and drops it, so a name pasted as "\uFEFFAB" would become "AB" without a word. The
// pastes a person makes (Ctrl+V, Shift+Insert, 貼り付け in the field's menu, the
// middle button's selection) read the offered UTF-8 bytes themselves and insert them
// whole, tabs and line breaks included, over the selection as the edit's own paste does.
class ClipboardPaste : public QObject {
public:
    //! The clipboard's text as offered: its "text/plain;charset=utf-8" bytes, a
    //! U+FEFF at their start kept; Qt's text where no UTF-8 bytes are offered (X's
    //! UTF8_STRING, which Qt's X clipboard hands over already decoded).
    static QString Text(const QMimeData& data);
    static QString Text(QClipboard::Mode mode);
    //! Makes the pastes into edit take Text. events is the widget keys reach the edit
    //! through: the edit, or the drop-down that forwards them to its line.
    static void Install(QLineEdit& edit, QWidget& events);
    static void Install(QLineEdit& edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ClipboardPaste(QLineEdit& edit);
    void Paste(QClipboard::Mode mode);
    QLineEdit& m_edit;
};
