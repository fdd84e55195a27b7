#pragma once

#include <QStyledItemDelegate>

class CVSheet;

// Editors of a sheet's cells: a drop-down for list and switch cells (its entries from
// the sheet's list hook), a line edit otherwise. Internal to hostfw.
class SheetDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    SheetDelegate(CVSheet& sheet, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    // Return and Tab commit the editor and close it, unless the sheet refused the text:
    // then the editor stays open with what was typed, selected, and keeps the focus.
    bool eventFilter(QObject* object, QEvent* event) override;

public:
    // Commits what the editor shows and closes it; false, the editor left open with its
    // text selected and the keyboard, when the sheet refuses the text.
    bool CommitUnlessRefused(QWidget* editor, EndEditHint hint);

private:
    // The focus moved to another control of the dialog: the editor commits; a text the
    // sheet refuses (now, or before and not changed since) stays in the open editor.
    bool LeaveEditor(QWidget* editor);

    CVSheet& m_sheet;
    // A commit is running: the box it may show takes the focus from the editor, which
    // is no leaving of the cell.
    bool m_committing = false;
};
