// Seeds with values no evaluation can use, run through parthost: a value of the wrong
// kind is refused by the seed reader with its record and field named; a number the
// form or the CSV cannot hold ends the command with its failure message. In every case
// no form and no CSV file is left behind.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <functional>

#include "../ParthostRun.h"
#include "SeedEdit.h"

namespace {

using namespace formtest;

// One seed edit, the output option it is run with, and a line the run must print; change edits the
// loaded seed before parthost runs.
struct Case {
    const char* name;
    const char* plugin;
    const char* module;
    const char* seed;
    std::function<void(QJsonObject&)> change;
    const char* option;    // --form or --csv
    const char* expected;  // a line the run prints
};

// The files a run leaves: forms, CSVs and the binder's copies, wherever under the run's folder.
std::vector<std::string> OutputFiles(const std::filesystem::path& folder)
{
    // The extension test is case-sensitive, hence both spellings of the CSV extension;
    // recursive_directory_iterator throws on a missing folder, which is why the test checks that
    // the run folder exists first.
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".pdf" || ext == ".CSV" || ext == ".csv")
            found.push_back(entry.path().string());
    }
    return found;
}

class RefusedValuesTest : public plugtest::RunFolderTest<Case> {
protected:
    RefusedValuesTest() : RunFolderTest("refused-values") {}
};

TEST_P(RefusedValuesTest, EndsWithItsMessageAndLeavesNoOutputFile)
{
    const Case& c = GetParam();
    const std::filesystem::path run = m_out / "run";
    // Only the case's own option is passed, so each seed edit is checked once for each output kind
    // it is listed with.
    const plugtest::HostRun result = RunChangedSeed(c, m_out, run, {c.option});
    EXPECT_NE(result.exitCode, 0) << result.output;
    EXPECT_NE(result.exitCode, -1) << result.output;
    // The failure is the last word the person gets.
    const auto said = result.output.find(c.expected);
    // The expected text must start at or after the last MSG[ marker, so no later message may
    // follow the failure; output with no MSG[ at all, such as the seed reader's ERROR lines,
    // passes through the npos test.
    const auto lastMessage = result.output.rfind("MSG[");
    EXPECT_NE(said, std::string::npos) << result.output;
    EXPECT_TRUE(lastMessage == std::string::npos || said >= lastMessage) << result.output;
    // The completion message must not appear anywhere, since a refused run must not report its
    // output as finished.
    EXPECT_EQ(result.output.find("出力が終了しました"), std::string::npos) << result.output;
    // A run refused before its folder is made leaves nothing to scan.
    if (std::filesystem::exists(run)) {
        EXPECT_TRUE(OutputFiles(run).empty()) << ::testing::PrintToString(OutputFiles(run));
    }
}

// Shared by the form and CSV runs of the manual-switches seed, which must refuse grade 9 with the
// same list of levelling grades.
constexpr const char* kLevellingGrade9 = "等級区分「9」では計算できません。\n指定できる等級区分: "
                                        "1 1級水準測量、2 2級水準測量、3 3級水準測量、4 4級水準測量、5 簡易水準測量";

