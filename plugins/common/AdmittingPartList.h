#pragma once

#include "hostfw/CVSheetPartList.h"
#include "plugins/common/ListedParts.h"
#include "plugins/common/PartListFilter.h"

#include <string>
#include <utility>
#include <vector>

namespace plugcommon {

// A part list of a table dialog whose part cells take a typed part number only when
// the list would admit it from a search: the same program, slot, grade and duplicate
// rules, or a message that says why not. Emptying a cell and typing the number it
// already holds pass.
//
// A part is listed once: a list of rows takes no part it holds in any cell, typed,
// searched or imported; a cell of its own (a single network) keeps its part when a
// search finds it again, and takes a found part in its place only when it does not.
class AdmittingPartList : public CVSheetPartList {
    Q_OBJECT
public:
    AdmittingPartList(int listMode, std::string caption, QWidget* parent = nullptr);

    // Why the part may not enter the cell of code by the list's own rules (program,
    // grade); a refusal with reason None when it may.
    virtual PartRefusal CheckTypedPart(DWORD address, DWORD code) = 0;

    // The parts the list's part cells hold now.
    ListedParts Listed() const;
    // Whether the part would stand twice in a list of rows (a list of cells of their own
    // takes it in the cell of its program).
    bool ListsTwice(DWORD part) const;
    // Adds the parts of a search, each to the column of its code, that the list does not
    // hold yet, each once and in order: a list of rows fills its empty cells and then adds
    // rows; a cell of its own takes the first part found for it, unless the search found
    // the part it holds. Answers how many were added.
    int AddSearchedParts(const std::vector<std::pair<DWORD, DWORD>>& partsAndCodes);
    // Why a part a search found did not enter the cell of code: the list's rules, then a
    // part listed already.
    PartRefusal WhyNotAdded(DWORD part, DWORD code, const ListedParts& listed);

protected:
    void OnSetText(int flag, const GridCellInfo& cell, const std::string& text) override;

private:
    std::string m_caption;
    // The parts being added were checked against the list already.
    bool m_addingNewParts = false;
};

} // namespace plugcommon
