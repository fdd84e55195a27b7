/*
 * Lays out a grid widget from a template and routes each cell's text, colour, lock state and edits
 * through virtual hooks. The constructor links the grid to a model that reads back through this
 * sheet, and LoadTemplate swaps in a parsed template and resets that model. Cells map to grid
 * positions in one of two ways. In a list template each template cell is a column and each grid
 * row a record. Otherwise each template cell is a row, column 0 shows its label and column 1 its
 * value, all in record 0. Derived sheets override the hooks; here they do nothing, give default
 * colours or refuse commits.
 */
#include "hostfw/CVSheet.h"

#include "hostfw/CBcxGridCtrl.h"
#include "hostfw/CVApp.h"
#include "hostfw/SheetDelegate.h"
#include "hostfw/SheetModel.h"

#include <QHeaderView>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

CVSheet::CVSheet(QWidget* parent)
    : QWidget(parent), m_grid(new CBcxGridCtrl(this)), m_model(std::make_unique<SheetModel>(*this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    m_grid->setModel(m_model.get());
    m_grid->setItemDelegate(new SheetDelegate(*this, m_grid));
}

CVSheet::~CVSheet()
{
    // The model is destroyed before the base widget deletes its child grid, so it is detached
    // first and the grid never holds a dangling model.
    m_grid->setModel(nullptr);
}

bool CVSheet::CommitOpenEditor()
{
    auto* delegate = qobject_cast<SheetDelegate*>(m_grid->itemDelegate());
    // Only an editor open on the current cell counts; with no current cell or no open editor there
    // is nothing to commit, and the call succeeds.
    QWidget* editor = m_grid->currentIndex().isValid() ? m_grid->indexWidget(m_grid->currentIndex()) : nullptr;
    if (delegate == nullptr || editor == nullptr)
        return true;
    return delegate->CommitUnlessRefused(editor, QAbstractItemDelegate::NoHint);
}

bool CVSheet::LoadTemplate(const std::string& name)
{
    std::filesystem::path path(name);
    if (!path.is_absolute())
        path = CVApp::Instance().PluginDataDir() / path;
    // The template is parsed into a temporary, so a failed load keeps the previous template; Load
    // is given m_error to report into.
    VstTemplate loaded;
    if (!loaded.Load(path, m_error))
        return false;
    m_template = std::move(loaded);
    m_grid->verticalHeader()->setVisible(m_template.IsList());
    m_grid->horizontalHeader()->setVisible(m_template.IsList());
    // The model is reset after the template changes, so the grid asks again for the row and column
    // counts.
    m_model->Reset();
    return true;
}

void CVSheet::AdjustWindowSize(int)
{
    m_grid->resizeColumnsToContents();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    if (!m_template.IsList())
        FitHeightToRows();
}

void CVSheet::FitHeightToRows()
{
    // A sheet of fixed rows is as tall as its rows: the labels keep their width, the
    // values take the rest (a long value is cut with "…" and shown whole in its tooltip
    // and its editor). Only a sheet taller than much of the screen may be squeezed, and
    // then scrolls its rows.
    QHeaderView* columns = m_grid->horizontalHeader();
    // Every column but the last sizes to its contents and the last one stretches; with one column
    // or none the modes are left as they are.
    if (columns->count() > 1) {
        for (int col = 0; col + 1 < columns->count(); ++col)
            columns->setSectionResizeMode(col, QHeaderView::ResizeToContents);
        columns->setSectionResizeMode(columns->count() - 1, QHeaderView::Stretch);
    }
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    QHeaderView* rows = m_grid->verticalHeader();
    int frame = 2 * m_grid->frameWidth();
    if (!columns->isHidden())
        frame += columns->sizeHint().height();
    // length() is the sum of all row heights. With no header shown, only the frame is added.
    const int height = rows->length() + frame;
    // Whole unless that would take much of the screen: then at least a few rows.
    int roomy = height;
    // The threshold is two fifths of the available screen height, for example 400 px on a 1000 px
    // screen. Without a screen the threshold equals the height, so the sheet is never squeezed.
    if (const QScreen* screen = this->screen())
        roomy = screen->availableGeometry().height() * 2 / 5;
    int least = height;
    if (height > roomy) {
        constexpr int kRowsAlwaysShown = 3;
        // For example, a frame of 30 and rows of 25 give a floor of 105 px (three rows), or less
        // when there are fewer rows.
        least = frame;
        for (int row = 0; row < std::min(rows->count(), kRowsAlwaysShown); ++row)
            least += rows->sectionSize(row);
    }
    m_grid->setMinimumHeight(least);
    m_grid->setMaximumHeight(height);
    // The widget itself is capped too, so the layout cannot give the sheet more space than its
    // rows need.
    setMaximumHeight(height);
}

int CVSheet::RowCount() const
{
    return m_template.IsList() ? 0 : static_cast<int>(m_template.Cells().size());
}

int CVSheet::ColCount() const
{
    return m_template.IsList() ? static_cast<int>(m_template.Cells().size()) : 2;
}

int CVSheet::RowToRec(int row) const
{
    return m_template.IsList() ? row : 0;
}

GridCellInfo CVSheet::CellAt(int row, int col) const
{
    GridCellInfo cell;
    cell.row = row;
    cell.col = col;
    const auto& cells = m_template.Cells();
    // The label column of a fixed-row sheet gives -1, so it and any position past the template
    // keep the default code.
    const int index = m_template.IsList() ? col : (col == 1 ? row : -1);
    if (index >= 0 && static_cast<std::size_t>(index) < cells.size())
        cell.code = cells[static_cast<std::size_t>(index)].code;
    return cell;
}

VstTemplate::Editor CVSheet::EditorAt(int row, int col) const
{
    const auto& cells = m_template.Cells();
    const int index = m_template.IsList() ? col : (col == 1 ? row : -1);
    if (index < 0 || static_cast<std::size_t>(index) >= cells.size())
        return VstTemplate::Editor::Label;
    return cells[static_cast<std::size_t>(index)].editor;
}

bool CVSheet::CodeToCell(DWORD code, int rec, int& row, int& col) const
{
    const int index = m_template.FindCode(code);
    if (index < 0)
        return false;
    // In a list the record is the grid row, matching RowToRec; a fixed-row sheet ignores rec and
    // uses the value column.
    if (m_template.IsList()) {
        row = rec;
        col = index;
    } else {
        row = index;
        col = 1;
    }
    return true;
}

void CVSheet::CellToRange(const GridCellInfo& cell)
{
    m_model->Changed(cell.row, cell.col, cell.row, cell.col);
}

GridCellInfo CVSheet::CurrentCell() const
{
    const QModelIndex index = m_grid->currentIndex();
    return index.isValid() ? CellAt(index.row(), index.column()) : GridCellInfo{};
}

void CVSheet::MoveRepCell(int row, int col)
{
    m_grid->setCurrentIndex(m_model->index(row, col));
}

bool CVSheet::GetNextEditCell(int& row, int& col)
{
    const int rows = RowCount();
    const int cols = ColCount();
    int r = row;
    // The search starts one column right of the given cell and wraps to column 0 of the next row.
    // In a two-column sheet, (2,1) tries (2,2), then (3,0). On failure row and col are left
    // unchanged.
    int c = col + 1;
    for (; r < rows; ++r, c = 0) {
        for (; c < cols; ++c) {
            if (!IsCellReadOnly(r, c)) {
                row = r;
                col = c;
                return true;
            }
        }
    }
    return false;
}

void CVSheet::RedrawGrid()
{
    // The model is refreshed before the grid redraws, so the redraw shows the new data.
    m_model->Refresh();
    m_grid->RedrawAll();
}

std::string CVSheet::CellText(int row, int col) const
{
    if (!m_template.IsList() && col == 0 && static_cast<std::size_t>(row) < m_template.Cells().size())
        return m_template.Cells()[static_cast<std::size_t>(row)].label;
    return {};
}

std::string CVSheet::DisplayText(int row, int col)
{
    std::string text = CellText(row, col);
    // Cells without a code, such as labels, keep the CellText result without going through the
    // hook.
    if (CellAt(row, col).code != 0)
        OnGetFixText(CellAt(row, col), text);
    return text;
}

bool CVSheet::IsCellReadOnly(int row, int col)
{
    GridDispInfo info;
    info.cell = CellAt(row, col);
    // Cells without a code, and Label editors, are locked without asking the hook; otherwise only
    // the hook's kStateReadOnly bit decides.
    if (info.cell.code == 0 || EditorAt(row, col) == VstTemplate::Editor::Label)
        return true;
    OnGridGetDispInfo(info, 0);
    return (info.state & GridDispInfo::kStateReadOnly) != 0;
}

std::uint32_t CVSheet::BackgroundColour(int row, int col)
{
    const GridCellInfo cell = CellAt(row, col);
    // Codeless cells take grid colour 7 without asking the hook; the default hook gives colour 0.
    if (cell.code == 0)
        return m_grid->GetColor(7);
    return OnGetTextBkColor(cell);
}

std::uint32_t CVSheet::TextColour(int row, int col)
{
    return OnGetTextColor(CellAt(row, col));
}

std::vector<std::string> CVSheet::ListEntriesAt(int, int)
{
    return {};
}

std::size_t CVSheet::TextBytesAt(int, int) const
{
    return 0;
}

bool CVSheet::CommitEdit(int, int, const std::string&)
{
    return false;
}

bool CVSheet::CommitList(int, int, int)
{
    return false;
}

void CVSheet::OnGridGetDispInfo(GridDispInfo&, int) {}

void CVSheet::OnGetFixText(const GridCellInfo&, std::string&) {}

std::uint32_t CVSheet::OnGetTextBkColor(const GridCellInfo&)
{
    return m_grid->GetColor(0);
}

std::uint32_t CVSheet::OnGetTextColor(const GridCellInfo&)
{
    return kColorDefault;
}
