// The plug-in driven end to end by the host stand-in, one run per fixture and call.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <unistd.h>

#include "../ParthostRun.h"
#include "platform/Cp932.h"

namespace {

// Drives the levelling plug-in through the parthost program as a child process, one run per
// fixture and option set. Each RunCase runs the same fixture four times into separate folders
// (calc with 0x03, figure with 0x04, CSV, then edit with CSV). Only fixtures whose message is the
// success text go on to a form run with 0x12, whose PDF is read back through pdftotext.
// LevellingNewPartTest builds its own seed from grade1.json and the shipped SuiHyoCmb.ini and
// checks the keys stored in both SUIHYOUKA.ini copies. LevellingRunShotTest keeps a screenshot of
// a scripted edit.
const std::filesystem::path kSource = LEVELLING_SOURCE_DIR;
const std::filesystem::path kBinary = LEVELLING_BINARY_DIR;

// One parthost run: its exit code and printed lines.
std::pair<int, std::string> RunHost(const std::string& fixture, const std::filesystem::path& out,
                                    const QStringList& options)
{
    // The source and build roots, the plug-in folder name and the library name locate the host and
    // the plug-in; only the exit code and printed output are passed on.
    const plugtest::HostRun run =
        plugtest::RunParthost(kSource, kBinary, "levelling", "Mod00963.so", fixture, out, options);
    return {run.exitCode, run.output};
}

struct RunCase {
    const char* fixture;
    const char* message;   // after "MSG[報告1 水準測量品質評価表] "
    std::vector<const char*> formTexts;   // from fields 23, 64 and 66
    friend void PrintTo(const RunCase& c, std::ostream* os) { *os << c.fixture; }
};

class LevellingRunTest : public plugtest::RunFolderTest<RunCase> {
protected:
    LevellingRunTest() : RunFolderTest("levelling-run") {}
    // The expected message decides the whole case: a failing fixture must give a nonzero exit from
    // calc and CSV and leave no SUIHYO.CSV.
    bool Ok() const { return std::string(GetParam().message) == "処理が正常に行われました。"; }
};

TEST_P(LevellingRunTest, CalculatesFiguresPrintsEditsAndWritesCsv)
{
    const auto [calcCode, calc] = RunHost(GetParam().fixture, m_out / "calc", {"--docalc", "0x03"});
    EXPECT_EQ(calcCode == 0, Ok()) << calc;
    EXPECT_NE(calc.find(std::string("MSG[報告1 水準測量品質評価表] ") + GetParam().message), std::string::npos) << calc;

    // The figure run must exit 0 for every fixture, including those whose calculation is refused.
    const auto [figureCode, figure] = RunHost(GetParam().fixture, m_out / "figure", {"--docalc", "0x04"});
    EXPECT_EQ(figureCode, 0) << figure;

    const auto [csvCode, csvRun] = RunHost(GetParam().fixture, m_out / "csv", {"--csv"});
    EXPECT_EQ(csvCode == 0, Ok()) << csvRun;
    EXPECT_EQ(std::filesystem::exists(m_out / "csv/SUIHYO.CSV"), Ok());
    if (!Ok()) {
        EXPECT_NE(csvRun.find(std::string("MSG[水準測量品質評価表] ") + GetParam().message), std::string::npos) << csvRun;
    }

    // The seed's script switches the relative result to manual input and types it: the
    // evaluation then runs to the end whatever the siblings hold.
    const auto [editCode, edit] = RunHost(GetParam().fixture, m_out / "edit", {"--edit", "--csv"});
    ASSERT_EQ(editCode, 0) << edit;
    EXPECT_TRUE(std::filesystem::exists(m_out / "edit/edit.png"));
    EXPECT_TRUE(std::filesystem::exists(m_out / "edit/data/binder/common/SUIHYOUKA.ini"));
    EXPECT_TRUE(std::filesystem::exists(m_out / "edit/data/user/SUIHYOUKA.ini"));
    std::ifstream in(m_out / "edit/SUIHYO.CSV", std::ios::binary);
    // The file is read as raw bytes so the CP932 text and the CRLF line ends reach the checks
    // unchanged.
    const std::string csv(std::istreambuf_iterator<char>(in), {});
    std::size_t lines = 0;
    // Only "\r\n" pairs are counted, and the search resumes two bytes on; a last line without CRLF
    // would not count, so 111 means 111 terminated lines.
    for (std::size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 111u);
    EXPECT_NE(csv.find("\x8e\xe8\x93\xfc\x97\xcd"), std::string::npos);   // the typed result: "手入力" in CP932
    // Refused fixtures stop here: they make no form.
    if (!Ok())
        return;

    const auto [formCode, form] = RunHost(GetParam().fixture, m_out / "form", {"--docalc", "0x12"});
    ASSERT_EQ(formCode, 0) << form;
    // If the folder holds several PDFs, the one kept depends on directory order; the assert below
    // only checks that one was found.
    std::filesystem::path pdf;
    for (const auto& entry : std::filesystem::directory_iterator(m_out / "form"))
        if (entry.path().extension() == ".pdf")
            pdf = entry.path();
    ASSERT_FALSE(pdf.empty());
    // The skip comes after every earlier check, so those checks still count when the tool is
    // absent.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QProcess text;
    // With "-" as the output name, pdftotext writes the text to standard output, which is read
    // once the process finishes or after 60 seconds.
    text.start("pdftotext", {QString::fromStdString(pdf.string()), "-"});
    text.waitForFinished(60000);
    const std::string printed = text.readAllStandardOutput().toStdString();
    for (const char* expected : GetParam().formTexts)
        EXPECT_NE(printed.find(expected), std::string::npos) << expected << "\n" << printed;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LevellingRunTest, ::testing::Values(
    RunCase{"grade1.json", "処理が正常に行われました。", {"往復観測：較差2.5mm√S以内", "既知点間閉合差", "1.23mm"}},
    RunCase{"grade2-precision4.json", "処理が正常に行われました。", {"往復観測：較差5mm√S以内", "較差3.6mm", "15.0mm"}},
    RunCase{"grade5.json", "処理が正常に行われました。", {"標準偏差40mm以内", "環閉合差"}},
    RunCase{"manual-switches.json", "処理が正常に行われました。",
            {"手入力の総位置要求", "手入力の相対要求", "手入力の相対結果"}},
    RunCase{"status1-network-other-grade.json", "等級区分が適合する水準網が指示されていません。", {}},
    RunCase{"status2-no-note.json",
            "指示された水準測量観測手簿について、等級区分が適合し、かつ計算できるものがありません。", {}},
    RunCase{"status4-route-network-missing.json",
            "指示された水準点検路線について、等級区分が適合し、かつ計算済みのものがありません。", {}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so
        // "status1-network-other-grade.json" becomes "status1_network_other_grade".
        std::string name = info.param.fixture;
        name = name.substr(0, name.find('.'));
        for (char& c : name)
            if (c == '-')
                c = '_';
        return name;
    });

// The lines of a CP932 text file, without their line ends.
std::vector<std::string> Cp932Lines(const std::filesystem::path& file)
{
    const std::optional<std::string> text =
        tessara::FromCp932(tessara::Cp932Bytes::FromBytes(plugtest::ReadFileBytes(file)));
    std::vector<std::string> lines;
    // A file that does not decode as CP932 gives no lines, and the callers' counts then fail.
    if (!text)
        return lines;
    std::size_t start = 0;
    // The text is split on '\n' and a trailing '\r' is dropped. The loop ends once start reaches
    // the end, so "a\r\nb\n" gives {"a", "b"} with no empty last line. An empty line in the middle
    // is kept as "".
    for (std::size_t nl = text->find('\n'); start < text->size(); nl = text->find('\n', start)) {
        const std::size_t end = nl == std::string::npos ? text->size() : nl;
        std::string line = text->substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// A new table made where the shipped drop-down lists are installed, and stored with OK:
// every default its settings files keep is filled, but for the texts a new part leaves
// to the surveyor (product, licence, author, area, inspector).
TEST(LevellingNewPartTest, TakesEveryListDefaultFromTheShippedLists)
{
    QFile base(QString::fromStdString((kSource / "examples/levelling/grade1.json").string()));
    ASSERT_TRUE(base.open(QIODevice::ReadOnly));
    QJsonObject seed = QJsonDocument::fromJson(base.readAll()).object();
    QJsonArray shipped;
    for (const std::string& line : Cp932Lines(kSource / "plugins/levelling/data/SuiHyoCmb.ini"))
        shipped.append(QString::fromStdString(line));
    // At least two lines must reach the seed, so an empty or one-line list cannot pass unnoticed.
    ASSERT_GT(shipped.size(), 1);
    QJsonArray files;
    files.append(QJsonObject{{"folder", "settings"}, {"name", "SuiHyoCmb.ini"}, {"lines", shipped}});
    seed["files"] = files;
    // Part 0 of program 963 makes the host open a new table; the script's one dialog step presses
    // button 1.
    seed["edit"] = QJsonObject{{"program", 963}, {"part", 0}};
    seed["script"] = QJsonObject{{"dialog", QJsonObject{{"steps", QJsonArray{QJsonObject{{"button", 1}}}}}}};

    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("levelling-new-part-" + std::to_string(::getpid()));
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    const std::filesystem::path seedFile = out / "new-part.json";
    {
        std::ofstream write(seedFile, std::ios::binary);
        write << QJsonDocument(seed).toJson().toStdString();
    }
    QProcess process;
    process.start(QString::fromStdString((kBinary / "bin/parthost").string()),
                  {"--seed", QString::fromStdString(seedFile.string()), "--plugin",
                   QString::fromStdString((kBinary / "plugins/Mod00963.so").string()), "--out",
                   QString::fromStdString((out / "run").string()), "--edit"});
    // A run that has not finished within two minutes fails here.
    ASSERT_TRUE(process.waitForFinished(120000));
    const std::string output = process.readAllStandardOutput().toStdString();
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << output;
    ASSERT_EQ(process.exitCode(), 0) << output;

    const std::set<std::string> leftToTheSurveyor = {"総製品名", "総ライセンス", "総作成者", "総領域", "総検査者"};
    for (const char* folder : {"run/data/binder/common", "run/data/user"}) {
        const std::vector<std::string> lines = Cp932Lines(out / folder / "SUIHYOUKA.ini");
        std::size_t keys = 0;
        for (const std::string& line : lines) {
            const std::size_t eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            ++keys;
            const std::string key = line.substr(0, eq);
            // A value may be empty exactly when its key is left to the surveyor: "総作成者=" passes,
            // "総作成者=x" fails, and any other key with an empty value fails.
            EXPECT_EQ(line.size() == eq + 1, leftToTheSurveyor.count(key) == 1) << folder << ": " << line;
        }
        // Every line holding '=' counts as a key, so each file must hold exactly 64.
        EXPECT_EQ(keys, 64u) << folder;
    }
    // A failed ASSERT returns before this line, so a failing run leaves its folder in place.
    std::filesystem::remove_all(out);
}

TEST(LevellingRunShotTest, PositionTabScreenshot)
{
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("levelling-run-shot-" + std::to_string(::getpid()));
    std::filesystem::remove_all(out);
    const auto [code, output] = RunHost(
        "grade1.json", out,
        {"--edit", "--script", QString::fromStdString((kSource / "examples/levelling/position-tab.json").string())});
    ASSERT_EQ(code, 0) << output;
    ASSERT_TRUE(std::filesystem::exists(out / "edit-steps.png")) << output;
    // The picture is kept in the build folder, replacing the one from the last run.
    std::filesystem::copy_file(out / "edit-steps.png", kBinary / "levelling-position-tab.png",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(out);
}

} // namespace
