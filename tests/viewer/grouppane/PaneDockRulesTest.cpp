/*
 * Tests the group pane's dock rules by driving a fresh PaneDockRules through scripted steps and,
 * after each step, checking whether the call reported a change and what the window would show,
 * encoded as a short string. Further tests cover how the stored mode, side and width read back,
 * including unknown and out-of-range values. They also cover how a wanted width is held beside the
 * view, and how a kept floating placement is fitted onto a screen or refused. Each case builds its
 * own rules object, so no state carries from one case to the next.
 */
#include "viewer/grouppane/PaneDockRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using grouppane::PaneDockRules;
using grouppane::PaneMode;
using grouppane::PaneSide;

namespace {

// Do maps each act to one PaneDockRules call; Float and Dock both go through Floated, with true
// and false.
enum class Act { Pin, Tab, Elsewhere, Float, Dock, ToRight, Close, Show };

// What the window shows: d docked or floating pane, t tab, o pane over the view,
// p pin (P upright), x closed.
std::string Shows(const PaneDockRules& r)
{
    // Letters are appended in a fixed order (dock, tab, overlay, pin, closed), so an expected
    // "top" means tab, overlay and a flat pin shown together, and "" would mean nothing shown.
    std::string s;
    if (r.DockShown())
        s += r.Mode() == PaneMode::Floating ? "f" : "d";
    if (r.TabShown())
        s += "t";
    if (r.OverlayShown())
        s += "o";
    if (r.PinShown())
        s += r.PinUpright() ? "P" : "p";
    if (r.Closed())
        s += "x";
    return s;
}

// Returns the call's own report of whether the state changed, which each step compares with its
// expected flag.
bool Do(PaneDockRules& r, Act act)
{
    switch (act) {
    case Act::Pin: return r.Pin();
    case Act::Tab: return r.TabClicked();
    case Act::Elsewhere: return r.ClickedElsewhere();
    case Act::Float: return r.Floated(true);
    case Act::Dock: return r.Floated(false);
    case Act::ToRight: return r.DockedAt(PaneSide::Right);
    case Act::Close: return r.Close();
    case Act::Show: return r.Show();
    }
    // Reached only for a value outside the listed acts, which counts as no change.
    return false;
}

} // namespace

TEST(PaneDockRules, EachClickLeadsToWhatTheWindowShows)
{
    struct Step {
        Act act;
        bool changes;
        const char* shows;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Each case starts from the default "dP" (docked, upright pin). For example, the first case
    // pins to "t", opens the tab to "top", then pins again back to "dP"; a false flag marks a
    // click the rules must ignore.
    const std::vector<Case> cases = {
        {"pin, open, pin docks again",
         {{Act::Pin, true, "t"}, {Act::Tab, true, "top"}, {Act::Pin, true, "dP"}}},
        {"the tab opens and closes; a click elsewhere collapses",
         {{Act::Pin, true, "t"}, {Act::Tab, true, "top"}, {Act::Tab, true, "t"}, {Act::Elsewhere, false, "t"},
          {Act::Tab, true, "top"}, {Act::Elsewhere, true, "t"}}},
        {"a collapsed pane has no pin to press",
         {{Act::Pin, true, "t"}, {Act::Pin, false, "t"}}},
        {"a floating pane has no pin and no tab",
         {{Act::Float, true, "f"}, {Act::Pin, false, "f"}, {Act::Tab, false, "f"}, {Act::Dock, true, "dP"}}},
        {"an auto-hidden pane neither floats nor docks by the dock's signals",
         {{Act::Pin, true, "t"}, {Act::Float, false, "t"}, {Act::Dock, false, "t"}}},
        {"closing takes the tab and the open pane away; showing brings back the tab",
         {{Act::Pin, true, "t"}, {Act::Tab, true, "top"}, {Act::Close, true, "x"}, {Act::Tab, false, "x"},
          {Act::Pin, false, "x"}, {Act::Show, true, "t"}, {Act::Show, false, "t"}}},
        {"a closed docked pane shows docked again",
         {{Act::Close, true, "x"}, {Act::Pin, false, "x"}, {Act::Show, true, "dP"}}},
        {"the side goes with the pane", {{Act::ToRight, true, "dP"}, {Act::ToRight, false, "dP"}}},
    };
    for (const Case& c : cases) {
        PaneDockRules rules;
        // Checked inside each case, so a changed default fails with the case name before any step
        // runs.
        EXPECT_EQ(Shows(rules), "dP") << c.name;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            // The step index in the message tells which click in a case went wrong.
            EXPECT_EQ(Do(rules, c.steps[i].act), c.steps[i].changes) << c.name << ", step " << i;
            EXPECT_EQ(Shows(rules), c.steps[i].shows) << c.name << ", step " << i;
        }
    }
}

