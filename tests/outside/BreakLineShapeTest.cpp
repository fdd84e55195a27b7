// Break lines cut at a pitch, and the ground between road edges of one colour.
#include "outside/BreakLineShape.h"
#include "outside/CCalcTIN.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>

namespace {

using breaklines::FindFlatAreas;
using breaklines::Line;
using breaklines::SplitPoints;

// Only whether two lines share a colour matters to FindFlatAreas in these cases, so any two
// distinct values serve.
constexpr COLORREF kYellow = 0x00FFFF;
constexpr COLORREF kBlue = 0xFF0000;

// A two-point break line at elevation 1, yellow unless told otherwise, so most cases differ only
// in plan position.
Line Straight(double x0, double y0, double x1, double y1, COLORREF colour = kYellow)
{
    return {{PT(x0, y0, 1), PT(x1, y1, 1)}, colour};
}

// Reduces FindFlatAreas' result to a set of (first, second) index pairs, so a case checks which
// lines paired without depending on the order the areas come back in.
std::set<std::pair<std::size_t, std::size_t>> Pairs(const std::vector<Line>& lines, double range)
{
    std::set<std::pair<std::size_t, std::size_t>> pairs;
    for (const breaklines::FlatArea& a : FindFlatAreas(lines, range))
        pairs.insert({a.first, a.second});
    return pairs;
}

} // namespace

