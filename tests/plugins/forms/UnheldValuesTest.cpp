// Seeds of the three quality tables whose sibling results hold a value no table can
// print (1e300, a closure of thousands of kilometres), run through parthost: the
// calculation refuses it before anything reports success, naming the table's row and
// column and the value, and leaves no form and no CSV. A value the user's own text
// replaces is not refused, and the largest values the tables hold still give a form
// and a CSV whose every line fits.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../ParthostRun.h"
#include "SeedEdit.h"

namespace {

using namespace formtest;

const QStringList kAllOutputs{"--docalc", "0x03", "--form", "--csv"};

// Sets field of the named condition's value: value[list][index][field].
void SetConditionField(QJsonObject& seed, const char* name, const char* list, int index, const char* field,
                       double value)
{
    QJsonArray conditions = seed["conditions"].toArray();
    for (qsizetype i = 0; i < conditions.size(); ++i) {
        QJsonObject condition = conditions[i].toObject();
        if (condition["name"].toString() != name)
            continue;
        QJsonObject body = condition["value"].toObject();
        QJsonArray entries = body[list].toArray();
        QJsonObject entry = entries[index].toObject();
        entry[field] = value;
        entries[index] = entry;
        body[list] = entries;
        condition["value"] = body;
        conditions[i] = condition;
    }
    seed["conditions"] = conditions;
}

std::vector<std::filesystem::path> WrittenOutputs(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> found;
    if (!std::filesystem::exists(folder))
        return found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".pdf" || ext == ".CSV" || ext == ".csv")
            found.push_back(entry.path());
    }
    return found;
}

struct Unheld {
    const char* name;
    const char* plugin;
    const char* module;
    const char* seed;
    std::function<void(QJsonObject&)> change;
    const char* named;   // the table's row and column, the quantity and the value
};

class UnheldValuesTest : public plugtest::RunFolderTest<Unheld> {
protected:
    UnheldValuesTest() : RunFolderTest("unheld-values") {}
};

