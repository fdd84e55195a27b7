#include "hostfw/SheetDelegate.h"

#include "hostfw/CBcxGridCtrl.h"
#include "hostfw/CVSheet.h"
#include "hostfw/HostMessages.h"
#include "hostfw/UiGuard.h"
#include "platform/ClipboardPaste.h"
#include "platform/Cp932Validator.h"

#include <algorithm>
#include <functional>
#include <utility>

#include <QAbstractItemView>
#include <QApplication>
#include <QStyle>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStringList>
#include <QValidator>
#include <QWheelEvent>

namespace {

// The entries the sheet offered when the drop-down opened; the combo's own items may
// differ once a person has typed.
constexpr const char* kOfferedEntries = "sheetEntries";
// The text of the editor the sheet refused last, while the editor still holds it.
constexpr const char* kRefusedText = "sheetRefusedText";

QStringList OfferedEntries(const QComboBox& combo)
{
    return combo.property(kOfferedEntries).toStringList();
}

// The popup shows every entry whole, however narrow the cell is.
void WidenPopupToEntries(QComboBox& combo)
{
    QAbstractItemView* view = combo.view();
    int widest = 0;
    for (int i = 0; i < combo.count(); ++i)
        widest = std::max(widest, view->fontMetrics().horizontalAdvance(combo.itemText(i)));
    const int margins = 4 * view->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, view) +
                        2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 16;
    const int scrollBar = combo.count() > combo.maxVisibleItems() ? view->verticalScrollBar()->sizeHint().width() : 0;
    view->setMinimumWidth(widest + margins + scrollBar);
}

// A cell's drop-down. It tells a step through its entries on the closed box (arrow keys,
// a typed first letter, the wheel) from a pick in its open list.
class SheetComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    bool Stepping() const { return m_stepping; }
    // Called with a key typed into a drop-down that takes no typing when no entry
    // starts with it.
    void OnUnmatchedKey(std::function<void()> refuse) { m_refuseKey = std::move(refuse); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QScopedValueRollback<bool> stepping(m_stepping, true);
        const QString typed = event->text();
        QComboBox::keyPressEvent(event);
        if (isEditable() || !m_refuseKey || typed.isEmpty() || !typed.at(0).isPrint() || typed.at(0).isSpace())
            return;
        for (int i = 0; i < count(); ++i)
            if (itemText(i).startsWith(typed, Qt::CaseInsensitive))
                return;
        m_refuseKey();
    }
    void wheelEvent(QWheelEvent* event) override
    {
        const QScopedValueRollback<bool> stepping(m_stepping, true);
        QComboBox::wheelEvent(event);
    }

private:
    bool m_stepping = false;
    std::function<void()> m_refuseKey;
};

// The line a person types into: the line edit, or an editable drop-down's.
QLineEdit* TypedLine(QWidget* editor)
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return combo->lineEdit();
    return qobject_cast<QLineEdit*>(editor);
}

} // namespace

SheetDelegate::SheetDelegate(CVSheet& sheet, QObject* parent) : QStyledItemDelegate(parent), m_sheet(sheet) {}

