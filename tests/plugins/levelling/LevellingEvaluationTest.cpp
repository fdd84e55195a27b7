/*
 * Drives LevellingEvaluation with a LevellingTable and FakeLevellingSiblings that Survey builds
 * for one grade, then checks the status it returns and the requirement and result texts it builds.
 * Survey fills every kind of sibling result: a network deviation, two round-trip notes and three
 * route closures. Each test removes or alters one part before calling Run. Passing cases pin the
 * exact text, including line breaks and rounding by precision. Failing cases expect one status
 * with every text empty, and the tolerance lookup and status messages are checked directly.
 */
#include <gtest/gtest.h>

#include "plugins/levelling/LevellingEvaluation.h"
#include "plugins/levelling/LevellingStatus.h"
#include "tests/plugins/levelling/FakeLevellingSiblings.h"

namespace mod00963 {
namespace {

// kRouteNetwork is the network the three routes point to; it is looked up in levellingNetworks,
// not networkGrades, so the route checks and the network check fail independently.
constexpr PartAddress kNetwork = 100;
constexpr PartAddress kNoteA = 200;
constexpr PartAddress kNoteB = 201;
constexpr PartAddress kLoop = 300;
constexpr PartAddress kKnownNegative = 301;
constexpr PartAddress kKnownPositive = 302;
constexpr PartAddress kRouteNetwork = 900;

// A survey of the given grade with every kind of sibling result.
struct Survey {
    // The defaults pass every check because both network maps carry the survey's own grade, so
    // changing one grade or erasing one entry brings out exactly one failure status.
    explicit Survey(short grade)
    {
        table.readable = true;
        table.grade = grade;
        table.network = kNetwork;
        table.notes = {kNoteA, kNoteB};
        table.routes = {kLoop, kKnownNegative, kKnownPositive};
        siblings.networkGrades[kNetwork] = grade;
        siblings.deviations[kNetwork] = 1.234;
        // Round trips 2.4 and -3.6 give the 較差 piece from the larger magnitude, 3.6, which prints
        // as 4mm at the default precision and as 3.6mm at precision 4.
        siblings.roundTrips[kNoteA] = 2.4;
        siblings.roundTrips[kNoteB] = -3.6;
        // Only kLoop has equal second and third values (7, 7); its closure feeds the 環閉合差 piece,
        // while the other two routes feed 既知点間閉合差, as the piece tests show by erasing them.
        siblings.routes[kLoop] = {kRouteNetwork, 7, 7};
        siblings.routes[kKnownNegative] = {kRouteNetwork, 7, 8};
        siblings.routes[kKnownPositive] = {kRouteNetwork, 8, 9};
        siblings.levellingNetworks[kRouteNetwork] = grade;
        siblings.closures[kLoop] = 3.0;
        siblings.closures[kKnownNegative] = -15.0;
        siblings.closures[kKnownPositive] = 3.0;
    }
    LevellingEvaluation Run() { return LevellingEvaluation(table, siblings); }

