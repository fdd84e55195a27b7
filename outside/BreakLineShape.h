#pragma once

// Break lines shaped before they constrain a TIN: cut at a pitch, and the ground
// between two lines of one colour that run side by side (a road's two edges) found
// so that the TIN spans it with those two lines alone. All in plan; elevations ride
// along.

#include "outside/OutsideTypes.h"
#include "outside/PT.h"

#include <array>
#include <cstddef>
#include <vector>

namespace breaklines {

struct Line {
    std::vector<PT> points;
    COLORREF colour = 0;
};

// The points inside segment a-b when it is cut into equal pieces none longer than
// `pitch` in plan, their elevations taken along the segment. None for a pitch that
// is not above 0 or a segment no longer than the pitch.
std::vector<PT> SplitPoints(const PT& a, const PT& b, double pitch);

// The ground between two lines: the outline runs along the first line, across to
// the far end of the second and back along it (the closing edges join the ends
// that lie near each other).
struct FlatArea {
    std::size_t first = 0;   // index of the line in the list given
    std::size_t second = 0;
    std::vector<PT> outline; // the first line's points, then the second's backwards

    // Strictly inside (a point on the outline is not).
    bool Inside(const PT& p) const;
    // The segment has a part inside: an end or its middle inside, or it crosses
    // the outline.
    bool Enters(const PT& a, const PT& b) const;
    // The two edges that close the outline: from the first line's end to the
    // second line's near point, and from the second line's other end back to the
    // first line's start.
    std::array<std::array<PT, 2>, 2> ClosingEdges() const;

    std::size_t firstCount = 0; // points of the first line at the head of the outline
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0; // the outline's box
};

// Pairs of open lines of one colour that run side by side within `range`: every
// point of each lies within the range of the other, they neither cross nor touch,
// they run the same way (their end-to-end directions within 20 degrees), the ground
// between them is a simple polygon, and no part of a third line of that colour
// lies in it. Nothing for a range that is not above 0.
std::vector<FlatArea> FindFlatAreas(const std::vector<Line>& lines, double range);

} // namespace breaklines
