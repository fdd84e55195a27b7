/*
 * Implements the sheet behaviour the plug-ins share, and the check on the survey grade that the
 * control-point and levelling pages add. A locked cell, as the plug-in's IsCellLocked decides, is
 * drawn read-only, grey and empty, and offers no list. A fixed-length cell is capped at its cut
 * size, both in the bytes it allows and in the text it stores. GradedPartVSheet compares a newly
 * stored grade with the grade taken by RememberPartGrade, so that method has to run at every load
 * and part change. When the plug-in's chosen parts are to be discarded, the sheet asks first, then
 * either writes the old grade back or discards them and has the owning dialog reload its lists.
 */
#include "plugins/common/XSvyPartVSheetBase.h"

#include "hostfw/CBcxGridCtrl.h"
#include "hostfw/CVPartDlg.h"
#include "hostfw/HostMessages.h"
#include "hostfw/PartData.h"
#include "plugins/common/FixedLengthCut.h"

#include <algorithm>

namespace plugcommon {

XSvyPartVSheetBase::XSvyPartVSheetBase(QWidget* parent) : CSvyPartVSheet(parent) {}

void XSvyPartVSheetBase::OnGridGetDispInfo(GridDispInfo& info, int flag)
{
    CSvyPartVSheet::OnGridGetDispInfo(info, flag);
    // Only a flag-0 request for the state of a lockable cell that is not already read-only is
    // touched; the base's answer stands in every other case.
    if (flag == 0 && (info.mask & GridDispInfo::kMaskState) && (info.style & GridDispInfo::kStyleLockable) &&
        !(info.state & GridDispInfo::kStateReadOnly) && IsCellLocked(RowToRec(info.cell.row), info.cell.code))
        info.state |= GridDispInfo::kStateReadOnly;
}

std::size_t XSvyPartVSheetBase::TextBytesAt(int row, int col) const
{
    const std::size_t field = CSvyPartVSheet::TextBytesAt(row, col);
    const std::optional<std::size_t> cut = FixedLengthCut::LimitOfCode(CellAt(row, col).code);
    // A field size of 0 passes through unchanged; otherwise the smaller of the two wins, so a
    // field of 20 with a cut of 12 gives 12.
    return field > 0 && cut ? std::min(field, *cut) : field;
}

void XSvyPartVSheetBase::OnGetFixText(const GridCellInfo& cell, std::string& text)
{
    CSvyPartVSheet::OnGetFixText(cell, text);
    if (IsCellLocked(RowToRec(cell.row), cell.code))
        text.clear();
}

std::uint32_t XSvyPartVSheetBase::OnGetTextBkColor(const GridCellInfo& cell)
{
    if (IsCellLocked(RowToRec(cell.row), cell.code))
        return kColorLocked;
    return CSvyPartVSheet::OnGetTextBkColor(cell);
}

int XSvyPartVSheetBase::OnGridInitList(const GridCellInfo& cell)
{
    // A locked cell offers no list either.
    if (IsCellLocked(RowToRec(cell.row), cell.code))
        return 0;
    // The plug-in fills the drop-down before the base's list initialisation runs, and the base's
    // result is what is returned.
    FillComboList(cell.code);
    return CSvyPartVSheet::OnGridInitList(cell);
}

bool XSvyPartVSheetBase::StoreChosenListEntry(const GridCellInfo& cell)
{
    if (EditorAt(cell.row, cell.col) != VstTemplate::Editor::List || GetGrid() == nullptr)
        return false;
    GridListBox* list = GetGrid()->GetDropDownListBox();
    const int selected = list->GetCurSel();
    // A selection of -1 (nothing chosen) or a store that the field refuses returns false without a
    // redraw.
    if (selected < 0 || !SetPartField(RowToRec(cell.row), cell.code, list->GetText(selected)))
        return false;
    CellToRange(cell);
    return true;
}

bool XSvyPartVSheetBase::StoreFixedLengthText(const GridCellInfo& cell, const std::string& text)
{
    const std::optional<std::size_t> limit = FixedLengthCut::LimitOfCode(cell.code);
    if (!limit)
        return false;
    // Once the code has a limit, true is returned whatever SetPartField answers.
    SetPartField(RowToRec(cell.row), cell.code, FixedLengthCut::Cut(text, *limit));
    if (GetGrid() != nullptr)
        GetGrid()->setFocus();
    return true;
}

CVPartDlg* XSvyPartVSheetBase::OwningDialog() const
{
    // Walks up the parent chain and returns the nearest ancestor that is a CVPartDlg.
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (auto* dialog = dynamic_cast<CVPartDlg*>(w))
            return dialog;
    }
    return nullptr;
}

