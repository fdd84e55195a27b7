/*
 * Tests the bookkeeping that keeps a part number in a part list once. CheckEntering judges a part
 * typed into a cell against what that cell held, and RefusalText turns a refusal into the message
 * shown. TakeNew takes only the unlisted parts of a search result and records them, so a repeated
 * search adds nothing.
 */
#include <gtest/gtest.h>

#include "plugins/common/ListedParts.h"
#include "plugins/common/PartListFilter.h"

namespace plugcommon {
namespace {

// A list holding 50 and 61 in one row, 51 and 60 in the next, and an empty cell.
const std::vector<DWORD> kHeld = {50, 61, 51, 60, 0};

// One typed entry: the part typed, the value the cell held before it, and whether the entry must
// be refused as already listed.
struct EnteringCase {
    const char* name;
    DWORD part;
    DWORD inCell;   // what the cell holds (0: empty)
    bool refused;
    friend void PrintTo(const EnteringCase& c, std::ostream* os) { *os << c.name; }
};

class EnteringTest : public ::testing::TestWithParam<EnteringCase> {};

TEST_P(EnteringTest, APartIsListedOnce)
{
    // Each case builds its own ListedParts from kHeld, so no case sees entries left by another.
    const PartRefusal refusal = ListedParts(kHeld).CheckEntering(GetParam().part, GetParam().inCell);
    EXPECT_EQ(refusal.Refused(), GetParam().refused);
    if (GetParam().refused) {
        EXPECT_EQ(RefusalText(GetParam().part, refusal),
                  "パート" + std::to_string(GetParam().part) + "は既に一覧にあります。");
    }
}

// A cell's own value does not count against it: 61 retyped where 61 stands passes, while 50 typed
// over 60 is refused because 50 stands in the first row. Typing 0 over 50 empties the cell and is
// not refused.
INSTANTIATE_TEST_SUITE_P(Cases, EnteringTest, ::testing::Values(
    EnteringCase{"listedIntoAnEmptyCell", 51, 0, true},
    EnteringCase{"listedIntoAnotherPartsCell", 50, 60, true},
    EnteringCase{"retypedIntoItsOwnCell", 61, 61, false},
    EnteringCase{"newIntoAnEmptyCell", 52, 0, false},
    EnteringCase{"newInPlaceOfAnother", 52, 50, false},
    EnteringCase{"emptyingACell", 0, 50, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct SearchCase {
    const char* name;
    std::vector<DWORD> held;
    std::vector<DWORD> found;
    std::vector<DWORD> added;
    friend void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }
};

class SearchTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchTest, TakesOnlyPartsNotListedEachOnce)
{
    ListedParts listed(GetParam().held);
    EXPECT_EQ(listed.TakeNew(GetParam().found), GetParam().added);
    // After TakeNew every nonzero found part is held. 0 is not held, since an empty cell holds
    // nothing.
    for (const DWORD part : GetParam().found)
        EXPECT_EQ(listed.Holds(part), part != 0) << part;
    EXPECT_TRUE(listed.TakeNew(GetParam().found).empty()) << "a second search adds nothing";
}

// foundTwice adds a part found twice only once: 50, 50, 51 adds 50 and 51. emptyCellsHoldNothing
// shows that 0 is neither held from the list's empty cells nor added from a search.
INSTANTIATE_TEST_SUITE_P(Cases, SearchTest, ::testing::Values(
    SearchCase{"allListed", kHeld, {50, 51, 60, 61}, {}},
    SearchCase{"someNew", kHeld, {50, 52, 60, 62}, {52, 62}},
    SearchCase{"emptyList", {}, {50, 51, 60, 61}, {50, 51, 60, 61}},
    SearchCase{"foundTwice", {0}, {50, 50, 51}, {50, 51}},
    SearchCase{"emptyCellsHoldNothing", {0, 0}, {0, 7}, {7}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace plugcommon