TEST(PaneDockRules, TheProfileKeepsModeSideAndWidthAndAnOpenPaneComesBackCollapsed)
{
    PaneDockRules rules;
    rules.DockedAt(PaneSide::Right);
    rules.SetWidth(260);
    rules.Pin();
    rules.TabClicked();
    // Only the three stored values cross over. The open overlay does not, so the rebuilt pane is
    // auto-hidden but collapsed, and not closed.
    const PaneDockRules again = PaneDockRules::FromStored(rules.StoredMode(), rules.StoredSide(), rules.StoredWidth());
    EXPECT_EQ(again.Mode(), PaneMode::AutoHide);
    EXPECT_EQ(again.Side(), PaneSide::Right);
    EXPECT_EQ(again.Width(), 260);
    EXPECT_FALSE(again.Open());
    EXPECT_FALSE(again.Closed());
}

TEST(PaneDockRules, StoredValuesItDoesNotKnowReadAsDockedLeft)
{
    // Mode 3, side 2 and negative values fall back to docked left. Widths are held within
    // kLeastWidth and kLargestWidth, so 5 and -400 read as kLeastWidth, and 1 << 30 reads as
    // kLargestWidth.
    struct Case {
        int mode, side, width;
        PaneMode wantMode;
        PaneSide wantSide;
        int wantWidth;
    } cases[] = {
        {0, 0, 200, PaneMode::Docked, PaneSide::Left, 200},
        {1, 1, 300, PaneMode::Floating, PaneSide::Right, 300},
        {2, 0, 250, PaneMode::AutoHide, PaneSide::Left, 250},
        {3, 2, 5, PaneMode::Docked, PaneSide::Left, PaneDockRules::kLeastWidth},
        {-1, -1, -400, PaneMode::Docked, PaneSide::Left, PaneDockRules::kLeastWidth},
        {2, 1, 1 << 30, PaneMode::AutoHide, PaneSide::Right, PaneDockRules::kLargestWidth},
    };
    for (const Case& c : cases) {
        const PaneDockRules r = PaneDockRules::FromStored(c.mode, c.side, c.width);
        EXPECT_EQ(r.Mode(), c.wantMode) << c.mode;
        EXPECT_EQ(r.Side(), c.wantSide) << c.side;
        EXPECT_EQ(r.Width(), c.wantWidth) << c.width;
    }
}

TEST(PaneDockRules, ThePaneTakesNoMoreOfItsRoomThanLeavesTheViewItsShare)
{
    // The wanted width is cut to the room less kLeastViewWidth, then held within
    // kLeastWidth..kLargestWidth, and the least width wins when the room is too small: 800 in 1000
    // gives 1000 - kLeastViewWidth, while 900 in 300 gives kLeast.
    constexpr int kLeast = PaneDockRules::kLeastWidth;
    constexpr int kView = PaneDockRules::kLeastViewWidth;
    struct Case {
        const char* name;
        int width, room, want;
    } cases[] = {
        {"fits", 300, 1000, 300},
        {"leaves the view just its share", 800, 1000, 1000 - kView},
        {"wider than the room", 4000, 1274, 1274 - kView},
        {"a room too small for both keeps the pane's least width", 900, 300, kLeast},
        {"no room at all", 500, 0, kLeast},
        {"narrower than the pane can be", 20, 1000, kLeast},
        {"a very wide room", 6000, 100000, PaneDockRules::kLargestWidth},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaneDockRules::WidthBeside(c.width, c.room), c.want) << c.name;
}

TEST(PaneDockRules, AFloatingPaneComesBackWhollyOnItsScreen)
{
    using P = PaneDockRules::Placement;
    // Placements are left, top, width and height; the second screen starts at x 1280.
    const P screen{0, 0, 1280, 1000};
    const P second{1280, 0, 1920, 1080};
    // A pane that hangs off the screen is slid back inside. For example, 300 x 400 at (1270, 990)
    // goes to (1280 - 300, 1000 - 400) = (980, 600), and on the second screen 400 x 500 goes to
    // (3200 - 400, 1080 - 500). No height, too narrow a width, or an empty kept placement gives
    // nothing.
    struct Case {
        const char* name;
        P kept, on;
        std::optional<P> want;
    } cases[] = {
        {"as kept", {100, 50, 300, 600}, screen, P{100, 50, 300, 600}},
        {"larger than the screen", {0, 0, 999999, 999999}, screen, P{0, 0, 1280 - PaneDockRules::kLeastViewWidth, 1000}},
        {"hanging off the bottom right", {1270, 990, 300, 400}, screen, P{980, 600, 300, 400}},
        {"on the second screen", {3000, 900, 400, 500}, second, P{2800, 580, 400, 500}},
        {"no height", {100, 100, 300, 0}, screen, std::nullopt},
        {"narrower than the pane can be", {100, 100, 50, 400}, screen, std::nullopt},
        {"nothing kept", {0, 0, 0, 0}, screen, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<P> placed = PaneDockRules::FloatingOn(c.kept, c.on);
        // Asserting first means *c.want is dereferenced only when both sides hold a value.
        ASSERT_EQ(placed.has_value(), c.want.has_value()) << c.name;
        if (placed) {
            EXPECT_TRUE(*placed == *c.want) << c.name << ": " << placed->left << "," << placed->top << " "
                                            << placed->width << "x" << placed->height;
        }
    }
}
