#include "hostfw/CBcxGridCtrl.h"

#include "hostfw/SheetDelegate.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>

#include <utility>

int GridListBox::AddString(const std::string& text)
{
    m_items.push_back(text);
    return static_cast<int>(m_items.size()) - 1;
}

void GridListBox::SetCurSel(int index)
{
    m_cursel = index >= 0 && index < GetCount() ? index : -1;
}

std::string GridListBox::GetText(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[static_cast<std::size_t>(index)] : std::string();
}

CBcxGridCtrl::CBcxGridCtrl(QWidget* parent) : QTableView(parent)
{
    horizontalHeader()->setStretchLastSection(true);
    // Rows as tall as a line of text and the editor's frame, no taller: a table's
    // header and a whole page fit on the screen together.
    const int row = fontMetrics().height() + 8;
    verticalHeader()->setMinimumSectionSize(row);
    verticalHeader()->setDefaultSectionSize(row);
    // A click on the current cell is the grid's own (mouseReleaseEvent): it opens the
    // editor with the text selected, as typing does.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->viewport()->installEventFilter(this);
    horizontalHeader()->viewport()->installEventFilter(this);
    m_clickEdit.setSingleShot(true);
    connect(&m_clickEdit, &QTimer::timeout, this, [this] { OpenAfterClick(); });
}

void CBcxGridCtrl::RedrawRange(int row0, int col0, int row1, int col1)
{
    if (!model())
        return;
    for (int r = row0; r <= row1; ++r)
        for (int c = col0; c <= col1; ++c)
            update(model()->index(r, c));
}

void CBcxGridCtrl::RedrawAll()
{
    viewport()->update();
}

void CBcxGridCtrl::EnsureRowVisible(int row, int col)
{
    if (model())
        scrollTo(model()->index(row, col));
}

void CBcxGridCtrl::SetColor(int index, std::uint32_t colour)
{
    if (index >= 0 && index < 8)
        m_colours[index] = colour;
    viewport()->update();
}

std::uint32_t CBcxGridCtrl::GetColor(int index) const
{
    return index >= 0 && index < 8 ? m_colours[index] : 0xFF000000u;
}

void CBcxGridCtrl::keyPressEvent(QKeyEvent* event)
{
    // A key typed while a click's editor waits opens it at once, by that key.
    m_clickEdit.stop();
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        const int key = event->key();
        const bool moves = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
                           key == Qt::Key_PageDown || key == Qt::Key_Left || key == Qt::Key_Right ||
                           key == Qt::Key_Home || key == Qt::Key_End;
        if (moves && HoldsRefusedEdit()) {
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
        return;
    }
    // While a cell is edited the editor's Return commits it (the delegate); what comes
    // back up from the editor stops here.
    event->accept();
    if (state() == QAbstractItemView::EditingState)
        return;
    const QModelIndex current = currentIndex();
    if (current.isValid() && (model()->flags(current) & Qt::ItemIsEditable))
        edit(current, QAbstractItemView::EditKeyPressed, event);
}

bool CBcxGridCtrl::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool replaces = m_openingReplacesText || trigger == QAbstractItemView::AnyKeyPressed;
    const bool wasOpen = indexWidget(index) != nullptr;
    bool opened = false;
    {
        const QScopedValueRollback<bool> opening(m_openingReplacesText, replaces);
        opened = QTableView::edit(index, trigger, event);
    }
    // The view selects a line editor's whole text as it opens it; F2, Return and a
    // double click are for mending the text, so the caret goes after it instead. (The
    // editors that replace select their text themselves, before a typed key reaches them.)
    if (opened && !wasOpen && !replaces) {
        QWidget* editor = indexWidget(index);
        auto* combo = qobject_cast<QComboBox*>(editor);
        if (QLineEdit* line = combo != nullptr ? combo->lineEdit() : qobject_cast<QLineEdit*>(editor)) {
            line->deselect();
            line->end(false);
        }
    }
    return opened;
}

void CBcxGridCtrl::mousePressEvent(QMouseEvent* event)
{
    m_clickEdit.stop();
    const QModelIndex at = indexAt(event->position().toPoint());
    m_pressOnCurrent = event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier && at.isValid() &&
                       at == currentIndex() && state() != QAbstractItemView::EditingState;
    if (at != currentIndex() && HoldsRefusedEdit()) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void CBcxGridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    const bool pressOnCurrent = std::exchange(m_pressOnCurrent, false);
    QTableView::mouseReleaseEvent(event);
    const QModelIndex at = indexAt(event->position().toPoint());
    if (pressOnCurrent && event->button() == Qt::LeftButton && at.isValid() && at == currentIndex() &&
        state() != QAbstractItemView::EditingState && (model()->flags(at) & Qt::ItemIsEditable))
        m_clickEdit.start(QApplication::doubleClickInterval());
}

void CBcxGridCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_clickEdit.stop();
    m_pressOnCurrent = false;
    QTableView::mouseDoubleClickEvent(event);
}

bool CBcxGridCtrl::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (press && (watched == verticalHeader()->viewport() || watched == horizontalHeader()->viewport()) &&
        HoldsRefusedEdit())
        return true;
    return QTableView::eventFilter(watched, event);
}

void CBcxGridCtrl::focusOutEvent(QFocusEvent* event)
{
    m_clickEdit.stop();
    QTableView::focusOutEvent(event);
}

void CBcxGridCtrl::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    m_clickEdit.stop();
    QTableView::currentChanged(current, previous);
}

void CBcxGridCtrl::OpenAfterClick()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || state() == QAbstractItemView::EditingState)
        return;
    const QScopedValueRollback<bool> replaces(m_openingReplacesText, true);
    edit(current, QAbstractItemView::AllEditTriggers, nullptr);
}

bool CBcxGridCtrl::HoldsRefusedEdit()
{
    if (state() != QAbstractItemView::EditingState || !currentIndex().isValid())
        return false;
    QWidget* editor = indexWidget(currentIndex());
    auto* delegate = qobject_cast<SheetDelegate*>(itemDelegateForIndex(currentIndex()));
    if (editor == nullptr || delegate == nullptr)
        return false;
    return !delegate->CommitUnlessRefused(editor, QAbstractItemDelegate::NoHint);
}
