/*
 * Applies one click to the figure selection and reports whether it changed, by comparing against a
 * copy taken before any edit.
 */
#include "viewer/commands/CadSelection.h"

#include <algorithm>

namespace cadselect {

bool ApplyClick(std::vector<std::int64_t>& selected, std::optional<std::int64_t> figure, Keys keys)
{
    const std::vector<std::int64_t> before = selected;
    if (keys.shift) {
        // Shift never adds a figure twice; one already selected stays once.
        if (figure && std::find(selected.begin(), selected.end(), *figure) == selected.end())
            selected.push_back(*figure);
    } else if (keys.ctrl) {
        if (figure) selected.erase(std::remove(selected.begin(), selected.end(), *figure), selected.end());
    } else {
        selected.clear();
        if (figure) selected.push_back(*figure);
    }
    return selected != before;
}

}  // namespace cadselect
