#pragma once

#include "hostfw/HostTypes.h"

#include <QTableView>
#include <QTimer>

#include <string>
#include <vector>

// The drop-down list of a grid cell: the sheet's list hook fills it, the grid shows
// it, and the selection hook reads the chosen entry.
class HOSTFW_API GridListBox {
public:
    int AddString(const std::string& text);   // LB_ADDSTRING: the new index
    void ResetContent() { m_items.clear(); m_cursel = -1; }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetCurSel() const { return m_cursel; }   // LB_GETCURSEL: -1 when none
    void SetCurSel(int index);
    std::string GetText(int index) const;
    const std::vector<std::string>& Items() const { return m_items; }

private:
    std::vector<std::string> m_items;
    int m_cursel = -1;
};

// The grid of a sheet.
class HOSTFW_API CBcxGridCtrl : public QTableView {
    Q_OBJECT
public:
    explicit CBcxGridCtrl(QWidget* parent = nullptr);

    GridListBox* GetDropDownListBox() { return &m_list; }
    void RedrawRange(int row0, int col0, int row1, int col1);
    void RedrawAll();
    void EnsureRowVisible(int row, int col);
    // Grid colours by index (0 text background, 7 fixed background); 0xFF000000 default.
    void SetColor(int index, std::uint32_t colour);
    std::uint32_t GetColor(int index) const;

    // While a cell's editor opens: whether what is typed next replaces the cell's text.
    // So it does when a typed key or a click on the current cell opened it; F2, a
    // double click or Return open the text the cell holds, the caret after it.
    bool OpeningReplacesText() const { return m_openingReplacesText; }
    using QTableView::edit;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // Return belongs to the grid: on a cell not being edited it opens the cell's editor
    // (an editable cell) and never reaches the dialog's buttons. A key the editor left
    // to the grid (an arrow key) moves from the cell only when its text was taken.
    void keyPressEvent(QKeyEvent* event) override;
    // A click on the current cell opens its editor once the double-click time has
    // passed without a second click; a double click, a key, or the focus or the
    // current cell moving in between takes its place. A click away from a cell being
    // edited moves from it only when its text was taken.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // A click on a row or column header moves from a cell being edited only when its
    // text was taken, as a click on another cell does.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void OpenAfterClick();
    // Before the current cell moves away from a cell being edited: its editor commits
    // what it shows. True when the sheet refused the text (said in its box): the cell
    // stays current, its editor open on the text, for the person to mend it.
    bool HoldsRefusedEdit();

    GridListBox m_list;
    bool m_openingReplacesText = false;
    bool m_pressOnCurrent = false;   // the left button went down on the current cell
    QTimer m_clickEdit;              // a click on the current cell waits for a second one
    std::uint32_t m_colours[8] = {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000,
                                  0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000};
};