// Values of the wrong kind name the record and field; 70000 lies past the short range quoted in
// the message; 300 copies of a two-byte CP932 character make 600 bytes, over the 254 limit, and
// the message shows only a cut preview ending in an ellipsis. The 1e300 cases come in form and CSV
// pairs, each expecting the same result line.
const Case kCases[] = {
    {"closure_as_text", "levelling", "Mod00963.so", "grade1.json",
     [](QJsonObject& s) { SetAnswer(s, 300, "SISDO_ROUTE", "3.0"); }, "--form",
     "ERROR answers[3] (part 300): table SISDO_ROUTE row 0 field 0: \"3.0\" where a number is due"},
    {"grade_as_text", "levelling", "Mod00963.so", "grade1.json",
     [](QJsonObject& s) { SetRecordField(s, 0, "F1", 8, "1"); }, "--csv",
     "ERROR parts[0] (program 963, address 1): record F1 field 8: \"1\" where a whole number"},
    {"grade_past_a_short", "levelling", "Mod00963.so", "grade1.json",
     [](QJsonObject& s) { SetRecordField(s, 0, "F1", 8, 70000); }, "--form",
     "record F1 field 8: 70000 where a whole number from -32768 to 32767 is due"},
    {"scope_over_254_bytes", "levelling", "Mod00963.so", "grade1.json",
     [](QJsonObject& s) { SetRecordField(s, 0, "F1", 7, QString(300, QChar(0x9577))); }, "--csv",
     "ERROR parts[0] (program 963, address 1): record F1 field 7: a text over 254 CP932 bytes (600): "
     "\"長長長長長長長長長長長長長長長長長長長長…\"\n"},
    {"product_name_as_number", "ctrlpoint", "Mod00519.so", "strict-network.json",
     [](QJsonObject& s) { SetRecordField(s, 0, "F1", 0, 12); }, "--form",
     "record F1 field 0: 12 where a text is due"},
    {"closure_1e300_form", "levelling", "Mod00963.so", "grade1.json",
     [](QJsonObject& s) { SetAnswer(s, 300, "SISDO_ROUTE", 1e300); }, "--form",
     "相対位置正確度 結果：環閉合差 1e+300 mm"},
    {"closure_1e300_csv", "levelling", "Mod00963.so", "grade1.json",
     [](QJsonObject& s) { SetAnswer(s, 300, "SISDO_ROUTE", 1e300); }, "--csv",
     "相対位置正確度 結果：環閉合差 1e+300 mm"},
    {"deviation_1e300_ctrlpoint_form", "ctrlpoint", "Mod00519.so", "strict-network.json",
     [](QJsonObject& s) { SetAnswer(s, 10, "TENKEN", 1e300, 1); }, "--form",
     "絶対位置正確度 結果：水平位置の標準偏差 1e+300 m"},
    {"deviation_1e300_ctrlpoint_csv", "ctrlpoint", "Mod00519.so", "strict-network.json",
     [](QJsonObject& s) { SetAnswer(s, 10, "TENKEN", 1e300, 1); }, "--csv",
     "絶対位置正確度 結果：水平位置の標準偏差 1e+300 m"},
    {"vector_1e300_gnss_form", "gnss", "Mod04827.so", "control_survey.json",
     [](QJsonObject& s) { SetAnswer(s, 10, "ans", 1e300); }, "--form",
     "相対位置正確度 結果：基線ベクトルの環閉合差 ΔN 1e+300 m"},
    {"vector_1e300_gnss_csv", "gnss", "Mod04827.so", "control_survey.json",
     [](QJsonObject& s) { SetAnswer(s, 10, "ans", 1e300); }, "--csv",
     "相対位置正確度 結果：基線ベクトルの環閉合差 ΔN 1e+300 m"},
    {"grade_9_ctrlpoint_manual_texts", "ctrlpoint", "Mod00519.so", "strict-network.json",
     [](QJsonObject& s) {
         // Field 8 of F1 is set to 9, a grade missing from the list of control-point grades the
         // message offers.
         SetRecordField(s, 0, "F1", 8, 9);
         // Setting these F03 fields to 1 as well shows that the grade 9 refusal still ends the CSV
         // run.
         for (const int manualSwitch : {0, 5, 7, 10})   // every positional text typed by hand
             SetRecordField(s, 0, "F03", manualSwitch, 1);
     },
     "--csv", "等級区分「9」では計算できません。\n指定できる等級区分: 1 1級基準点、2 2級基準点、3 3級基準点、4 4級基準点"},
    {"grade_9_form", "levelling", "Mod00963.so", "manual-switches.json",
     [](QJsonObject& s) { SetRecordField(s, 0, "F1", 8, 9); }, "--form", kLevellingGrade9},
    {"grade_9_csv", "levelling", "Mod00963.so", "manual-switches.json",
     [](QJsonObject& s) { SetRecordField(s, 0, "F1", 8, 9); }, "--csv", kLevellingGrade9},
};

// ValuesIn walks kCases, and each case name becomes the test suffix, so names must stay unique.
INSTANTIATE_TEST_SUITE_P(Seeds, RefusedValuesTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