TEST(BreakLineShapeTest, SplitCutsIntoEqualPiecesNoLongerThanThePitch)
{
    struct Case {
        const char* name;
        double length;
        double pitch;
        std::size_t inside;  // points made inside the segment
    };
    // The expected count follows from the fewest equal pieces no longer than the pitch: length 10
    // at pitch 3 needs four pieces of 2.5, leaving three inner points. Pitch 0.1 must give 99 even
    // though 0.1 is not exact in binary. A zero, negative or NaN pitch gives none.
    const Case cases[] = {
        {"whole pitches", 10.0, 2.0, 4},
        {"a part left over", 10.0, 3.0, 3},
        {"a pitch that is no binary fraction", 10.0, 0.1, 99},
        {"shorter than the pitch", 1.0, 2.0, 0},
        {"no pitch", 10.0, 0.0, 0},
        {"a negative pitch", 10.0, -1.0, 0},
        {"no number", 10.0, std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The segment runs along y from 0 to the length while z rises from 100 by the same amount,
        // so each point's y and its z minus 100 both equal its distance along it.
        const std::vector<PT> points = SplitPoints(PT(0, 0, 100), PT(0, c.length, 100 + c.length), c.pitch);
        ASSERT_EQ(points.size(), c.inside);
        for (std::size_t k = 0; k < points.size(); ++k) {
            // The inner points split the segment into inside+1 equal parts: with length 10 and
            // three points, point k lies at 10*(k+1)/4, which gives 2.5, 5 and 7.5.
            const double at = c.length * double(k + 1) / double(c.inside + 1);
            EXPECT_NEAR(points[k].y(), at, 1e-9);
            EXPECT_NEAR(points[k].z(), 100 + at, 1e-9) << "on the line's elevations";
            EXPECT_EQ(points[k].x(), 0.0);
        }
    }
}

TEST(BreakLineShapeTest, OnlyNeighbouringLinesOfOneColourSideBySideMakeAFlatArea)
{
    struct Case {
        const char* name;
        std::vector<Line> lines;
        double range;
        std::set<std::pair<std::size_t, std::size_t>> pairs;
    };
    const Case cases[] = {
        {"two edges", {Straight(0, 0, 10, 0), Straight(0, 4, 10, 4)}, 5.0, {{0, 1}}},
        {"drawn the other way", {Straight(0, 0, 10, 0), Straight(10, 4, 0, 4)}, 5.0, {{0, 1}}},
        {"bent alike", {{{PT(0, 0), PT(5, 0), PT(10, 3)}, kYellow}, {{PT(0, 4), PT(5, 4), PT(9, 6)}, kYellow}}, 5.0, {{0, 1}}},
        {"a point repeated", {{{PT(0, 0), PT(5, 0), PT(5, 0), PT(10, 0)}, kYellow}, Straight(0, 4, 10, 4)}, 5.0, {{0, 1}}},
        {"farther apart than the range", {Straight(0, 0, 10, 0), Straight(0, 4, 10, 4)}, 3.9, {}},
        {"two colours", {Straight(0, 0, 10, 0), Straight(0, 4, 10, 4, kBlue)}, 5.0, {}},
        {"crossing", {Straight(0, 0, 10, 4), Straight(0, 4, 10, 0)}, 5.0, {}},
        {"across each other's way", {Straight(0, 0, 3, 0), Straight(5, 1, 5, 4)}, 10.0, {}},
        {"one much longer", {Straight(0, 0, 30, 0), Straight(0, 4, 10, 4)}, 5.0, {}},
        {"a closed line", {{{PT(0, 0), PT(10, 0), PT(10, 1), PT(0, 0)}, kYellow}, Straight(0, 4, 10, 4)}, 5.0, {}},
        {"three lanes: neighbours only",
         {Straight(0, 0, 10, 0), Straight(0, 8, 10, 8), Straight(0, 4, 10, 4)}, 9.0, {{0, 2}, {1, 2}}},
        {"a line of another colour between does not part them",
         {Straight(0, 0, 10, 0), Straight(0, 4, 10, 4), Straight(0, 2, 10, 2, kBlue)}, 5.0, {{0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Pairs(c.lines, c.range), c.pairs);
    }
}

TEST(BreakLineShapeTest, TheAreaHoldsWhatLiesStrictlyBetweenTheLines)
{
    // The second edge is drawn right to left, and the area must still be the 10 by 4 rectangle
    // between y=0 and y=4.
    const auto areas = FindFlatAreas({Straight(0, 0, 10, 0), Straight(10, 4, 0, 4)}, 5.0);
    ASSERT_EQ(areas.size(), 1u);
    const breaklines::FlatArea& a = areas[0];
    EXPECT_TRUE(a.Inside(PT(5, 2)));
    // Inside is strict, so a point on a road edge, on a closing edge at x=0 or x=10, or at a
    // corner counts as outside.
    EXPECT_FALSE(a.Inside(PT(5, 0))) << "on an edge";
    EXPECT_FALSE(a.Inside(PT(0, 2))) << "on a closing edge";
    EXPECT_FALSE(a.Inside(PT(10, 4))) << "a corner";
    EXPECT_FALSE(a.Inside(PT(11, 2)));
    // Enters holds for a segment through the interior, whether it crosses both edges or ends
    // inside. A segment that only leaves from a corner does not enter.
    EXPECT_TRUE(a.Enters(PT(5, -3), PT(5, 7))) << "across the road";
    EXPECT_TRUE(a.Enters(PT(5, -3), PT(5, 1)));
    EXPECT_FALSE(a.Enters(PT(-3, -3), PT(-3, 7)));
    EXPECT_FALSE(a.Enters(PT(0, 0), PT(-5, -5))) << "from a corner outwards";
    const auto closing = a.ClosingEdges();
    EXPECT_EQ(closing[0][0], PT(10, 0, 1));
    EXPECT_EQ(closing[0][1], PT(10, 4, 1));
    EXPECT_EQ(closing[1][0], PT(0, 4, 1));
    EXPECT_EQ(closing[1][1], PT(0, 0, 1));
}

// Lines of another colour across the road stop at it: no vertex is left between
// the edges, and a line drawn to the edges still constrains the TIN outside.
TEST(BreakLineShapeTest, ALineAcrossAFlatRoadStopsAtIt)
{
    // Four corners at elevation 0 enclose everything, and one point at (5,2) lies inside the road,
    // between y=0 and y=4.
    CCalcTIN calc;
    calc.SetConsiderBreakLineSw(1);
    // The value 5.0 is wider than the 4 units between the two yellow edges.
    calc.SetFlatBreakLine(5.0);
    for (double x : {-2.0, 12.0})
        for (double y : {-6.0, 10.0})
            calc.SetCalcPtEx(PT(x, y, 0), 0, 1e-16);
    calc.SetCalcPtEx(PT(5, 2, 9), 1, 1e-16);
    calc.AddBreakLine({PT(0, 0, 1), PT(10, 0, 1)}, kYellow);
    calc.AddBreakLine({PT(0, 4, 1), PT(10, 4, 1)}, kYellow);
    // This blue line bends exactly on the edges, at (3,0) and (4,4). The other blue line crosses
    // the road with no vertex on either edge.
    calc.AddBreakLine({PT(2, -5, 2), PT(3, 0, 2), PT(4, 4, 2), PT(5, 9, 2)}, kBlue);
    calc.AddBreakLine({PT(7, -5, 2), PT(7, 9, 2)}, kBlue);
    ASSERT_EQ(calc.DoCalc(nullptr, 1), 1);
    std::set<std::pair<double, double>> used;
    for (const auto& t : calc.GetTriangles())
        for (std::uint32_t i : t)
            used.insert({calc.GetPoint(int(i)).x(), calc.GetPoint(int(i)).y()});
    // No triangle vertex may lie strictly inside the road, so the point at (5,2) must not be used.
    for (const auto& [x, y] : used)
        EXPECT_FALSE(y > 0 && y < 4 && x > 0 && x < 10) << x << " " << y;
    // Every vertex of the bent blue line, both outside the road and on its edges, must still be a
    // triangle vertex.
    for (const std::pair<double, double>& p : {std::pair{2.0, -5.0}, {3.0, 0.0}, {4.0, 4.0}, {5.0, 9.0}})
        EXPECT_TRUE(used.count(p)) << p.first << " " << p.second;
}
