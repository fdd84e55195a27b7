/*
 * Shapes break lines in plan before they constrain a TIN. SplitPoints cuts a segment into equal
 * pieces no longer than a pitch. FindFlatAreas pairs same-coloured lines that run side by side
 * into FlatArea outlines, trying cheap tests first (box nearness, mutual distance, not meeting,
 * same direction) and costlier ones after (simple ring, no third line inside). A FlatArea keeps
 * its outline and box, which Inside, Enters and ClosingEdges read. The z values are carried along
 * but never tested.
 */
#include "outside/BreakLineShape.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_2_algorithms.h>

#include <algorithm>
#include <cmath>

namespace breaklines {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point2 = Kernel::Point_2;
using Segment2 = Kernel::Segment_2;

// At most this many pieces to one segment.
constexpr double kMaxPieces = 10000.0;
// A length of whole pitches is not cut once more for a rounding error.
constexpr double kWholePieces = 1e-9;
// Lines run the same way when their end-to-end directions are this close.
const double kSameWayCos = std::cos(20.0 * 3.14159265358979323846 / 180.0);

Point2 Plan(const PT& p)
{
    return Point2(p.x(), p.y());
}

// Projects p onto a-b, clamps the parameter to the segment and measures to that point; a
// zero-length segment measures to a.
double DistanceToSegment(const PT& p, const PT& a, const PT& b)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0.0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x() - (a.x() + t * dx), p.y() - (a.y() + t * dy));
}

// Every point of `from` lies within `range` of the line `to`.
bool WithinRange(const std::vector<PT>& from, const std::vector<PT>& to, double range)
{
    for (const PT& p : from) {
        double nearest = HUGE_VAL;
        // Stops scanning segments once one is within range. A `to` of fewer than two points leaves
        // nearest at HUGE_VAL, so the test fails.
        for (std::size_t k = 0; k + 1 < to.size() && nearest > range; ++k)
            nearest = std::min(nearest, DistanceToSegment(p, to[k], to[k + 1]));
        if (nearest > range)
            return false;
    }
    return true;
}

// Touching counts as well as crossing, since do_intersect accepts shared points.
bool Meet(const std::vector<PT>& a, const std::vector<PT>& b)
{
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
        const Segment2 s(Plan(a[i]), Plan(a[i + 1]));
        for (std::size_t k = 0; k + 1 < b.size(); ++k)
            if (CGAL::do_intersect(s, Segment2(Plan(b[k]), Plan(b[k + 1]))))
                return true;
    }
    return false;
}

struct Box {
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    explicit Box(const std::vector<PT>& points)
    {
        for (const PT& p : points) {
            minX = std::min(minX, p.x());
            minY = std::min(minY, p.y());
            maxX = std::max(maxX, p.x());
            maxY = std::max(maxY, p.y());
        }
    }
    // True when the boxes overlap once each is widened by range. An empty line's box stays
    // inverted and is near nothing.
    bool Near(const Box& o, double range) const
    {
        return minX - range <= o.maxX && o.minX - range <= maxX && minY - range <= o.maxY && o.minY - range <= maxY;
    }
};

// Open, finite, with two places at least.
bool Usable(const Line& line)
{
    if (line.points.size() < 2)
        return false;
    for (const PT& p : line.points)
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return false;
    const PT& a = line.points.front();
    const PT& b = line.points.back();
    return a.x() != b.x() || a.y() != b.y();
}

// The points without repeats of the same plan position one after the other.
std::vector<PT> Distinct(const std::vector<PT>& points)
{
    std::vector<PT> distinct;
    distinct.reserve(points.size());
    for (const PT& p : points)
        if (distinct.empty() || distinct.back().x() != p.x() || distinct.back().y() != p.y())
            distinct.push_back(p);
    return distinct;
}

// Proper crossing: each segment's ends strictly on both sides of the other.
bool Cross(const Point2& a, const Point2& b, const Point2& p, const Point2& q)
{
    // Orientations are -1, 0 or 1, so a product below 0 needs two strictly opposite sides;
    // touching or collinear segments do not cross.
    return CGAL::orientation(a, b, p) * CGAL::orientation(a, b, q) < 0 &&
           CGAL::orientation(p, q, a) * CGAL::orientation(p, q, b) < 0;
}

} // namespace

std::vector<PT> SplitPoints(const PT& a, const PT& b, double pitch)
{
    std::vector<PT> points;
    if (!std::isfinite(pitch) || pitch <= 0.0)
        return points;
    const double length = a.Length2D(b);
    if (!std::isfinite(length))
        return points;
    // Length 10 at pitch 3 gives ceil(3.33) = 4 pieces and points at 2.5, 5 and 7.5. Length 9
    // gives 3 pieces, since 3 minus 1e-9 still rounds up to 3. Any length up to the pitch gives 1
    // piece and no point.
    const int pieces = static_cast<int>(std::min(std::ceil(length / pitch - kWholePieces), kMaxPieces));
    for (int k = 1; k < pieces; ++k) {
        const double t = static_cast<double>(k) / pieces;
        points.emplace_back(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t, a.z() + (b.z() - a.z()) * t);
    }
    return points;
}

