/*
 * Table tests for cadselect::ApplyClick, which updates a list of selected figure indices from one
 * click, given the figure under the pointer (if any) and the Shift and Ctrl keys. Each ClickCase
 * gives the selection before, the click, the selection expected after, and the value ApplyClick
 * must return. A case that leaves the selection unchanged expects false. The cases fix the order:
 * Shift appends at the end, Ctrl removes, and Shift wins when both keys are held.
 */
#include "viewer/commands/CadSelection.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using cadselect::ApplyClick;
using cadselect::Keys;

struct ClickCase {
    const char* name;
    std::vector<std::int64_t> before;
    std::optional<std::int64_t> figure;
    Keys keys;
    std::vector<std::int64_t> after;
    bool changed;
};

class CadClickTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(CadClickTest, TheSelectionAfterAClick)
{
    const ClickCase& c = GetParam();
    std::vector<std::int64_t> selected = c.before;
    EXPECT_EQ(ApplyClick(selected, c.figure, c.keys), c.changed);
    EXPECT_EQ(selected, c.after);
}

constexpr Keys kNone{false, false};
constexpr Keys kShift{true, false};
constexpr Keys kCtrl{false, true};
constexpr Keys kBoth{true, true};

// The last argument turns each case's name into the test's parameter name, so each name must be
// unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CadClickTest,
    ::testing::Values(ClickCase{"plain_click_selects_the_figure", {}, 3, kNone, {3}, true},
                      ClickCase{"plain_click_replaces_the_selection", {1, 2}, 3, kNone, {3}, true},
                      ClickCase{"plain_click_on_the_only_selected_figure", {3}, 3, kNone, {3}, false},
                      ClickCase{"plain_click_on_nothing_empties", {1, 2}, std::nullopt, kNone, {}, true},
                      ClickCase{"plain_click_on_nothing_with_nothing_selected", {}, std::nullopt, kNone, {}, false},
                      ClickCase{"shift_adds", {1}, 3, kShift, {1, 3}, true},
                      ClickCase{"shift_adds_a_figure_once", {1, 3}, 3, kShift, {1, 3}, false},
                      ClickCase{"shift_over_nothing_keeps", {1}, std::nullopt, kShift, {1}, false},
                      ClickCase{"ctrl_removes", {1, 3, 5}, 3, kCtrl, {1, 5}, true},
                      ClickCase{"ctrl_on_an_unselected_figure_keeps", {1}, 3, kCtrl, {1}, false},
                      ClickCase{"ctrl_over_nothing_keeps", {1}, std::nullopt, kCtrl, {1}, false},
                      ClickCase{"shift_wins_over_ctrl", {1}, 3, kBoth, {1, 3}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