TEST_P(UnheldValuesTest, RefusedBeforeAnySuccessWithItsPlaceAndValue)
{
    const Unheld& c = GetParam();
    const std::filesystem::path run = m_out / "run";
    const plugtest::HostRun result = RunChangedSeed(c, m_out, run, kAllOutputs);
    ASSERT_EQ(result.exitCode, 1) << result.output;
    EXPECT_EQ(result.output.find("正常に行われました"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("出力が終了しました"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("ライトエラー"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("FORM-REFUSED"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("DOCALC 0x3 = 0x4"), std::string::npos) << result.output;
    // The calculation, the form and the CSV command each say why.
    std::size_t said = 0;
    for (std::size_t at = result.output.find(c.named); at != std::string::npos; at = result.output.find(c.named, at + 1))
        ++said;
    EXPECT_EQ(said, 3u) << result.output;
    EXPECT_TRUE(WrittenOutputs(run).empty()) << ::testing::PrintToString(WrittenOutputs(run));
}

INSTANTIATE_TEST_SUITE_P(Seeds, UnheldValuesTest, ::testing::Values(
    Unheld{"first_ring_answer_1e300", "gnss", "Mod04827.so", "control_survey.json",
           [](QJsonObject& s) { SetAnswer(s, 10, "ans", 1e300); },
           "相対位置正確度 結果：基線ベクトルの環閉合差 ΔN 1e+300 m"},
    Unheld{"duplicate_height_25000_km", "gnss", "Mod04827.so", "control_survey.json",
           [](QJsonObject& s) { SetAnswer(s, 12, "ans", -2.5e7, 2); },
           "相対位置正確度 結果：重複する基線ベクトルの較差 ΔU 2.5e+07 m"},
    Unheld{"new_point_deviation_1e300", "gnss", "Mod04827.so", "control_survey.json",
           [](QJsonObject& s) { SetConditionField(s, "GnssNetwork0", "points", 2, "sN", 1e300); },
           "絶対位置正確度 結果：新点水平位置の標準偏差 1e+300 m"},
    Unheld{"levelling_slope_distance_1e300", "gnss", "Mod04827.so", "levelling_survey.json",
           [](QJsonObject& s) { SetConditionField(s, "GnssNetwork0", "baselines", 0, "distance", 1e300); },
           "相対位置正確度 結果：三次元網平均計算における斜距離の残差 -1e+300 m"},
    // Control-point answers: TENKEN [point, horizontal sd m, height sd m]; SEIDO_NET
    // [direction residual s, coordinate residual cm, height residual cm, their three
    // limits]; SEIDO_ROUTE [kind, horizontal closure m, height closure m, forward-back m].
    Unheld{"control_point_deviation_1e300", "ctrlpoint", "Mod00519.so", "strict-network.json",
           [](QJsonObject& s) { SetAnswer(s, 10, "TENKEN", 1e300, 1); },
           "絶対位置正確度 結果：水平位置の標準偏差 1e+300 m"},
    Unheld{"control_point_height_closure_25000_km", "ctrlpoint", "Mod00519.so", "strict-network.json",
           [](QJsonObject& s) { SetAnswer(s, 61, "SEIDO_ROUTE", 2.5e7, 2); },
           "相対位置正確度 結果：単位多角形の閉合差 標高 2.5e+10 mm"},
    Unheld{"control_point_coordinate_residual_2000_km", "ctrlpoint", "Mod00519.so", "arbitrary-network.json",
           [](QJsonObject& s) { SetAnswer(s, 22, "SEIDO_NET", -2e8, 1); },
           "絶対位置正確度 結果：座標の残差 -2e+08 cm"},
    Unheld{"control_point_direction_limit_1e300", "ctrlpoint", "Mod00519.so", "single-route.json",
           [](QJsonObject& s) { SetAnswer(s, 25, "SEIDO_NET", 1e300, 3); },
           "総括（絶対位置正確度）：簡易網平均計算の方向角の残差の制限 1e+300 秒"},
    // Levelling answers in millimetres: SISDO_ROUTE [closure], SISDO_NET [standard
    // deviation], SUISYUBO [grade, round-trip difference].
    Unheld{"levelling_loop_closure_1e300", "levelling", "Mod00963.so", "grade1.json",
           [](QJsonObject& s) { SetAnswer(s, 300, "SISDO_ROUTE", 1e300); },
           "相対位置正確度 結果：環閉合差 1e+300 mm"},
    Unheld{"levelling_round_trip_5000_km", "levelling", "Mod00963.so", "grade2-precision4.json",
           [](QJsonObject& s) { SetAnswer(s, 201, "SUISYUBO", -5e9, 1); },
           "相対位置正確度 結果：往復観測の較差 -5e+09 mm"},
    Unheld{"levelling_standard_deviation_1e300", "levelling", "Mod00963.so", "grade1.json",
           [](QJsonObject& s) { SetAnswer(s, 100, "SISDO_NET", 1e300); },
           "相対位置正確度 結果：平均計算結果の標準偏差 1e+300 mm"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Held {
    const char* name;
    const char* plugin;
    const char* module;
    const char* seed;
    const char* csv;
    std::function<void(QJsonObject&)> change;
};

class HeldValuesTest : public plugtest::RunFolderTest<Held> {
protected:
    HeldValuesTest() : RunFolderTest("held-values") {}
};

TEST_P(HeldValuesTest, CalculatedAndWrittenWithEveryCsvLineInItsBuffer)
{
    const Held& c = GetParam();
    const std::filesystem::path run = m_out / "run";
    const plugtest::HostRun result = RunChangedSeed(c, m_out, run, kAllOutputs);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("DOCALC 0x3 = 0x0"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("出力が終了しました"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("FORM-REFUSED"), std::string::npos) << result.output;
    std::ifstream csv(run / c.csv, std::ios::binary);
    ASSERT_TRUE(csv.good());
    int lines = 0;
    for (std::string line; std::getline(csv, line); ++lines)
        EXPECT_LT(line.size() + 1, 512u) << line;   // with its line feed, in the 512-byte buffer
    EXPECT_EQ(lines, 6 + 15 * 7);
}

// The GNSS control survey's F03: switch 5 (relative result typed by hand) is field 10,
// its text field 11. The control-point F03: switch C (absolute result) is field 5, its
// text field 6. The levelling seed manual-switches.json types every positional text.
INSTANTIATE_TEST_SUITE_P(Seeds, HeldValuesTest, ::testing::Values(
    Held{"relative_result_typed_by_hand", "gnss", "Mod04827.so", "control_survey.json", "GPSHYO.CSV",
         [](QJsonObject& s) {
             SetAnswer(s, 10, "ans", 1e300);
             SetRecordField(s, 0, "F03", 10, 1);
             SetRecordField(s, 0, "F03", 11, "手入力の結果");
         }},
    Held{"every_closure_just_under_1000_km", "gnss", "Mod04827.so", "control_survey.json", "GPSHYO.CSV",
         [](QJsonObject& s) {
             for (const int part : {10, 11, 12, 13})
                 for (const int field : {0, 1, 2})
                     SetAnswer(s, part, "ans", -999999.9999, field);
         }},
    Held{"control_point_result_typed_by_hand", "ctrlpoint", "Mod00519.so", "strict-network.json", "KJNHYO.CSV",
         [](QJsonObject& s) {
             SetAnswer(s, 10, "TENKEN", 1e300, 1);
             SetRecordField(s, 0, "F03", 5, 1);
             SetRecordField(s, 0, "F03", 6, "手入力の結果");
         }},
    Held{"control_point_every_value_just_under_1000_km", "ctrlpoint", "Mod00519.so", "strict-network.json",
         "KJNHYO.CSV",
         [](QJsonObject& s) {
             for (const int part : {10, 11})
                 SetAnswers(s, part, "TENKEN", 999999.9999, 1);
             for (const int part : {50, 51, 60, 61})
                 SetAnswers(s, part, "SEIDO_ROUTE", -999999.9999, 1);
         }},
    Held{"control_point_adjustment_just_under_its_limits", "ctrlpoint", "Mod00519.so", "single-route.json",
         "KJNHYO.CSV",
         [](QJsonObject& s) {
             SetAnswers(s, 25, "SEIDO_NET", -99999999.9);
             SetAnswer(s, 25, "SEIDO_NET", 1295999.9, 0);
             SetAnswer(s, 25, "SEIDO_NET", 1295999.9, 3);
         }},
    Held{"levelling_result_typed_by_hand", "levelling", "Mod00963.so", "manual-switches.json", "SUIHYO.CSV",
         [](QJsonObject& s) {
             SetAnswer(s, 300, "SISDO_ROUTE", 1e300);
             SetAnswer(s, 100, "SISDO_NET", 1e300);
         }},
    Held{"levelling_every_value_just_under_1000_km", "levelling", "Mod00963.so", "grade1.json", "SUIHYO.CSV",
         [](QJsonObject& s) {
             SetAnswers(s, 100, "SISDO_NET", 999999999.99);
             for (const int part : {200, 201})
                 SetAnswers(s, part, "SUISYUBO", -999999999.9, 1);
             for (const int part : {300, 301, 302})
                 SetAnswers(s, part, "SISDO_ROUTE", 999999999.9);
         }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