bool FlatArea::Inside(const PT& p) const
{
    if (p.x() <= minX || p.x() >= maxX || p.y() <= minY || p.y() >= maxY)
        return false;
    // Winding number; a point on an edge is not inside.
    const Point2 at = Plan(p);
    int winding = 0;
    for (std::size_t k = 0; k < outline.size(); ++k) {
        const PT& a = outline[k];
        const PT& b = outline[(k + 1) % outline.size()];
        const CGAL::Orientation side = CGAL::orientation(Plan(a), Plan(b), at);
        if (side == CGAL::COLLINEAR && std::min(a.x(), b.x()) <= p.x() && p.x() <= std::max(a.x(), b.x()) &&
            std::min(a.y(), b.y()) <= p.y() && p.y() <= std::max(a.y(), b.y()))
            return false;
        // An upward edge with the point to its left adds one; a downward edge with the point to
        // its right takes one. Any non-zero sum is inside.
        if (a.y() <= p.y()) {
            if (b.y() > p.y() && side == CGAL::LEFT_TURN)
                ++winding;
        } else if (b.y() <= p.y() && side == CGAL::RIGHT_TURN) {
            --winding;
        }
    }
    return winding != 0;
}

bool FlatArea::Enters(const PT& a, const PT& b) const
{
    if (std::max(a.x(), b.x()) < minX || std::min(a.x(), b.x()) > maxX || std::max(a.y(), b.y()) < minY ||
        std::min(a.y(), b.y()) > maxY)
        return false;
    // The middle catches a segment whose ends both lie on the outline while it runs through the
    // area.
    const PT middle((a.x() + b.x()) / 2.0, (a.y() + b.y()) / 2.0, (a.z() + b.z()) / 2.0);
    if (Inside(a) || Inside(b) || Inside(middle))
        return true;
    const Point2 pa = Plan(a);
    const Point2 pb = Plan(b);
    for (std::size_t k = 0; k < outline.size(); ++k)
        if (Cross(pa, pb, Plan(outline[k]), Plan(outline[(k + 1) % outline.size()])))
            return true;
    return false;
}

std::array<std::array<PT, 2>, 2> FlatArea::ClosingEdges() const
{
    // outline[firstCount - 1] ends the first line, and outline[firstCount] is the second line's
    // far end, placed there by the reversal. The back and front close the ring at the other end.
    return {{{outline[firstCount - 1], outline[firstCount]}, {outline.back(), outline.front()}}};
}

std::vector<FlatArea> FindFlatAreas(const std::vector<Line>& lines, double range)
{
    std::vector<FlatArea> areas;
    if (!std::isfinite(range) || range <= 0.0)
        return areas;
    std::vector<Box> boxes;
    boxes.reserve(lines.size());
    for (const Line& line : lines)
        boxes.emplace_back(line.points);
    // Each pair i < j is tried once, so one line can belong to several areas.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!Usable(lines[i]))
            continue;
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            if (lines[j].colour != lines[i].colour || !Usable(lines[j]) || !boxes[i].Near(boxes[j], range))
                continue;
            const std::vector<PT> a = Distinct(lines[i].points);
            std::vector<PT> b = Distinct(lines[j].points);
            if (!WithinRange(a, b, range) || !WithinRange(b, a, range) || Meet(a, b))
                continue;
            // The second line taken the way the first runs.
            if (a.front().Length2D(b.front()) + a.back().Length2D(b.back()) >
                a.front().Length2D(b.back()) + a.back().Length2D(b.front()))
                std::reverse(b.begin(), b.end());
            // b was reversed when pairing ends crosswise is shorter. For example, a from (0,0) to
            // (10,0) and b from (10,2) to (0,2) sum about 20.4 same-end against 4 crosswise. The
            // end-to-end directions must then have a dot product of at least cos 20°, about 0.94,
            // times their lengths.
            const double ax = a.back().x() - a.front().x(), ay = a.back().y() - a.front().y();
            const double bx = b.back().x() - b.front().x(), by = b.back().y() - b.front().y();
            if (ax * bx + ay * by < kSameWayCos * std::hypot(ax, ay) * std::hypot(bx, by))
                continue;
            FlatArea area;
            area.first = i;
            area.second = j;
            area.firstCount = a.size();
            area.outline = a;
            // The second line goes in backwards so the ring runs out along one line and home along
            // the other.
            area.outline.insert(area.outline.end(), b.rbegin(), b.rend());
            const Box bounds(area.outline);
            area.minX = bounds.minX;
            area.minY = bounds.minY;
            area.maxX = bounds.maxX;
            area.maxY = bounds.maxY;
            std::vector<Point2> ring;
            for (const PT& p : area.outline)
                ring.push_back(Plan(p));
            // A self-crossing ring, or one of zero area, is not ground between the lines.
            if (!CGAL::is_simple_2(ring.begin(), ring.end(), Kernel()) ||
                CGAL::orientation_2(ring.begin(), ring.end(), Kernel()) == CGAL::COLLINEAR)
                continue;
            // Only neighbours: no third line of the colour runs between them.
            bool between = false;
            // Any segment of a third line of the colour that enters the area, even partly, rejects
            // the pair.
            for (std::size_t k = 0; k < lines.size() && !between; ++k) {
                if (k == i || k == j || lines[k].colour != lines[i].colour)
                    continue;
                const std::vector<PT>& third = lines[k].points;
                for (std::size_t m = 0; m + 1 < third.size() && !between; ++m)
                    between = area.Enters(third[m], third[m + 1]);
            }
            if (!between)
                areas.push_back(std::move(area));
        }
    }
    return areas;
}

} // namespace breaklines
