#pragma once

#include "hostfw/HostTypes.h"
#include "plugins/common/PartListFilter.h"

#include <unordered_set>
#include <vector>

namespace plugcommon {

// The parts a part list holds, whatever its cells and columns: a part is listed once.
// An empty cell (0) holds no part.
class ListedParts {
public:
    ListedParts() = default;
    explicit ListedParts(const std::vector<DWORD>& held);

    bool Holds(DWORD part) const;
    // Why part may not go into a cell that holds inCell (0: an empty cell): the list
    // holds it already in another cell. The part a cell holds may be typed into it again.
    PartRefusal CheckEntering(DWORD part, DWORD inCell) const;
    // The parts of a search the list does not hold, each once, in the search's order;
    // from then on they count as listed.
    std::vector<DWORD> TakeNew(const std::vector<DWORD>& found);

private:
    std::unordered_set<DWORD> m_held;
};

} // namespace plugcommon