    LevellingTable table;
    FakeLevellingSiblings siblings;
};

// The grade 1 requirement matches the grade 1 row of TolerancesByGrade: 2.5 mm round trip, 2 mm
// loop, 15 mm between known points and 2 mm standard deviation.
const std::string kRequirement1 =
    "往復観測：較差2.5mm√S以内\r\n点検計算：環閉合差2mm√S以内、既知点から既知点までの閉合差15mm√S以内\r\n"
    "平均計算：標準偏差2mm以内";

TEST(LevellingEvaluationTest, GradeOneBuildsAllTexts)
{
    Survey s(1);
    const LevellingEvaluation e = s.Run();
    ASSERT_EQ(e.Status(), kStatusOk);
    EXPECT_EQ(e.Texts()[LevellingEvaluation::kOverallRequirement], kRequirement1);
    EXPECT_EQ(e.Texts()[LevellingEvaluation::kRelativeRequirement], kRequirement1);
    // -15 mm beside +3 mm keeps -15, printed as its magnitude; the pieces are joined
    // by one line break each, none empty.
    EXPECT_EQ(e.Texts()[LevellingEvaluation::kRelativeResult],
              "較差4mm\r\n環閉合差\r\n    3mm\r\n既知点間閉合差\r\n    15mm\r\n平均計算結果\r\n    1.23mm");
}

struct TextCase {
    short grade;
    int precision;
    const char* requirement;
    const char* result;
};

class LevellingTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(LevellingTextTest, TextsByGradeAndPrecision)
{
    Survey s(GetParam().grade);
    // Precision changes the decimals of the round trip and the closures but not those of the
    // deviation, which stays 1.23mm in every row.
    s.siblings.precision = GetParam().precision;
    const LevellingEvaluation e = s.Run();
    ASSERT_EQ(e.Status(), kStatusOk);
    EXPECT_EQ(e.Texts()[LevellingEvaluation::kOverallRequirement], GetParam().requirement);
    EXPECT_EQ(e.Texts()[LevellingEvaluation::kRelativeResult], GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Grades, LevellingTextTest, ::testing::Values(
    TextCase{1, 4, "往復観測：較差2.5mm√S以内\r\n点検計算：環閉合差2mm√S以内、既知点から既知点までの閉合差15mm√S以内\r\n"
                   "平均計算：標準偏差2mm以内",
             "較差3.6mm\r\n環閉合差\r\n    3.0mm\r\n既知点間閉合差\r\n    15.0mm\r\n平均計算結果\r\n    1.23mm"},
    TextCase{2, 0, "往復観測：較差5mm√S以内\r\n点検計算：環閉合差5mm√S以内、既知点から既知点までの閉合差15mm√S以内\r\n"
                   "平均計算：標準偏差5mm以内",
             "較差4mm\r\n環閉合差\r\n    3mm\r\n既知点間閉合差\r\n    15mm\r\n平均計算結果\r\n    1.23mm"},
    TextCase{2, 4, "往復観測：較差5mm√S以内\r\n点検計算：環閉合差5mm√S以内、既知点から既知点までの閉合差15mm√S以内\r\n"
                   "平均計算：標準偏差5mm以内",
             "較差3.6mm\r\n環閉合差\r\n    3.0mm\r\n既知点間閉合差\r\n    15.0mm\r\n平均計算結果\r\n    1.23mm"},
    // Grade 5: no round trip; the loop piece is on its own line like every other.
    TextCase{5, 0, "点検計算：環閉合差40mm√S以内、既知点から既知点までの閉合差50mm√S以内\r\n平均計算：標準偏差40mm以内",
             "環閉合差\r\n    3mm\r\n既知点間閉合差\r\n    15mm\r\n平均計算結果\r\n    1.23mm"}));

struct PieceCase {
    const char* name;
    bool loop;
    bool known;
    bool network;
    const char* result;
};

class LevellingPieceTest : public ::testing::TestWithParam<PieceCase> {};

// Whatever pieces stand, they are joined by exactly one break: no blank line, no
// leading or trailing break.
TEST_P(LevellingPieceTest, PiecesJoinWithoutBlankLines)
{
    Survey s(2);
    // Clearing the notes drops the 較差 piece, so each case shows only route and network pieces and
    // their joins.
    s.table.notes.clear();
    s.table.switches[LevellingTable::kRelativeResult] = 0;
    if (!GetParam().loop)
        s.siblings.closures.erase(kLoop);
    if (!GetParam().known) {
        s.siblings.closures.erase(kKnownNegative);
        s.siblings.closures.erase(kKnownPositive);
    }
    if (!GetParam().network)
        s.siblings.deviations.erase(kNetwork);
    const LevellingEvaluation e = s.Run();
    ASSERT_EQ(e.Status(), kStatusOk);
    EXPECT_EQ(e.Texts()[LevellingEvaluation::kRelativeResult], GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Pieces, LevellingPieceTest, ::testing::Values(
    PieceCase{"LoopBeforeNetwork", true, false, true, "環閉合差\r\n    3mm\r\n平均計算結果\r\n    1.23mm"},
    PieceCase{"LoopOnly", true, false, false, "環閉合差\r\n    3mm"},
    PieceCase{"KnownAndNetwork", false, true, true, "既知点間閉合差\r\n    15mm\r\n平均計算結果\r\n    1.23mm"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevellingEvaluationTest, LoneNetworkPieceHasNoLeadingBreak)
{
    // With no notes and no routes, only the network piece is left, and it must not start with a
    // break.
    Survey s(3);
    s.table.notes.clear();
    s.table.routes.clear();
    const LevellingEvaluation e = s.Run();
    ASSERT_EQ(e.Status(), kStatusOk);
    EXPECT_EQ(e.Texts()[LevellingEvaluation::kRelativeResult], "平均計算結果\r\n    1.23mm");
}

TEST(LevellingEvaluationTest, StandardDeviationKeepsItsSign)
{
    Survey s(1);
    // A negative deviation keeps its sign and is rounded to two decimals, so -0.456 prints as
    // -0.46mm, unlike the known-point closure, which prints its magnitude.
    s.siblings.deviations[kNetwork] = -0.456;
    const LevellingEvaluation e = s.Run();
    ASSERT_EQ(e.Status(), kStatusOk);
    EXPECT_NE(e.Texts()[LevellingEvaluation::kRelativeResult].find("平均計算結果\r\n    -0.46mm"), std::string::npos);
}

struct StatusCase {
    const char* name;
    void (*change)(Survey&);
    short status;
};

class LevellingStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(LevellingStatusTest, StopsWithStatusAndNoTexts)
{
    Survey s(2);
    // Each change breaks one input of an otherwise passing grade-2 survey; on every failure all
    // texts must stay empty.
    GetParam().change(s);
    const LevellingEvaluation e = s.Run();
    EXPECT_EQ(e.Status(), GetParam().status);
    for (const std::string& text : e.Texts())
        EXPECT_EQ(text, "");
}

// Missing, wrong-grade and unreadable networks all give kStatusNoNetwork; closures set to kUnset
// count as absent, the same as erased ones.
INSTANTIATE_TEST_SUITE_P(Statuses, LevellingStatusTest, ::testing::Values(
    StatusCase{"NoNetworkWithNotesAndRoutes", [](Survey& s) { s.table.network = 0; }, kStatusNoNetwork},
    StatusCase{"NetworkOfOtherGrade", [](Survey& s) { s.siblings.networkGrades[kNetwork] = 1; }, kStatusNoNetwork},
    StatusCase{"UnreadableNetwork", [](Survey& s) { s.siblings.networkGrades.clear(); }, kStatusNoNetwork},
    StatusCase{"NoNoteComputes", [](Survey& s) { s.siblings.roundTrips.clear(); }, kStatusNoNote},
    StatusCase{"NoRouteOfGrade", [](Survey& s) { s.siblings.levellingNetworks[kRouteNetwork] = 4; }, kStatusNoRoute},
    StatusCase{"RouteNetworkMissing", [](Survey& s) { s.siblings.levellingNetworks.clear(); }, kStatusNoRoute},
    StatusCase{"RoutesWithoutClosure", [](Survey& s) { s.siblings.closures.clear(); }, kStatusNoRoute},
    StatusCase{"SentinelClosures", [](Survey& s) { for (auto& c : s.siblings.closures) c.second = kUnset; },
               kStatusNoRoute},
    StatusCase{"DatabasesNotOpen", [](Survey& s) { s.siblings.open = false; }, kStatusDataFailure},
    StatusCase{"TableUnreadable", [](Survey& s) { s.table.readable = false; }, kStatusDataFailure}),
    [](const auto& info) { return std::string(info.param.name); });

// Empty note and route lists are not checked against their sibling maps, so clearing both the
// lists and the results still gives kStatusOk.
TEST(LevellingEvaluationTest, EmptyListsNeverGiveTheirStatus)
{
    Survey s(2);
    s.table.notes.clear();
    s.table.routes.clear();
    s.siblings.roundTrips.clear();
    s.siblings.closures.clear();
    EXPECT_EQ(s.Run().Status(), kStatusOk);
}

// Grade 5 has no round-trip requirement, so missing round trips do not raise kStatusNoNote.
TEST(LevellingEvaluationTest, GradeFiveSkipsNotes)
{
    Survey s(5);
    s.siblings.roundTrips.clear();
    EXPECT_EQ(s.Run().Status(), kStatusOk);
}

TEST(LevellingEvaluationTest, ManualResultRunsToTheEnd)
{
    Survey s(2);
    s.table.network = 0;
    s.siblings.roundTrips.clear();
    s.siblings.closures.clear();
    // With these switches the status is Ok even though the network, round trips and closures are
    // missing; only the overall requirement is built and both relative texts stay empty.
    s.table.switches = {0, 1, 1};
    const LevellingEvaluation e = s.Run();
    EXPECT_EQ(e.Status(), kStatusOk);
    EXPECT_NE(e.Texts()[LevellingEvaluation::kOverallRequirement], "");
    EXPECT_EQ(e.Texts()[LevellingEvaluation::kRelativeRequirement], "");
    EXPECT_EQ(e.Texts()[LevellingEvaluation::kRelativeResult], "");
}

// The tolerance table has rows for grades 1 to 5 only: another grade would print
// tolerances of 0 mm as if they were the grade's, so the evaluation fails instead and
// says which grade it cannot take and which it can.
TEST(LevellingEvaluationTest, GradeOutsideRangeFailsInsteadOfPrintingZeroTolerances)
{
    for (const short grade : {short{7}, short{0}, short{-1}, short{9}}) {
        Survey s(grade);
        const LevellingEvaluation e = s.Run();
        EXPECT_EQ(e.Status(), kStatusGradeNotAllowed) << grade;
        // Grade() returns the rejected grade so that EvaluationStatusMessage can name it in the
        // message beside the allowed grades 1 to 5.
        EXPECT_EQ(e.Grade(), grade);
        EXPECT_EQ(e.Texts()[LevellingEvaluation::kOverallRequirement], "") << grade;
        EXPECT_EQ(EvaluationStatusMessage(e.Status(), e.Grade()),
                  "等級区分「" + std::to_string(grade) + "」では計算できません。\n指定できる等級区分: "
                  "1 1級水準測量、2 2級水準測量、3 3級水準測量、4 4級水準測量、5 簡易水準測量");
    }
}

TEST(LevellingEvaluationTest, TolerancesByGrade)
{
    const JSUIKOUSA table;
    struct Row { short grade; short known; short loop; double roundTrip; short sd; };
    for (const Row& r : {Row{1, 15, 2, 2.5, 2}, Row{4, 25, 20, 20.0, 20}, Row{5, 50, 40, 0.0, 40},
                         Row{0, 0, 0, 0.0, 0}, Row{6, 0, 0, 0.0, 0}}) {
        // The outputs start at -1 so the test can see that grades 0 and 6, outside the table, are
        // written as 0 and not left untouched.
        short known = -1, loop = -1, sd = -1;
        double roundTrip = -1.0;
        GetLevellingTolerances(table, r.grade, known, loop, roundTrip, sd);
        EXPECT_EQ(known, r.known) << r.grade;
        EXPECT_EQ(loop, r.loop) << r.grade;
        EXPECT_EQ(roundTrip, r.roundTrip) << r.grade;
        EXPECT_EQ(sd, r.sd) << r.grade;
    }
}

TEST(LevellingEvaluationTest, StatusMessages)
{
    // The one-argument form needs no grade, and kStatusOk maps to an empty message.
    EXPECT_EQ(EvaluationStatusMessage(kStatusNoNetwork), "等級区分が適合する水準網が指示されていません。");
    EXPECT_EQ(EvaluationStatusMessage(kStatusDataFailure), "計算データの取得に失敗しました。");
    EXPECT_EQ(EvaluationStatusMessage(kStatusOk), "");
}

} // namespace
} // namespace mod00963
