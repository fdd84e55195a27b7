#include "viewer/render/OverlayLayout.h"

#include <gtest/gtest.h>

#include <string>

#include "viewer/dialogs/HintPlacement.h"

namespace {

using Aids = OverlayLayout::Aids;

// The legends as their windows stand over a view of that size.
std::vector<QRect> Legends(QSize view, const OpenLegendWidths& widths)
{
    const LegendPlaces at = LayOutLegends(QRect(QPoint(0, 0), view), widths);
    std::vector<QRect> rects;
    if (at.slope) rects.emplace_back(*at.slope, QSize(*widths.slope, 140));
    if (at.elevation) rects.emplace_back(*at.elevation, QSize(*widths.elevation, 340));
    if (at.intensity) rects.emplace_back(*at.intensity, QSize(*widths.intensity, 340));
    return rects;
}

const OpenLegendWidths kNoLegend{};
const OpenLegendWidths kElevation{std::nullopt, 100, std::nullopt};
const OpenLegendWidths kSlopeAndElevation{100, 100, std::nullopt};
const OpenLegendWidths kAllThree{100, 100, 70};

struct AidCase {
    const char* name;
    QSize view;
    OpenLegendWidths legends;
    std::optional<QPoint> triad;    // its anchor, none: left out
    std::optional<QPoint> compass;
};

class PlaceAidsTest : public ::testing::TestWithParam<AidCase> {};

TEST_P(PlaceAidsTest, AnchorsOrLeftOut)
{
    const AidCase& c = GetParam();
    const Aids aids = OverlayLayout::PlaceAids(c.view, Legends(c.view, c.legends), true, true);
    ASSERT_EQ(aids.triad.has_value(), c.triad.has_value());
    if (c.triad) {
        EXPECT_EQ(aids.triad->anchor, *c.triad);
    }
    ASSERT_EQ(aids.compass.has_value(), c.compass.has_value());
    if (c.compass) {
        EXPECT_EQ(aids.compass->anchor, *c.compass);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceAidsTest,
    ::testing::Values(
        // The view of a 1280 x 800 window beside the group pane: both at home, the
        // triad left of the legends.
        AidCase{"default_no_legend", {1018, 672}, kNoLegend, QPoint(918, 100), QPoint(100, 572)},
        AidCase{"default_elevation", {1018, 672}, kElevation, QPoint(818, 100), QPoint(100, 572)},
        AidCase{"default_all_three", {1018, 672}, kAllThree, QPoint(648, 100), QPoint(100, 572)},
        // Narrow and tall: no room left of the legends, the triad goes below them.
        AidCase{"narrow_below_legends", {240, 700}, kElevation, QPoint(140, 440), QPoint(100, 600)},
        // Left of the legends the triad would cover the cube, and below them is no room.
        AidCase{"small_no_triad", {400, 300}, kElevation, std::nullopt, QPoint(100, 200)},
        // The legends reach down over the cube's corner: the cube is left out.
        AidCase{"short_all_three", {340, 400}, kAllThree, std::nullopt, std::nullopt},
        // Too small for the cube; the triad still fits.
        AidCase{"tiny", {150, 150}, kNoLegend, QPoint(50, 100), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// At any size, whatever legends are open, what is shown lies inside the view and
// covers nothing else.
TEST(OverlayLayoutTest, AidsNeverCoverEachOtherOrALegendAtAnySize)
{
    for (const OpenLegendWidths& widths : {kNoLegend, kElevation, kSlopeAndElevation, kAllThree}) {
        for (int w = 40; w <= 1400; w += 23) {
            for (int h = 40; h <= 1000; h += 19) {
                const QSize view(w, h);
                const std::vector<QRect> legends = Legends(view, widths);
                const Aids aids = OverlayLayout::PlaceAids(view, legends, true, true);
                std::vector<QRect> boxes;
                if (aids.triad) boxes.push_back(aids.triad->box);
                if (aids.compass) boxes.push_back(aids.compass->box);
                for (const QRect& box : boxes) {
                    EXPECT_TRUE(QRect(QPoint(0, 0), view).contains(box)) << w << " x " << h;
                    for (const QRect& legend : legends) EXPECT_FALSE(box.intersects(legend)) << w << " x " << h;
                }
                if (boxes.size() == 2) {
                    EXPECT_FALSE(boxes[0].intersects(boxes[1])) << w << " x " << h;
                }
            }
        }
    }
}

TEST(OverlayLayoutTest, AnAidSwitchedOffTakesNoRoom)
{
    const Aids aids = OverlayLayout::PlaceAids({400, 300}, Legends({400, 300}, kElevation), true, false);
    ASSERT_TRUE(aids.triad.has_value());
    EXPECT_EQ(aids.triad->anchor, QPoint(200, 100));
    EXPECT_FALSE(aids.compass.has_value());
    EXPECT_EQ(OverlayLayout::Taken(aids, {}), std::vector<QRect>{aids.triad->box});
}

struct LabelCase {
    const char* name;
    std::vector<QRect> taken;
    std::vector<std::optional<QRect>> labels;
    std::vector<std::optional<QRect>> placed;
};

class PlaceLabelsTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(PlaceLabelsTest, NearestClearPlaceInsideTheView)
{
    const LabelCase& c = GetParam();
    EXPECT_EQ(OverlayLayout::PlaceLabels({400, 300}, c.taken, c.labels), c.placed);
}

const QRect kCompass(20, 140, 160, 160);  // the cube's box at the bottom left of 400 x 300

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceLabelsTest,
    ::testing::Values(
        LabelCase{"clear_stays", {kCompass}, {QRect(200, 200, 60, 20)}, {QRect(200, 200, 60, 20)}},
        LabelCase{"off_screen_stays_out", {kCompass}, {std::nullopt}, {std::nullopt}},
        // Over the cube's right edge: the nearest clear place is just right of it.
        LabelCase{"off_the_cube", {kCompass}, {QRect(150, 250, 60, 20)}, {QRect(180, 250, 60, 20)}},
        // Over the cube's top edge: just above it.
        LabelCase{"above_the_cube", {kCompass}, {QRect(60, 130, 60, 20)}, {QRect(60, 120, 60, 20)}},
        // A label may hang off the window where the scene puts it, but a moved one
        // stays inside.
        LabelCase{"moved_inside", {kCompass}, {QRect(-20, 290, 60, 20)}, {QRect(0, 120, 60, 20)}},
        // The second label keeps clear of the first.
        LabelCase{"apart", {}, {QRect(100, 50, 60, 20), QRect(120, 55, 60, 20)},
                  {QRect(100, 50, 60, 20), QRect(120, 70, 60, 20)}},
        // No clear place in the view: left out.
        LabelCase{"no_room", {QRect(0, 0, 400, 290)}, {QRect(100, 100, 60, 20)}, {std::nullopt}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
