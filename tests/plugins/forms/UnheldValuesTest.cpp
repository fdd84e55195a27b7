// GNSS seeds whose sibling results hold a value no quality table can print (1e300, a
// closure of thousands of kilometres), run through parthost: the calculation refuses
// it before anything reports success, naming the table's row and column and the value,
// and leaves no form and no CSV. A value the user's own text replaces is not refused,
// and the largest value the table holds still gives a CSV whose every line fits.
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
    QJsonObject seed = ReadSeed("gnss", c.seed);
    c.change(seed);
    const std::filesystem::path run = m_out / "run";
    const plugtest::HostRun result =
        plugtest::RunParthost(kSource, kBinary, "gnss", "Mod04827.so", WriteSeed(seed, m_out).string(), run, kAllOutputs);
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
    Unheld{"first_ring_answer_1e300", "control_survey.json",
           [](QJsonObject& s) { SetAnswer(s, 10, "ans", 1e300); },
           "相対位置正確度 結果：基線ベクトルの環閉合差 ΔN 1e+300 m"},
    Unheld{"duplicate_height_25000_km", "control_survey.json",
           [](QJsonObject& s) { SetAnswer(s, 12, "ans", -2.5e7, 2); },
           "相対位置正確度 結果：重複する基線ベクトルの較差 ΔU 2.5e+07 m"},
    Unheld{"new_point_deviation_1e300", "control_survey.json",
           [](QJsonObject& s) { SetConditionField(s, "GnssNetwork0", "points", 2, "sN", 1e300); },
           "絶対位置正確度 結果：新点水平位置の標準偏差 1e+300 m"},
    Unheld{"levelling_slope_distance_1e300", "levelling_survey.json",
           [](QJsonObject& s) { SetConditionField(s, "GnssNetwork0", "baselines", 0, "distance", 1e300); },
           "相対位置正確度 結果：三次元網平均計算における斜距離の残差 -1e+300 m"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Held {
    const char* name;
    std::function<void(QJsonObject&)> change;
};

class HeldValuesTest : public plugtest::RunFolderTest<Held> {
protected:
    HeldValuesTest() : RunFolderTest("held-values") {}
};

// The control survey's F03: switch 5 (relative result typed by hand) is field 10, its
// text field 11.
TEST_P(HeldValuesTest, CalculatedAndWrittenWithEveryCsvLineInItsBuffer)
{
    QJsonObject seed = ReadSeed("gnss", "control_survey.json");
    GetParam().change(seed);
    const std::filesystem::path run = m_out / "run";
    const plugtest::HostRun result = plugtest::RunParthost(kSource, kBinary, "gnss", "Mod04827.so",
                                                           WriteSeed(seed, m_out).string(), run, kAllOutputs);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("DOCALC 0x3 = 0x0"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("出力が終了しました"), std::string::npos) << result.output;
    std::ifstream csv(run / "GPSHYO.CSV", std::ios::binary);
    ASSERT_TRUE(csv.good());
    int lines = 0;
    for (std::string line; std::getline(csv, line); ++lines)
        EXPECT_LT(line.size() + 1, 512u) << line;   // with its line feed, in the 512-byte buffer
    EXPECT_EQ(lines, 6 + 15 * 7);
}

INSTANTIATE_TEST_SUITE_P(Seeds, HeldValuesTest, ::testing::Values(
    Held{"relative_result_typed_by_hand",
         [](QJsonObject& s) {
             SetAnswer(s, 10, "ans", 1e300);
             SetRecordField(s, 0, "F03", 10, 1);
             SetRecordField(s, 0, "F03", 11, "手入力の結果");
         }},
    Held{"every_closure_just_under_1000_km",
         [](QJsonObject& s) {
             for (const int part : {10, 11, 12, 13})
                 for (const int field : {0, 1, 2})
                     SetAnswer(s, part, "ans", -999999.9999, field);
         }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