QWidget* SheetDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    const VstTemplate::Editor editor = m_sheet.EditorAt(index.row(), index.column());
    const std::size_t limit =
        UiGuard(std::size_t{0}, [&] { return m_sheet.TextBytesAt(index.row(), index.column()); });
    if (editor != VstTemplate::Editor::List && editor != VstTemplate::Editor::Switch &&
        editor != VstTemplate::Editor::Choice) {
        QWidget* line = QStyledItemDelegate::createEditor(parent, option, index);
        // The cell's field holds at most limit bytes in its CP932 form: what is typed or
        // pasted beyond keeps the whole characters that fit, with a beep, so the editor
        // shows what the cell will keep.
        auto* edit = qobject_cast<QLineEdit*>(line);
        if (edit != nullptr && limit > 0)
            edit->setValidator(new Cp932Validator(limit, edit));
        // A paste reaches the cell as copied (a line break, a U+FEFF at its start), for
        // the cell to refuse in words.
        if (edit != nullptr)
            ClipboardPaste::Install(*edit);
        return line;
    }
    auto* combo = new SheetComboBox(parent);
    combo->setEditable(editor == VstTemplate::Editor::List);
    if (combo->isEditable()) {
        // A typed text stays a typed text: Return must not turn it into a new entry
        // the sheet never offered.
        combo->setInsertPolicy(QComboBox::NoInsert);
        // Nor is it completed to an entry behind the person's back: "全" stays "全".
        // (A drop-down that takes no typing has no completer to remove.)
        combo->setCompleter(nullptr);
        if (limit > 0)
            combo->setValidator(new Cp932Validator(limit, combo));
        ClipboardPaste::Install(*combo->lineEdit(), *combo);
    }
    const std::vector<std::string> entries =
        UiGuard(std::vector<std::string>(), [&] { return m_sheet.ListEntriesAt(index.row(), index.column()); });
    QStringList offered;
    for (const std::string& entry : entries)
        offered << QString::fromStdString(entry);
    combo->addItems(offered);
    combo->setProperty(kOfferedEntries, offered);
    if (!combo->isEditable() && !offered.isEmpty()) {
        // A key no entry starts with ("1" for 任意網) is no choice: said in words, with
        // the entries to choose from; the drop-down stays open on what it showed.
        std::string label;
        if (const int at = m_sheet.Template().FindCode(m_sheet.CellAt(index.row(), index.column()).code); at >= 0)
            label = m_sheet.Template().Cells()[static_cast<std::size_t>(at)].label;
        const std::string text = (label.empty() ? std::string("この欄") : label) + "は一覧から選んでください（" +
                                 offered.join(QString::fromUtf8("、")).toStdString() + "）。";
        combo->OnUnmatchedKey([this, combo, text] {
            auto* self = const_cast<SheetDelegate*>(this);
            const QPointer<QComboBox> alive(combo);
            {
                const QScopedValueRollback<bool> committing(self->m_committing, true);
                HostMessageBox(text, kInputErrorCaption, kMbOk | kMbIconExclamation);
            }
            if (!alive.isNull())
                combo->setFocus(Qt::OtherFocusReason);
        });
    }
    WidenPopupToEntries(*combo);
    // A pick applies at once: a switch unlocks or locks the cells it governs while the
    // person still looks at the grid. A switch's step on the closed box is a pick too (it
    // has two states); in a list or a choice a step only shows the entry, and Return, Tab
    // or leaving the cell chooses it, so that stepping from 1級 to 3級 asks the grade
    // question once, for the grade chosen.
    const bool stepPicks = editor == VstTemplate::Editor::Switch;
    connect(combo, &QComboBox::activated, this, [this, combo, stepPicks](int) {
        if (combo->Stepping() && !stepPicks)
            return;
        auto* self = const_cast<SheetDelegate*>(this);
        emit self->commitData(combo);
        emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
    });
    return combo;
}

void SheetDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const QString text = index.data(Qt::EditRole).toString();
        const int found = OfferedEntries(*combo).indexOf(text);
        combo->setCurrentIndex(found);
        if (found < 0 && combo->isEditable())
            combo->setEditText(text);
        // Opened by a typed key or a click, the drop-down takes what is typed as a new
        // text, as a plain cell does.
        if (combo->isEditable() && m_sheet.GetGrid() != nullptr && m_sheet.GetGrid()->OpeningReplacesText())
            combo->lineEdit()->selectAll();
        // A stored value the list does not hold (a grade 9 from an old part) stays shown
        // and no entry stands chosen: a Return without a pick keeps the value.
        if (found < 0 && !combo->isEditable())
            combo->setPlaceholderText(index.data(Qt::DisplayRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void SheetDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // An entry the sheet offered goes through its list hook; any other text, typed
        // into an editable drop-down, is stored as typed.
        const QString text = combo->currentText();
        const QStringList offered = OfferedEntries(*combo);
        const int current = combo->currentIndex();
        const bool chosen = current >= 0 && current < offered.size() && offered[current] == text;
        if (!chosen && !combo->isEditable())
            return;
        UiGuard(false, [&] {
            if (chosen)
                return m_sheet.CommitList(index.row(), index.column(), current);
            return m_sheet.CommitEdit(index.row(), index.column(), text.toStdString());
        });
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool SheetDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor == nullptr)
        return QStyledItemDelegate::eventFilter(object, event);
    if (event->type() == QEvent::FocusOut && m_committing)
        return false;
    if (event->type() == QEvent::FocusOut && LeaveEditor(editor))
        return true;
    if (event->type() != QEvent::KeyPress)
        return QStyledItemDelegate::eventFilter(object, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // An open drop-down list takes its own keys (Return is the pick).
    if (auto* combo = qobject_cast<QComboBox*>(editor); combo != nullptr && combo->view()->isVisible())
        return QStyledItemDelegate::eventFilter(object, event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        CommitUnlessRefused(editor, QAbstractItemDelegate::NoHint);
        return true;
    case Qt::Key_Tab:
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            break;
        CommitUnlessRefused(editor, (key->modifiers() & Qt::ShiftModifier) ? QAbstractItemDelegate::EditPreviousItem
                                                                            : QAbstractItemDelegate::EditNextItem);
        return true;
    case Qt::Key_Backtab:
        CommitUnlessRefused(editor, QAbstractItemDelegate::EditPreviousItem);
        return true;
    default:
        break;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

bool SheetDelegate::CommitUnlessRefused(QWidget* editor, EndEditHint hint)
{
    const QPointer<QWidget> alive(editor);
    {
        const QScopedValueRollback<bool> committing(m_committing, true);
        emit commitData(editor);
    }
    if (alive.isNull())
        return true;
    QLineEdit* line = TypedLine(editor);
    if (!m_sheet.InputRefused()) {
        emit closeEditor(editor, hint);
        return true;
    }
    // The person mends the refused text where it stands: all of it selected, the
    // focus back in the cell after the message.
    if (line != nullptr)
        editor->setProperty(kRefusedText, line->text());
    editor->setFocus(Qt::OtherFocusReason);
    if (line != nullptr)
        line->selectAll();
    return false;
}

bool SheetDelegate::LeaveEditor(QWidget* editor)
{
    // Only a move to another control of the same window: a popup, a box or another
    // window taking the keyboard leaves the editor to Qt's own handling.
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || focus->window() != editor->window() || editor->isAncestorOf(focus) ||
        QApplication::activePopupWidget() != nullptr || QApplication::activeModalWidget() != nullptr)
        return false;
    // A click on the grid: the grid commits the editor before it moves to another cell,
    // and keeps the cell when the sheet refuses the text; meanwhile the editor stays.
    if (const CBcxGridCtrl* grid = m_sheet.GetGrid(); grid != nullptr && (focus == grid || grid->isAncestorOf(focus)))
        return true;
    QLineEdit* line = TypedLine(editor);
    if (line == nullptr)
        return false;
    // Refused already and not changed since: it waits, said once, for the person to mend
    // it (OK asks the sheet again and says it again).
    const QVariant refused = editor->property(kRefusedText);
    if (refused.isValid() && refused.toString() == line->text())
        return true;
    const QPointer<QWidget> alive(editor);
    {
        const QScopedValueRollback<bool> committing(m_committing, true);
        emit commitData(editor);
    }
    if (alive.isNull())
        return true;
    if (m_sheet.InputRefused()) {
        editor->setProperty(kRefusedText, line->text());
        return true;
    }
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}