DWORD XSvyPartVSheetBase::FillComboListFrom(const PartListFiller& lists, DWORD code)
{
    GridListBox* list = GetGrid() != nullptr ? GetGrid()->GetDropDownListBox() : nullptr;
    // With no grid, or no list key for this page type and code, the code comes back unchanged,
    // which tells the caller no list was filled.
    if (list == nullptr || !lists.KeyOf(GetPageType(), code))
        return code;
    lists.Fill(list, GetPageType(), code);
    return 0;
}

namespace {

constexpr short kPageHeader = 0;
// Field index of the grade within the F1 record.
constexpr std::size_t kF1Grade = 8;
// The table dialog reloads its part lists.
constexpr unsigned kMsgReloadPartLists = kMsgUser + 2;

short StoredGrade(const PartData* data)
{
    PartRecord f1;
    // Missing part data or an unreadable F1 record counts as grade 1.
    return data != nullptr && data->GetRecord("F1", 0, f1) ? f1.Short(kF1Grade) : 1;
}

} // namespace

GradedPartVSheet::GradedPartVSheet(const GradeGuard& guard, QWidget* parent)
    : XSvyPartVSheetBase(parent), m_guard(guard)
{
}

void GradedPartVSheet::RememberPartGrade()
{
    m_grade.Remember(StoredGrade(GetPartData()));
}

void GradedPartVSheet::OnSetText(int flag, const GridCellInfo& cell, const std::string& text)
{
    XSvyPartVSheetBase::OnSetText(flag, cell, text);
    // During a mass change the grade check is skipped, so a bulk store never asks the question
    // once per cell.
    if (!IsInMassChange())
        RunGradeCheck(cell);
}

void GradedPartVSheet::OnSetFixText(const GridCellInfo& cell, const std::string& text)
{
    // A cell without a fixed-length cut goes to the base's handling instead.
    if (!StoreFixedLengthText(cell, text))
        XSvyPartVSheetBase::OnSetFixText(cell, text);
}

void GradedPartVSheet::RunGradeCheck(const GridCellInfo& cell)
{
    // Only the header page (type 0), the guard's grade cell, and a sheet that has part data take
    // part in the check.
    if (GetPageType() != kPageHeader || cell.code != m_guard.gradeCell || GetPartData() == nullptr)
        return;
    PartData& data = *GetPartData();
    const GradeGuard guard = m_guard;
    const auto confirm = [&guard] {
        return HostMessageBox(guard.question, guard.caption, kMbYesNo | kMbIconQuestion) == kIdYes;
    };
    const short grade = StoredGrade(&data);
    // Apply gets the newly stored grade, whether any chosen part exists, and the confirm callback,
    // which asks the user yes or no.
    switch (m_grade.Apply(grade, HasChosenParts(data), confirm)) {
    case GradeCheck::Outcome::Restored:
        // When the user declines, the remembered grade is written back as text into the grade
        // field and the grid is redrawn.
        SetPartField(RowToRec(cell.row), m_guard.gradeCell, std::to_string(m_grade.Remembered()));
        RedrawGrid();
        break;
    case GradeCheck::Outcome::ChangedClearing:
        DiscardChosenParts(data);
        // kMsgUser + 2 is the message on which the control-point dialog reloads all of its part
        // lists.
        if (CVPartDlg* dialog = OwningDialog())
            dialog->SendUserMessage(kMsgReloadPartLists);
        break;
    default:
        break;
    }
}

} // namespace plugcommon
