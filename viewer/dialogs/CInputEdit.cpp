#include "viewer/dialogs/CInputEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>

CInputEdit::CInputEdit(QWidget* parent) : QLineEdit(parent)
{
    setAttribute(Qt::WA_InputMethodEnabled, false);
    hide();
}

void CInputEdit::Begin(int row, int column, const QRect& cell, const QString& before, const QString& typed)
{
    m_row = row;
    m_column = column;
    m_before = before;
    setGeometry(cell.left() + 2, cell.top() + 2, column == 0 ? 50 : 100, cell.height());
    setText(typed.isEmpty() ? before : typed);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    if (typed.isEmpty())
        selectAll();
    else
        setCursorPosition(static_cast<int>(typed.size()));
}

bool CInputEdit::event(QEvent* event)
{
    // Tab ends the edit as Return does; the list would otherwise take it to move its current row.
    if (event->type() == QEvent::KeyPress && Editing()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
            event->accept();
            Finish(text(), false);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CInputEdit::keyPressEvent(QKeyEvent* event)
{
    if (Editing() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        Finish(text(), false);
        return;
    }
    if (Editing() && event->key() == Qt::Key_Escape) {
        event->accept();
        Finish(m_before, false);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CInputEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The window losing the keyboard or the editor's own context menu leave the edit open:
    // the focus comes back to it.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (Editing())
        Finish(text(), true);
}

void CInputEdit::CommitText()
{
    if (Editing())
        Finish(text(), true);
}

void CInputEdit::Finish(const QString& typed, bool leftCell)
{
    const int row = m_row;
    const int column = m_column;
    const QString result = typed;
    // Idle before the owner hears of it: hiding moves the focus, and that must not end the edit twice.
    End();
    emit Finished(row, column, result, leftCell);
}

void CInputEdit::End()
{
    if (m_row < 0)
        return;
    m_row = -1;
    m_column = -1;
    clear();
    hide();
}
