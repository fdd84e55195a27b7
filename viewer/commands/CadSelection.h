#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The CAD figure selection of the figure edit mode: which figures a click leaves
// selected. Figures are named by their index in the store's figure list.
namespace cadselect {

//! The keys held at the click: Shift adds, Ctrl removes; Shift wins when both are held.
struct Keys {
    bool shift = false;
    bool ctrl = false;
};

//! The selection after a click on `figure` (nothing: the click met no figure).
//! Without a key the figure becomes the whole selection, and a click on nothing
//! empties it; Shift adds the figure once; Ctrl takes it out. A key held over
//! nothing changes nothing. True when the selection changed.
bool ApplyClick(std::vector<std::int64_t>& selected, std::optional<std::int64_t> figure, Keys keys);

}  // namespace cadselect
