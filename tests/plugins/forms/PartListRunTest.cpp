// The table dialogs' part-list commands and the GNSS work conditions, pressed by a
// script in the host stand-in: each says what it did, or that this host does not offer
// it, in the lines parthost prints.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <string>
#include <vector>

#include "../ParthostRun.h"
#include "SeedEdit.h"

namespace {

using namespace formtest;

// Replaces the seed's script: the picks of the select list, then the dialog steps.
void SetScript(QJsonObject& seed, const char* json)
{
    seed["script"] = QJsonDocument::fromJson(json).object();
}

// Switches off every part of a program: the search offers only active parts.
void SwitchOffProgram(QJsonObject& seed, int program)
{
    QJsonArray parts = seed["parts"].toArray();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QJsonObject part = parts[i].toObject();
        if (part["program"].toInt() == program)
            part["active"] = false;
        parts[i] = part;
    }
    seed["parts"] = parts;
}

struct Command {
    const char* name;
    const char* plugin;
    const char* module;
    const char* seed;
    std::function<void(QJsonObject&)> change;
    std::vector<const char*> said;      // printed lines, in this order
    std::vector<const char*> notSaid;
};

class PartListRunTest : public plugtest::RunFolderTest<Command> {
protected:
    PartListRunTest() : RunFolderTest("part-list-run") {}
};

TEST_P(PartListRunTest, SaysWhatTheCommandDid)
{
    const Command& c = GetParam();
    const plugtest::HostRun result = RunChangedSeed(c, m_out, m_out / "run", {"--edit"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::size_t from = 0;
    for (const char* line : c.said) {
        const std::size_t at = result.output.find(line, from);
        ASSERT_NE(at, std::string::npos) << line << "\n" << result.output;
        from = at + 1;
    }
    for (const char* line : c.notSaid)
        EXPECT_EQ(result.output.find(line), std::string::npos) << line << "\n" << result.output;
}

// Levelling tab 7 is the check-route list (program 935: parts 300, 301, 302).
INSTANTIATE_TEST_SUITE_P(Commands, PartListRunTest, ::testing::Values(
    Command{"area_query_says_this_host_has_none", "levelling", "Mod00963.so", "grade1.json",
            [](QJsonObject& s) {
                SetScript(s, R"({"dialog": {"steps": [{"tab": 7}, {"button": 33769}, {"button": 2}]}})");
            },
            {"MSG[領域指定] このホストには作業領域を指定する図面がないため、領域指定は使えません。"}, {}},
    Command{"extract_finding_nothing_says_so", "levelling", "Mod00963.so", "grade1.json",
            [](QJsonObject& s) {
                SwitchOffProgram(s, 935);
                SetScript(s, R"({"dialog": {"steps": [{"tab": 7}, {"button": 33770}, {"button": 33771},
                                                      {"button": 2}]}})");
            },
            {"MSG[パート検索] この一覧に指定できるパートは見つかりませんでした。"}, {"PICK"}},
    Command{"select_list_finding_nothing_says_so_and_shows_no_list", "levelling", "Mod00963.so", "grade1.json",
            [](QJsonObject& s) {
                SwitchOffProgram(s, 935);
                SetScript(s, R"({"pick": [[300]], "dialog": {"steps": [{"tab": 7}, {"button": 33772},
                                                                       {"button": 2}]}})");
            },
            {"MSG[パート検索] この一覧に指定できるパートは見つかりませんでした。"}, {"PICK"}},
    Command{"select_list_offers_the_parts_and_takes_the_picked", "levelling", "Mod00963.so", "grade1.json",
            [](QJsonObject& s) {
                SetScript(s, R"({"pick": [[302], null], "dialog": {"steps": [{"tab": 7}, {"button": 33770},
                                {"button": 33772}, {"button": 33772}, {"button": 2}]}})");
            },
            {"PICK 302 (offered 300 301 302)", "PICK (cancelled) (offered 300 301 302)"}, {"見つかりませんでした"}},
    // Control-point tab 6 holds the routes 50/61 and 51/60: picked or searched, none of
    // them is listed twice, the run says why, and the list's edits print no Qt warning.
    Command{"ctrlpoint_pick_and_search_of_listed_routes_say_why", "ctrlpoint", "Mod00519.so", "strict-network.json",
            [](QJsonObject& s) {
                SetScript(s, R"({"pick": [[50]], "dialog": {"steps": [{"tab": 6}, {"button": 33772},
                                {"button": 33771}, {"button": 1}]}})");
            },
            {"PICK 50 (offered 50 51 60 61)", "MSG[パート検索] 一覧に加えたパートはありません。\nパート50は既に一覧にあります。\n",
             "MSG[パート検索] 一覧に加えたパートはありません。\nパート50は既に一覧にあります。\nパート51は既に一覧にあります。"
             "\nパート60は既に一覧にあります。\nパート61は既に一覧にあります。",
             "STORED 519 1"},
            {"does not belong to this view"}},
    Command{"gnss_conditions_as_labelled_values", "gnss", "Mod04827.so", "control_survey.json",
            [](QJsonObject& s) { SetScript(s, R"({"dialog": {"steps": [{"button": 33799}, {"button": 2}]}})"); },
            {"MSG[GNSS条件] 作業 1 のGNSS測量の条件", "■ 新点の標準偏差", "　水平位置：10 cm", "　標高：20 cm",
             "■ 基線ベクトルの環閉合差", "　水平：20 mm√N", "　高さ：30 mm√N", "■ 重複する基線ベクトルの較差",
             "■ 結合多角又は単路線の閉合差", "　水平：100 mm + 20 mm√N", "　高さ：150 mm + 30 mm√N"},
            {"horizontalCm", "{\"", "JGps"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
