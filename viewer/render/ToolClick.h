#pragma once

#include "viewer/render/ScreenProjector.h"

#include <cstdint>

// A click of a view tool as it was made: the tool, the window point (y from the
// top), the scene loads of the picture clicked and that picture's matrices. At its
// turn, after the commands and clicks before it, it acts on what lay under the
// pointer in that picture, whatever the camera or the data's centre did meanwhile.
struct ToolClick {
    std::uint8_t mode = 0;
    int x = 0;
    int y = 0;
    std::uint64_t shown = 0;
    ScreenProjector projector;
};
