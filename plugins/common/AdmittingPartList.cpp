#include "plugins/common/AdmittingPartList.h"

#include <QScopedValueRollback>

#include <optional>
#include <set>

namespace plugcommon {

namespace {

// The part a cell's stored text holds; 0 for an empty cell.
DWORD HeldPart(const std::string& text)
{
    return CVPartVSheet::ReadPartNumber(text).value_or(0);
}

} // namespace

AdmittingPartList::AdmittingPartList(int listMode, std::string caption, QWidget* parent)
    : CVSheetPartList(listMode, parent), m_caption(std::move(caption))
{
}

ListedParts AdmittingPartList::Listed() const
{
    std::vector<DWORD> held;
    const int rows = RowCount();
    const int cols = ColCount();
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            if (EditorAt(row, col) != VstTemplate::Editor::Part)
                continue;
            std::string text;
            if (GetPartField(RowToRec(row), CellAt(row, col).code, text))
                held.push_back(HeldPart(text));
        }
    }
    return ListedParts(held);
}

bool AdmittingPartList::ListsTwice(DWORD part) const
{
    return !m_addingNewParts && Template().IsList() && Listed().Holds(part);
}

int AdmittingPartList::AddSearchedParts(const std::vector<std::pair<DWORD, DWORD>>& partsAndCodes)
{
    ListedParts listed = Listed();
    const QScopedValueRollback<bool> adding(m_addingNewParts, true);
    if (Template().IsList()) {
        std::vector<std::pair<DWORD, DWORD>> fresh;
        for (const auto& [part, code] : partsAndCodes) {
            if (!listed.TakeNew({part}).empty())
                fresh.emplace_back(part, code);
        }
        return AddPartsInColumns(fresh);
    }
    // A cell of its own holds one part: it keeps the one it holds when the search found
    // that one too (the person's choice stands), else it takes the first found part it admits.
    std::set<DWORD> settled;
    for (const auto& [part, code] : partsAndCodes) {
        if (listed.Holds(part))
            settled.insert(code);
    }
    int added = 0;
    for (const auto& [part, code] : partsAndCodes) {
        if (settled.count(code) == 0 && AddPart(part, code)) {
            settled.insert(code);
            ++added;
        }
    }
    return added;
}

PartRefusal AdmittingPartList::WhyNotAdded(DWORD part, DWORD code, const ListedParts& listed)
{
    const PartRefusal refusal = CheckTypedPart(part, code);
    if (refusal.Refused() || !listed.Holds(part))
        return refusal;
    return PartRefusal::Of(PartRefusal::Reason::Duplicate);
}

void AdmittingPartList::OnSetText(int flag, const GridCellInfo& cell, const std::string& text)
{
    if (EditorAt(cell.row, cell.col) != VstTemplate::Editor::Part) {
        CVSheetPartList::OnSetText(flag, cell, text);
        return;
    }
    // The one reading of the typed text: the part checked here is the part stored.
    const std::optional<DWORD> typed = ReadPartNumber(text);
    if (!typed) {
        CVSheetPartList::OnSetText(flag, cell, text);   // the field refuses it with its message
        return;
    }
    std::string held;
    GetPartField(RowToRec(cell.row), cell.code, held);
    const std::string number = std::to_string(*typed);
    // An emptied cell, or the part it holds.
    if (*typed == 0 || *typed == HeldPart(held)) {
        CVSheetPartList::OnSetText(flag, cell, number);
        return;
    }
    PartRefusal refusal = CheckTypedPart(*typed, cell.code);
    if (!refusal.Refused())
        refusal = Listed().CheckEntering(*typed, HeldPart(held));
    if (refusal.Refused()) {
        // Refused as input: the cell's editor keeps the text for the person to mend.
        RefuseInput(RefusalText(*typed, refusal), m_caption);
        return;
    }
    CVSheetPartList::OnSetText(flag, cell, number);
}

} // namespace plugcommon
