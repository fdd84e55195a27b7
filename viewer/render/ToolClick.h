#pragma once

#include "viewer/render/FrameLink.h"
#include "viewer/render/ScreenProjector.h"

#include <cstdint>
#include <functional>

// A click of a view tool as it was made: the tool on then, the window point (y from
// the top), the scene loads of the picture clicked and that picture's matrices. At
// its turn, after the commands and clicks before it, the tool on then acts on what
// lay under the pointer in that picture, whatever the camera or the data's centre
// did meanwhile.
struct ToolClick {
    std::uint8_t mode = 0;
    int x = 0;
    int y = 0;
    std::uint64_t shown = 0;
    ScreenProjector projector;
};

// What became of a view click at its turn, and the command of the tool that was on
// then (what names the click; 0 when none was).
struct ClickTurn {
    PressTurn turn = PressTurn::Ran;
    unsigned tool = 0;
};
// A view click taken as it was made, to act at its turn.
using ClickAct = std::function<ClickTurn()>;
