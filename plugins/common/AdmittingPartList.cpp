#include "plugins/common/AdmittingPartList.h"

#include <QScopedValueRollback>

#include <charconv>
#include <set>

namespace plugcommon {

namespace {

// The part number of a cell's text; 0 for an empty cell or a text that is none.
DWORD PartNumber(const std::string& text)
{
    DWORD address = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, address);
    return ec == std::errc() && ptr == end ? address : 0;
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
                held.push_back(PartNumber(text));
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
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    const std::string number = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    const DWORD address = PartNumber(number);
    std::string held;
    GetPartField(RowToRec(cell.row), cell.code, held);
    // Not a part number (the field refuses it), an emptied cell, or the part it holds.
    if (address == 0 || held == number) {
        CVSheetPartList::OnSetText(flag, cell, number);
        return;
    }
    PartRefusal refusal = CheckTypedPart(address, cell.code);
    if (!refusal.Refused())
        refusal = Listed().CheckEntering(address, PartNumber(held));
    if (refusal.Refused()) {
        // Refused as input: the cell's editor keeps the number for the person to mend.
        RefuseInput(RefusalText(address, refusal), m_caption);
        return;
    }
    CVSheetPartList::OnSetText(flag, cell, number);
}

} // namespace plugcommon
