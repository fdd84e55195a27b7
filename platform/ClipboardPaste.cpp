/*
 * Reads clipboard text from its offered UTF-8 bytes with a decoder that keeps a leading U+FEFF,
 * and makes a line edit's user pastes insert that text. Install creates a filter parented to the
 * edit and installs it on the edit and on the widget that forwards keys to it. The filter sends
 * the paste key, the edit's context menu and the middle button's release to Paste. Paste inserts
 * over any selection unless the edit is read-only.
 */
#include "platform/ClipboardPaste.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStringDecoder>

QString ClipboardPaste::Text(const QMimeData& data)
{
    static const QString utf8 = QStringLiteral("text/plain;charset=utf-8");
    if (data.hasFormat(utf8)) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        QString text = decoder(data.data(utf8));
        // X programs end some selections with a NUL, which is no part of the text.
        if (text.endsWith(QChar(0)))
            text.chop(1);
        return text;
    }
    return data.text();
}

QString ClipboardPaste::Text(QClipboard::Mode mode)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    return data != nullptr ? Text(*data) : QString();
}

ClipboardPaste::ClipboardPaste(QLineEdit& edit) : QObject(&edit), m_edit(edit) {}

void ClipboardPaste::Install(QLineEdit& edit, QWidget& events)
{
    // Parented to the edit, the filter is destroyed with it, so no caller keeps the pointer.
    auto* paste = new ClipboardPaste(edit);
    edit.installEventFilter(paste);
    if (&events != &edit)
        events.installEventFilter(paste);
}

void ClipboardPaste::Install(QLineEdit& edit)
{
    Install(edit, edit);
}

void ClipboardPaste::Paste(QClipboard::Mode mode)
{
    if (m_edit.isReadOnly())
        return;
    const QString text = Text(mode);
    // As the edit's own paste: nothing pasted over no selection changes nothing.
    if (text.isEmpty() && !m_edit.hasSelectedText())
        return;
    m_edit.insert(text);
}

bool ClipboardPaste::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Key presses forwarded by the other widget arrive here too, which is why only this branch
        // ignores which object was watched.
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste) && !m_edit.isReadOnly()) {
            Paste(QClipboard::Clipboard);
            event->accept();
            return true;
        }
        break;
    case QEvent::ContextMenu: {
        if (watched != &m_edit)
            break;
        // The edit's own menu, its 貼り付け pasting as Ctrl+V does.
        QMenu* menu = m_edit.createStandardContextMenu();
        if (menu == nullptr)
            break;
        for (QAction* action : menu->actions()) {
            // Qt connects it by name or by member, as its version has it.
            const bool paste = QObject::disconnect(action, SIGNAL(triggered()), &m_edit, SLOT(paste())) ||
                               QObject::disconnect(action, &QAction::triggered, &m_edit, &QLineEdit::paste);
            if (paste) {
                // The action is enabled only when the edit is writable and the clipboard, read as
                // Paste reads it, holds text.
                action->setEnabled(!m_edit.isReadOnly() && !Text(QClipboard::Clipboard).isEmpty());
                connect(action, &QAction::triggered, this, [this] { Paste(QClipboard::Clipboard); });
            }
        }
        // The caller owns the returned menu, and popup does not wait, so WA_DeleteOnClose frees
        // the menu once it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        event->accept();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // The middle button pastes X's selection where the press put the caret.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched != &m_edit || mouse->button() != Qt::MiddleButton || m_edit.isReadOnly() ||
            !QGuiApplication::clipboard()->supportsSelection())
            break;
        // Without deselect, insert would replace the selected text instead of pasting at the
        // caret.
        m_edit.deselect();
        Paste(QClipboard::Selection);
        event->accept();
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
