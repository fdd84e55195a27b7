/*
 * Checks the coded lists that turn typed names or numbers into short values, and CodedCells
 * showing those names in table cells. It also checks which list commands are enabled for each list
 * state and the Japanese refusal messages for a part that cannot enter a table. Finally, it checks
 * that the grade rows of two shipped .vst header sheets state ranges matching their lists. The
 * template test reads from the source tree named by TESSARA_SOURCE_DIR and fails when that
 * variable is unset.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "hostfw/VstTemplate.h"
#include "plugins/common/CodedCells.h"
#include "plugins/common/PartListCommands.h"
#include "plugins/common/PartListFilter.h"
#include "plugins/common/TableDialogFrame.h"

namespace plugcommon {
namespace {

// A typed text and the value ValueOf should give, or nullopt when the list refuses it.
struct Entry {
    const CodedList* list;
    const char* typed;
    std::optional<short> value;
};

class CodedEntryTest : public ::testing::TestWithParam<Entry> {};

// A typed entry is a name of the list or the number of a value it holds; anything else
// (out of range, too long for a short, another list's name, a fraction) is refused.
TEST_P(CodedEntryTest, NameOrNumberOfAHeldValue)
{
    EXPECT_EQ(GetParam().list->ValueOf(GetParam().typed), GetParam().value) << GetParam().typed;
}

// Spaces round a number are allowed, so " 19 " gives 19; the coordinate list holds 1..19, so 0 and
// 20 are refused, while GnssSurveyKindList accepts 0.
INSTANTIATE_TEST_SUITE_P(Lists, CodedEntryTest, ::testing::Values(
    Entry{&CoordinateSystemList(), "9", 9},
    Entry{&CoordinateSystemList(), " 19 ", 19},
    Entry{&CoordinateSystemList(), "平面直角座標系 ⅩⅨ系", 19},
    Entry{&CoordinateSystemList(), "-3", std::nullopt},
    Entry{&CoordinateSystemList(), "0", std::nullopt},
    Entry{&CoordinateSystemList(), "20", std::nullopt},
    Entry{&CoordinateSystemList(), "99999999999", std::nullopt},
    Entry{&CoordinateSystemList(), "65545", std::nullopt},   // 9 once cut to a short
    Entry{&CoordinateSystemList(), "9.0", std::nullopt},
    Entry{&CoordinateSystemList(), "", std::nullopt},
    Entry{&LevellingGradeList(), "5", 5},
    Entry{&LevellingGradeList(), "簡易水準測量", 5},
    Entry{&LevellingGradeList(), "9", std::nullopt},
    Entry{&ControlPointGradeList(), "4級基準点", 4},
    Entry{&ControlPointGradeList(), "5", std::nullopt},
    Entry{&ControlPointGradeList(), "1級水準測量", std::nullopt},
    Entry{&NetworkKindList(), "単路線", 2},
    Entry{&NetworkKindList(), "3", std::nullopt},
    Entry{&GnssSurveyKindList(), "0", 0},
    Entry{&GnssSurveyKindList(), "標高測量(４級)", 3},
    Entry{&GnssSurveyKindList(), "4", std::nullopt}));

TEST(CodedCellsTest, NamesAreThoseTheFormsPrint)
{
    EXPECT_EQ(CoordinateSystemList().NameOf(9), "平面直角座標系 Ⅸ系");
    EXPECT_EQ(CoordinateSystemList().NameOf(11), "平面直角座標系 ⅩⅠ系");
    EXPECT_EQ(CoordinateSystemList().Values().size(), 19u);
    EXPECT_EQ(ControlPointGradeList().NameOf(1), "1級基準点");
    EXPECT_EQ(LevellingGradeList().Values().size(), 5u);
    // Only key {0, 0x100} is coded, to the coordinate-system list; ShowName rewrites a number
    // stored in such a cell into its name in place.
    const CodedCells cells({{{0, 0x100u}, &CoordinateSystemList()}});
    std::string text = "9";
    cells.ShowName(0, 0x100u, text);
    EXPECT_EQ(text, "平面直角座標系 Ⅸ系");
    text = "0";   // a stored value outside the list stays what it is
    cells.ShowName(0, 0x100u, text);
    EXPECT_EQ(text, "0");
    text = "9";   // another page's cell of the same code is not coded
    cells.ShowName(1, 0x100u, text);
    EXPECT_EQ(text, "9");
}

struct CommandCase {
    int id;
    PartListCommandState state;
    bool enabled;
};

class CommandEnablingTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandEnablingTest, FollowsTheCurrentList)
{
    EXPECT_EQ(PartListCommands::IsEnabled(GetParam().id, GetParam().state), GetParam().enabled);
}

// Across the cases below, board import needs the third flag set and the fourth clear, and
// clear-list is off when the second flag is clear or the fourth is set.
constexpr PartListCommandState kNoList{};
constexpr PartListCommandState kList{true, true, false, false};
constexpr PartListCommandState kBoardList{true, true, true, false};
constexpr PartListCommandState kGreyList{true, false, true, false};
constexpr PartListCommandState kReadOnly{true, true, true, true};

// Search is off with no list at all, while the area query stays enabled even then.
INSTANTIATE_TEST_SUITE_P(Commands, CommandEnablingTest, ::testing::Values(
    CommandCase{TableDialogFrame::kCmdSearchExtract, kNoList, false},
    CommandCase{TableDialogFrame::kCmdSearchSelect, kList, true},
    CommandCase{TableDialogFrame::kCmdClearList, kGreyList, false},
    CommandCase{TableDialogFrame::kCmdClearList, kReadOnly, false},
    CommandCase{PartListCommands::kCmdBoardImport, kList, false},
    CommandCase{PartListCommands::kCmdBoardImport, kBoardList, true},
    CommandCase{PartListCommands::kCmdBoardImport, kReadOnly, false},
    CommandCase{TableDialogFrame::kCmdQueryArea, kNoList, true}));

TEST(PartRefusalTest, SaysWhyThePartCannotEnter)
{
    // A program refusal names the part's program and the programs the table takes; a grade refusal
    // prints both grades; a missing part gives only its number.
    PartRefusal program;
    program.reason = PartRefusal::Reason::Program;
    program.program = 684;
    program.wanted = {628};
    EXPECT_EQ(RefusalText(60, program),
              "パート60（プログラム684）はこの欄に指定できません。\nこの欄に指定できるのはプログラム628のパートです。");
    PartRefusal grade;
    grade.reason = PartRefusal::Reason::Grade;
    grade.partGrade = 1;
    grade.tableGrade = 2;
    EXPECT_EQ(RefusalText(52, grade), "パート52の等級区分（1）が品質評価表の等級区分（2）と一致しません。");
    PartRefusal missing;
    missing.reason = PartRefusal::Reason::Missing;
    EXPECT_EQ(RefusalText(999, missing), "パート999はありません。");
    // A default-constructed refusal does not count as refused.
    EXPECT_FALSE(PartRefusal{}.Refused());
}

// The template to load, the cell code of its grade row, and the list that row must offer.
struct GradeRow {
    const char* templateFile;   // under plugins/
    DWORD code;
    const CodedList* list;
};

class GradeLabelTest : public ::testing::TestWithParam<GradeRow> {};

// The grade row of a header sheet offers its list; a range the label states, such as
// "(1-5)", is the first and last grade of that list.
TEST_P(GradeLabelTest, StatedRangeIsTheListsFirstAndLastGrade)
{
    // The sheets are read from the source tree, so an unset variable fails the case instead of
    // skipping it.
    const char* source = std::getenv("TESSARA_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    VstTemplate sheet;
    std::string error;
    ASSERT_TRUE(sheet.Load(std::filesystem::path(source) / "plugins" / GetParam().templateFile, error)) << error;
    const VstTemplate::Cell* row = nullptr;
    // Every cell is scanned and the last one with the code is kept; no match fails the case.
    for (const VstTemplate::Cell& cell : sheet.Cells())
        if (cell.code == GetParam().code)
            row = &cell;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->editor, VstTemplate::Editor::Choice);
    // rfind from position 0 can only match at the start, so this checks that the label begins with
    // 等級区分.
    EXPECT_EQ(row->label.rfind("等級区分", 0), 0u) << row->label;
    std::smatch range;
    // The regex takes the first "(a-b)" in the label, each number optionally negative; "(1-5)"
    // gives 1 and 5, compared with the list's first and last values. A label without a range is
    // checked only for editor and prefix.
    if (std::regex_search(row->label, range, std::regex(R"(\((-?\d+)-(-?\d+)\))"))) {
        EXPECT_EQ(std::stoi(range[1]), GetParam().list->Values().front().value) << row->label;
        EXPECT_EQ(std::stoi(range[2]), GetParam().list->Values().back().value) << row->label;
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, GradeLabelTest, ::testing::Values(
    GradeRow{"levelling/data/tab00963_0.vst", 0x01C40467u, &LevellingGradeList()},
    GradeRow{"ctrlpoint/data/tab00519_0.vst", 0x01C40362u, &ControlPointGradeList()}));

} // namespace
} // namespace plugcommon
