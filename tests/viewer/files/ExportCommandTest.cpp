// The export command (32837) through the view's command router: the save dialog
// answered by a script that types a name, every format written and read back,
// the question before a file is replaced and a save that fails.
#include "viewer/render/CModelViewerView.h"

#include "outside/CModelDataMng.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/MemoryProfile.h"
#include "platform/MessageBox.h"
#include "platform/ScriptedMessageBoxes.h"
#include "viewer/dialogs/XLandXmlAttrSetDlg.h"
#include "viewer/dialogs/CInOutXYZVurDlg.h"
#include "viewer/dialogs/DialogHooks.h"
#include "viewer/dialogs/DialogRunner.h"
#include "viewer/dialogs/ExportFileDlg.h"
#include "viewer/dialogs/FileSimpleDlg.h"
#include "viewer/dialogs/MakeTinDlg.h"
#include "viewer/files/ExportFileName.h"
#include "viewer/files/LasExport.h"
#include "viewer/files/PointTextExport.h"
#include "viewer/files/ViewFilesState.h"

#include "../../tools/LazDecoder.h"
#include "../render/ViewTestApp.h"
#include "ExportTestSupport.h"
#include "FakeFrame.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <tuple>
#include <utility>
#include <csignal>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace exporttest;

namespace {

constexpr unsigned kExport = 32837;
constexpr unsigned kOpen = 57601;
constexpr int kSide = 5;                          // the grid of points
constexpr int kPoints = kSide * kSide;            // 25
constexpr int kTriangles = 2 * (kSide - 1) * (kSide - 1);  // 32
constexpr int kCadVertices = 5;                           // a square and its middle
constexpr int kCadTriangles = 4;
constexpr const char* kSaveFailed = "ファイルの保存に失敗しました。";

// The one box for a file the user protected.
std::string Refusal(const std::string& path)
{
    return std::string(kSaveFailed) + "\n" + path + "\nファイルは書き込みが禁止されているため、上書きできません。";
}

struct stat StatOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

class ExportCommandTest : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        EnsureViewTestApp();
        m_boxes = std::make_shared<tessara::ScriptedMessageBoxes>();
        m_previousBoxes = tessara::SetMessageBoxService(m_boxes);
        tessara::SetAppProfile(std::make_shared<tessara::MemoryProfile>());
        m_oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        // The LAS converter and the LAZ compressor of this build.
        ::setenv("PATH", (std::string(TESSARA_BINARY_DIR_PATH) + "/bin:" + m_oldPath).c_str(), 1);
        // The working folder does not exist yet: the command makes it.
        m_work = PathOf("work") + "/";
        StartView();
        m_view->Settings().lasSplitMode = 0;
        InstallDialogHooks([this] { return static_cast<COpenGLBaseView*>(m_view.get()); });
        (*m_script)->AcceptAs<CInOutXYZVurDlg>();
        (*m_script)->AcceptAs<XLandXmlAttrSetDlg>();
    }
    // A view started with the settings of the process's profile, showing the scene.
    void StartView()
    {
        m_view = std::make_unique<CModelViewerView>();
        m_view->Create();
        m_view->FilesState().scene.frame.surveyTransform = MTRX();
        m_view->SetWorkFolder(m_work);
        m_view->resize(200, 150);
        m_view->show();
        ASSERT_TRUE(ProcessEventsUntil([&] { return m_view->SceneFrameCount() > 0; }));
        BuildScene();
    }
    void TearDown() override
    {
        RemoveDialogHooks();
        m_view.reset();
        ::setenv("PATH", m_oldPath.c_str(), 1);
        tessara::SetMessageBoxService(m_previousBoxes);
        ScratchFolderTest::TearDown();
    }
    // A shown 5 x 5 grid of points with its TIN.
    void BuildScene()
    {
        std::lock_guard lock(m_view->ViewMutex());
        CModelDataMng& store = m_view->ModelStore();
        auto g = std::make_unique<CPCloudMng>();
        for (int i = 0; i < kSide; ++i)
            for (int j = 0; j < kSide; ++j)
                g->AddCloudPoint(float(i), float(j), 10.0f + 0.5f * float(i), 0x102030, 1.0);
        g->m_nDataFlag = 1;
        g->CreateGrid();
        g->GenerateMesh(&store, nullptr, 1);
        store.AddGroup(std::move(g));
        // Beside it a CAD TIN from a square polyline with elevations and a spot height.
        CElmData square;
        square.m_nKind = 13;
        square.m_ptLists.push_back({PT(10, 0, 1), PT(14, 0, 2), PT(14, 4, 3), PT(10, 4, 4), PT(10, 0, 1)});
        CElmData spot;
        spot.m_nKind = 11;
        spot.m_ptLists.push_back({PT(12, 2, 5)});
        for (CElmData* e : {&square, &spot}) {
            e->RebuildSegments();
            store.m_elmList.push_back(*e);
        }
        store.RebuildCadLayers();
        store.GenerateCadTin(nullptr);
        m_view->InvalidateAllBuffers();
    }
    void Run(unsigned id)
    {
        const auto* handler = m_view->Commands().FindCommand(id);
        ASSERT_NE(handler, nullptr) << id;
        (*handler)();
    }
    // The save dialog answers with the name typed and the filter picked.
    void Type(const std::string& name, int filter = 0)
    {
        (*m_script)->Answer<ExportFileDlg>([name, filter](ExportFileDlg::Values& v) {
            v.fileName = name;
            v.filterIndex = filter;
            return tessara::IDOK;
        });
    }
    // The save dialog answers with the name once; when it comes back, it is cancelled.
    void TypeOnce(const std::string& name, int filter = 0)
    {
        auto runs = std::make_shared<int>(0);
        (*m_script)->Answer<ExportFileDlg>([name, filter, runs](ExportFileDlg::Values& v) {
            v.fileName = name;
            v.filterIndex = filter;
            return ++*runs == 1 ? tessara::IDOK : tessara::IDCANCEL;
        });
    }
    // The names the save dialog was opened with, in order.
    std::vector<std::string> DialogNames() const
    {
        std::vector<std::string> names;
        for (const auto& call : (*m_script)->Calls())
            if (const auto* values = std::any_cast<ExportFileDlg::Values>(&call.valuesIn))
                names.push_back(values->fileName);
        return names;
    }
    // 25,000 more shown points: with a limit of one unit (10,000 points) the split
    // save writes three files.
    void UseThreeFileSplit()
    {
        {
            std::lock_guard lock(m_view->ViewMutex());
            m_view->ModelStore().AddGroup(MakeLineGroup(25000));
        }
        m_view->Settings().lasSplitMode = 2;
        m_view->Settings().lasCountLimit = 1;
    }
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& b : m_boxes->ShownBoxes()) texts.push_back(b.text);
        return texts;
    }

    std::shared_ptr<tessara::ScriptedMessageBoxes> m_boxes;
    std::shared_ptr<tessara::MessageBoxService> m_previousBoxes;
    std::unique_ptr<tessara::ScopedDialogScript> m_script = std::make_unique<tessara::ScopedDialogScript>();
    std::unique_ptr<CModelViewerView> m_view;
    std::string m_oldPath;
    std::string m_work;
};

std::uint32_t Le32(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// The point count a LAS file's header gives, checked against its records.
std::uint32_t LasPoints(const std::string& path)
{
    const std::string bytes = ReadAll(path);
    if (bytes.size() < 227 || bytes.compare(0, 4, "LASF") != 0) return 0;
    const std::uint32_t offset = Le32(bytes, 96);
    const std::uint16_t length = std::uint16_t(std::uint8_t(bytes[105]) | (std::uint8_t(bytes[106]) << 8));
    const std::uint32_t count = Le32(bytes, 107);
    EXPECT_EQ((bytes.size() - offset) / length, count);
    return count;
}

std::size_t CountPrefixed(const std::string& text, const std::string& prefix)
{
    std::size_t n = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (text.compare(at, prefix.size(), prefix) == 0) ++n;
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return n;
}

struct FormatCase {
    const char* name;
    const char* typed;  // in the name field
    int filter;         // the filter picked
    const char* file;   // what is written in the working folder
};

class ExportFormatTest : public ExportCommandTest, public ::testing::WithParamInterface<FormatCase> {};

} // namespace

TEST_F(ExportCommandTest, TheDialogOffersEveryFormatTheSaveWrites)
{
    ASSERT_FALSE(tessara::FolderExists(m_work));
    ExportFileDlg::Values asked;
    (*m_script)->Answer<ExportFileDlg>([&](ExportFileDlg::Values& v) {
        asked = v;
        return tessara::IDCANCEL;
    });
    Run(kExport);
    EXPECT_TRUE(tessara::FolderExists(m_work)) << "the working folder is made";
    EXPECT_EQ(asked.folder, m_work);
    EXPECT_EQ(asked.filterIndex, 0) << "LAS first";
    EXPECT_EQ(asked.filters,
              (std::vector<std::string>{"LAS ファイル (*.las)", "LAZ ファイル (*.laz)", "XYZ ファイル (*.xyz)",
                                        "LAND XML ファイル (*.xml)", "モデルファイル (*.tpf)", "SIMA ファイル (*.sim)",
                                        "ビットマップ画像 (*.bmp)"}));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_TRUE(Names(m_work).empty()) << "a cancelled dialog writes nothing";

    // While a save runs the command only warns.
    m_view->FilesState().exportBusy = 1;
    (*m_script)->Clear();
    Run(kExport);
    m_view->FilesState().exportBusy = 0;
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"データの適正処理を行っています\nしばらく待って処理を実行してください。"}));
    EXPECT_TRUE((*m_script)->Dialogs().empty());
}

// Each format written under a typed new name and read back with the same counts.
TEST_P(ExportFormatTest, ATypedNewNameIsWrittenAndReadsBack)
{
    const FormatCase& c = GetParam();
    Type(c.typed, c.filter);
    Run(kExport);
    const std::string path = m_work + c.file;
    ASSERT_TRUE(tessara::FileExists(path)) << ::testing::PrintToString(BoxTexts());
    for (const std::string& text : BoxTexts()) EXPECT_NE(text, kSaveFailed);
    EXPECT_EQ(Names(m_work), std::vector<std::string>{c.file}) << "no temporary file is left";

    const std::string ext = std::filesystem::path(path).extension().string();
    if (ext == ".las") {
        EXPECT_EQ(LasPoints(path), std::uint32_t(kPoints));
    } else if (ext == ".laz") {
        laztest::LazFile laz;
        std::string error;
        ASSERT_TRUE(laztest::ReadLaz(path, laz, error)) << error;
        EXPECT_EQ(laz.pointCount, std::uint32_t(kPoints));
        // laz-perf under node decodes the same records.
        const std::string script = std::string(TESSARA_SOURCE_DIR_PATH) + "/tests/tools/lazperf/laz-decode.js";
        const std::string out = PathOf("lazperf.bin"), log = PathOf("lazperf.txt");
        const std::string command = "node '" + script + "' '" + path + "' '" + out + "' > '" + log + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0)
            << "node with laz-perf (installed by scripts/install-deps.sh) failed: " << ReadAll(log);
        const std::string records = ReadAll(out);
        EXPECT_EQ(records.size(), laz.records.size());
        EXPECT_TRUE(records == std::string(laz.records.begin(), laz.records.end()));
    } else if (ext == ".xyz") {
        EXPECT_EQ(CountLines(ReadAll(path)), std::size_t(kPoints));
    } else if (ext == ".XML" || ext == ".xml") {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(path.c_str()));
        // One surface each: the group's TIN and the CAD TIN.
        const pugi::xpath_node_set surfaces = doc.select_nodes("//Surface/Definition");
        EXPECT_EQ(surfaces.size(), 2u);
        std::size_t points = 0, faces = 0;
        for (const pugi::xpath_node& definition : surfaces) {
            for (auto p : definition.node().child("Pnts").children("P")) points += p ? 1 : 0;
            for (auto f : definition.node().child("Faces").children("F")) faces += f ? 1 : 0;
        }
        EXPECT_EQ(points, std::size_t(kPoints + kCadVertices));
        EXPECT_EQ(faces, std::size_t(kTriangles + kCadTriangles));
    } else if (ext == ".sim") {
        EXPECT_EQ(CountPrefixed(ReadAll(path), "A01,"), std::size_t(kPoints));
    } else if (ext == ".bmp") {
        const QImage image(QString::fromStdString(path));
        ASSERT_FALSE(image.isNull());
        EXPECT_GT(image.width(), 0);
    } else if (ext == ".tpf") {
        // Reopened through 開く over an emptied scene.
        {
            std::lock_guard lock(m_view->ViewMutex());
            m_view->ModelStore().m_groups.clear();
            m_view->ModelStore().ClearCadFigures();
            m_view->ModelStore().m_cadTin.ClearVertex();
        }
        FakeFrame frame;
        (*m_script)->Answer<FileSimpleDlg>([&](FileSimpleDlg::Values& v) {
            v.result = path;
            return tessara::IDOK;
        });
        m_boxes->Clear();
        Run(kOpen);
        EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
        std::lock_guard lock(m_view->ViewMutex());
        ASSERT_EQ(m_view->ModelStore().GetGroupCount(), 1);
        EXPECT_EQ(m_view->ModelStore().GetGroup(0)->GetCloudPointSize(), kPoints);
        EXPECT_EQ(m_view->ModelStore().GetGroup(0)->GetTriangleCount(), kTriangles);
        EXPECT_EQ(m_view->ModelStore().m_cadTin.GetTriangleCount(), kCadTriangles);
    } else {
        ADD_FAILURE() << "no reader for " << path;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExportFormatTest,
    ::testing::Values(FormatCase{"las_by_the_filter", "survey", 0, "survey.las"},
                      FormatCase{"laz_typed", "scan.laz", 0, "scan.laz"},
                      FormatCase{"xyz_by_the_filter", "points", 2, "points.xyz"},
                      FormatCase{"landxml_upper_case", "ground.XML", 0, "ground.XML"},
                      FormatCase{"model_file", "model.tpf", 0, "model.tpf"},
                      FormatCase{"sima_by_the_filter", "sima", 5, "sima.sim"},
                      FormatCase{"bitmap", "view.bmp", 1, "view.bmp"},
                      FormatCase{"unknown_extension_gets_the_filters", "site.v2", 1, "site.v2.laz"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// Each format over a file of its name: a new file takes the usual mode (0666 less the
// umask); a replaced one, once the user agrees, keeps the mode it had.
TEST_P(ExportFormatTest, AReplacedFileKeepsItsModeAndANewOneTakesTheUsualMode)
{
    const FormatCase& c = GetParam();
    const std::string path = m_work + c.file;
    const auto modeOf = [&path] {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
    };
    const mode_t umask = ::umask(022);
    ::umask(umask);
    Type(c.typed, c.filter);
    Run(kExport);
    ASSERT_TRUE(tessara::FileExists(path)) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(modeOf(), unsigned(0666 & ~umask)) << "a new file";
    for (const unsigned mode : {0640u, 0604u, 0600u}) {
        SCOPED_TRACE(std::to_string(mode));
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(tessara::AtomicWriteFile(path, "old"));
        ASSERT_EQ(modeOf(), mode);
        m_boxes->Clear();
        m_boxes->QueueAnswer(tessara::IDYES);  // replace it
        Run(kExport);
        const std::string question = "[" + std::string(c.file) + "] は既に存在します。\n上書きしますか？";
        const std::vector<std::string> texts = BoxTexts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), question);
        for (const std::string& text : texts) EXPECT_EQ(text.find(kSaveFailed), std::string::npos) << text;
        EXPECT_NE(ReadAll(path), "old") << "replaced";
        EXPECT_EQ(modeOf(), mode);
        EXPECT_EQ(Names(m_work), std::vector<std::string>{c.file}) << "no temporary file is left";
    }
}

// A file the user made read-only is refused by every format before any question:
// one box names it and says why, the dialog comes back with the name, and the file
// stays as it was, with nothing left beside it.
TEST_P(ExportFormatTest, AProtectedFileIsRefusedBeforeAnyQuestionAndStaysAsItWas)
{
    const FormatCase& c = GetParam();
    ASSERT_TRUE(std::filesystem::create_directories(m_work));
    const std::string path = m_work + c.file;
    std::ofstream(path) << "old";
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    TypeOnce(c.typed, c.filter);
    Run(kExport);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Refusal(path)});
    EXPECT_EQ(m_boxes->ShownBoxes().front().flags & tessara::MB_ICONHAND, unsigned(tessara::MB_ICONHAND));
    const std::vector<std::string> asked = DialogNames();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], path) << "asked again with the name";
    EXPECT_EQ(ReadAll(path), "old");
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0444u);
    EXPECT_EQ(Names(m_work), std::vector<std::string>{c.file});
}

// A file made read-only after the user agreed to replace it (while the question was
// open) is still refused when the export writes: one box after the question names
// it and says why, nothing says it was saved, and the file stays as it was.
TEST_P(ExportFormatTest, AFileProtectedAfterTheQuestionIsRefusedWhenWritten)
{
    const FormatCase& c = GetParam();
    ASSERT_TRUE(std::filesystem::create_directories(m_work));
    const std::string path = m_work + c.file;
    std::ofstream(path) << "old";
    const std::string question = "[" + std::string(c.file) + "] は既に存在します。\n上書きしますか？";
    m_boxes->SetWhileOpen([&](const tessara::ScriptedMessageBoxes::Shown& box) {
        if (box.text == question) ::chmod(path.c_str(), 0444);
    });
    m_boxes->QueueAnswer(tessara::IDYES);
    TypeOnce(c.typed, c.filter);
    Run(kExport);
    m_boxes->SetWhileOpen(nullptr);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{question, Refusal(path)}));
    EXPECT_EQ(ReadAll(path), "old");
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0444u);
    EXPECT_EQ(Names(m_work), std::vector<std::string>{c.file}) << "no temporary file is left";
}

// Root replacing a file of another user (after the question) gives the new file that
// user and group, and the mode it had.
TEST_P(ExportFormatTest, AReplacedFileOfAnotherOwnerKeepsItsOwnerAndGroup)
{
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    const FormatCase& c = GetParam();
    ASSERT_TRUE(std::filesystem::create_directories(m_work));
    const std::string path = m_work + c.file;
    std::ofstream(path) << "old";
    ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    m_boxes->QueueAnswer(tessara::IDYES);
    TypeOnce(c.typed, c.filter);
    Run(kExport);
    const std::vector<std::string> texts = BoxTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "[" + std::string(c.file) + "] は既に存在します。\n上書きしますか？");
    for (const std::string& text : texts) EXPECT_EQ(text.find(kSaveFailed), std::string::npos) << text;
    EXPECT_NE(ReadAll(path), "old") << "replaced";
    const struct stat info = StatOf(path);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(Names(m_work), std::vector<std::string>{c.file}) << "no temporary file is left";
}

// CADからTIN on a model whose rendering centre lies away from 0, in plan and in
// height: the LandXML surface of the CAD TIN carries the figures' own coordinates.
TEST_F(ExportCommandTest, TheCadTinExportsTheFiguresHeightsWhateverTheRenderingCentre)
{
    {
        std::lock_guard lock(m_view->ViewMutex());
        m_view->ModelStore().SetRenderingCenterPt(PT(12, 2, 45));
        m_view->ModelStore().m_cadTin.ClearVertex();
    }
    (*m_script)->Answer<MakeTinDlg>([](MakeTinDlg::Values& v) {
        v.options.tinOption.m_nConsiderBreakLineSw = 1;
        v.options.splitBreakLines = 0;
        return tessara::IDOK;
    });
    Run(32791);  // CADからTIN
    Type("cad.xml");
    Run(kExport);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((m_work + "cad.xml").c_str())) << ::testing::PrintToString(BoxTexts());
    using Point = std::tuple<double, double, double>;
    std::set<Point> cad;
    for (const pugi::xpath_node& definition : doc.select_nodes("//Surface/Definition")) {
        std::set<Point> points;
        for (pugi::xml_node p : definition.node().child("Pnts").children("P")) {
            std::istringstream text(p.text().get());
            double x = 0, y = 0, z = 0;
            text >> x >> y >> z;
            points.insert({x, y, z});
        }
        if (points.size() == std::size_t(kCadVertices)) cad = points;
    }
    EXPECT_EQ(cad, (std::set<Point>{{10, 0, 1}, {14, 0, 2}, {14, 4, 3}, {10, 4, 4}, {12, 2, 5}}));
}

// An existing name is replaced only after a yes; a no brings the dialog back with it.
TEST_F(ExportCommandTest, AnExistingFileIsReplacedOnlyAfterTheUserAgrees)
{
    ASSERT_TRUE(std::filesystem::create_directories(m_work));
    const std::string path = m_work + "a.sim";
    std::ofstream(path) << "old";
    int runs = 0;
    (*m_script)->Answer<ExportFileDlg>([&](ExportFileDlg::Values& v) {
        v.fileName = "a.sim";
        return ++runs == 1 ? tessara::IDOK : tessara::IDCANCEL;
    });
    m_boxes->QueueAnswer(tessara::IDNO);
    Run(kExport);
    ASSERT_EQ(m_boxes->ShownBoxes().size(), 1u);
    EXPECT_EQ(m_boxes->ShownBoxes()[0].text, "[a.sim] は既に存在します。\n上書きしますか？");
    EXPECT_EQ(m_boxes->ShownBoxes()[0].flags & tessara::MB_YESNO, unsigned(tessara::MB_YESNO));
    const auto calls = (*m_script)->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(std::any_cast<ExportFileDlg::Values>(calls[1].valuesIn).fileName, path) << "asked again with the name";
    EXPECT_EQ(ReadAll(path), "old");

    runs = 0;
    m_boxes->Clear();
    m_boxes->QueueAnswer(tessara::IDYES);
    Run(kExport);
    EXPECT_EQ(CountPrefixed(ReadAll(path), "A01,"), std::size_t(kPoints));
    EXPECT_EQ(Names(m_work), std::vector<std::string>{"a.sim"});
}

// A folder that takes no file: the failure is said and the old file stays whole.
TEST_F(ExportCommandTest, ASaveThatFailsSaysSoAndKeepsTheOldFile)
{
    ASSERT_TRUE(std::filesystem::create_directories(m_work));
    const std::vector<std::pair<std::string, int>> files = {{"a.sim", 0}, {"a.tpf", 0}, {"a.xyz", 0}, {"a.las", 0}};
    for (const auto& [name, filter] : files) std::ofstream(m_work + name) << "old";
    // The folder takes writes again however the test ends.
    struct WritableAgain {
        std::string folder;
        bool immutable = false;
        void Restore()
        {
            if (immutable && std::system(("chattr -i '" + folder + "'").c_str()) == 0) immutable = false;
            ::chmod(folder.c_str(), 0755);
        }
        ~WritableAgain() { Restore(); }
    } again{m_work};
    ::chmod(m_work.c_str(), 0555);
    // Root writes into a read-only folder: then the folder is made immutable.
    const std::string probe = m_work + "probe";
    if (std::ofstream(probe).good()) {
        std::filesystem::remove(probe);
        again.immutable = std::system(("chattr +i '" + m_work + "' 2>/dev/null").c_str()) == 0;
        if (!again.immutable || std::ofstream(probe).good()) {
            std::filesystem::remove(probe);
            GTEST_SKIP() << "no folder here refuses this user's writes";
        }
    }
    for (const auto& [name, filter] : files) {
        SCOPED_TRACE(name);
        m_boxes->Clear();
        m_boxes->QueueAnswer(tessara::IDYES);  // replace it
        Type(name, filter);
        Run(kExport);
        const auto texts = BoxTexts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back().rfind(std::string(kSaveFailed) + "\n" + m_work + name + "\n", 0), 0u) << texts.back();
        EXPECT_EQ(ReadAll(m_work + name), "old");
    }
    again.Restore();
    EXPECT_EQ(Names(m_work), (std::vector<std::string>{"a.las", "a.sim", "a.tpf", "a.xyz"}));
}

// A name that stands for no regular file (a FIFO, a folder): every format refuses it
// before any question or options dialog, as a protected file, in one box naming it
// and saying why; the dialog comes back with the name, the status bar no longer says
// the previous save was made, and the FIFO or folder stays.
TEST_F(ExportCommandTest, ASaveOverSomethingThatIsNotAFileIsRefusedBeforeAnyQuestion)
{
    ASSERT_TRUE(std::filesystem::create_directories(m_work));
    struct Case {
        const char* name;
        bool folder;
        bool split;
    };
    const Case cases[] = {{"a.sim", false, false}, {"a.tpf", false, false}, {"a.xyz", false, false},
                          {"a.las", false, false}, {"a.laz", false, false}, {"a.xml", false, false},
                          {"a.bmp", false, false}, {"a.xml", true, false},  {"a.xyz", true, false},
                          {"a.las", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.folder ? " folder" : " FIFO") + (c.split ? " split" : ""));
        // A save that succeeds first: the status bar says so.
        m_view->Settings().lasSplitMode = 0;
        Type("new.sim");
        m_boxes->Clear();
        Run(kExport);
        ASSERT_EQ(m_view->LastStatusText(), "保存しました[new.sim]");
        std::filesystem::remove(m_work + "new.sim");

        m_view->Settings().lasSplitMode = c.split ? 2 : 0;
        m_view->Settings().lasCountLimit = 1;
        const std::string path = m_work + (c.split ? std::string("a(1).las") : std::string(c.name));
        if (c.folder)
            ASSERT_TRUE(std::filesystem::create_directory(path));
        else
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        m_boxes->Clear();
        (*m_script)->Clear();
        TypeOnce(c.name);
        Run(kExport);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{std::string(kSaveFailed) + "\n" + path +
                                                       "\n保存先は通常のファイルではありません。"});
        const std::vector<std::string> asked = DialogNames();
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[1], m_work + c.name) << "asked again with the name";
        EXPECT_EQ((*m_script)->Dialogs().size(), 2u) << "no options dialog";
        EXPECT_EQ(m_view->LastStatusText(), kSaveFailed);
        struct stat info {};
        ASSERT_EQ(::lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(c.folder ? S_ISDIR(info.st_mode) : S_ISFIFO(info.st_mode));
        std::filesystem::remove(path);
        (*m_script)->AcceptAs<CInOutXYZVurDlg>();
        (*m_script)->AcceptAs<XLandXmlAttrSetDlg>();
    }
    EXPECT_TRUE(Names(m_work).empty()) << "nothing is left beside the refused targets";
}

// The path a typed name stands for.
TEST(ExportFileNameTest, ResolvesTypedNames)
{
    struct Case {
        const char* folder;
        const char* typed;
        int filter;
        const char* path;
    };
    const Case cases[] = {
        {"/w/", "a", 0, "/w/a.las"},
        {"/w/", "a", 3, "/w/a.xml"},
        {"/w/", "a.LAZ", 0, "/w/a.LAZ"},
        {"/w/", "a.b", 2, "/w/a.b.xyz"},
        {"/w/", "/elsewhere/a.sim", 0, "/elsewhere/a.sim"},
        {"/w/", "a", 99, "/w/a.las"},
        {"/w/", ".las", 0, "/w/.las.las"},
        {"/w/", "", 0, ""},
        {"/w/", "sub/", 0, ""},
        {"", "a.tpf", 0, "a.tpf"},
    };
    for (const Case& c : cases) EXPECT_EQ(exportfile::ResolvePath(c.folder, c.typed, c.filter), c.path) << c.typed;
}

// The question before a split save names the numbered files in runs, and those the
// save will not write.
TEST(ExportFileNameTest, TheSplitQuestionNamesTheFilesAndThoseNotWritten)
{
    const auto files = [](std::initializer_list<int> numbers) {
        std::vector<std::string> out;
        for (const int n : numbers) out.push_back("/w/sp(" + std::to_string(n) + ").las");
        return out;
    };
    struct Case {
        std::vector<std::string> existing;
        std::int64_t written;   // 0: not known before writing
        const char* question;
    };
    const Case cases[] = {
        {files({1}), 3, "[sp(1).las] は既に存在します。\n上書きしますか？"},
        {files({1, 2, 3}), 3, "[sp(1).las]～[sp(3).las] は既に存在します。\n上書きしますか？"},
        {files({1, 2, 3, 4, 5}), 3,
         "[sp(1).las]～[sp(5).las] は既に存在します。\n[sp(4).las]、[sp(5).las] は今回の保存では書き込まないため、削除します。\n上書きしますか？"},
        {files({1, 2, 4, 5, 6, 7, 30}), 2,
         "[sp(1).las]、[sp(2).las]、[sp(4).las]～[sp(7).las]、[sp(30).las] は既に存在します。\n[sp(4).las]～[sp(7).las]、[sp(30).las] は今回の保存では書き込まないため、削除します。\n上書きしますか？"},
        {files({9}), 3, "[sp(9).las] は既に存在します。\n[sp(9).las] は今回の保存では書き込まないため、削除します。\n保存しますか？"},
        {files({1, 2}), 0,
         "[sp(1).las]、[sp(2).las] は既に存在します。\nこれらのファイルは、今回の保存で書き込むものは上書きし、書き込まないものは削除します（ファイルの数は書き込むまで決まりません）。\n保存しますか？"},
        {files({9}), 0,
         "[sp(9).las] は既に存在します。\nこのファイルは、今回の保存で書き込む場合は上書きし、書き込まない場合は削除します（ファイルの数は書き込むまで決まりません）。\n保存しますか？"},
    };
    for (const Case& c : cases) {
        const auto notWritten = c.written > 0 ? std::optional(exportfile::NotWritten(c.existing, "/w/sp.las", c.written))
                                              : std::nullopt;
        EXPECT_EQ(exportfile::OverwriteQuestion(c.existing, notWritten), c.question);
    }
}

// The real dialog takes a name that does not exist yet.
TEST(ExportFileDlgTest, TakesATypedNewName)
{
    EnsureViewTestApp();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tessara-export-dialog";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ExportFileDlg::Values values{dir.string() + "/", {}, 1, {}};
    for (const exportfile::Filter& f : exportfile::Filters()) values.filters.emplace_back(f.label);
    bool typed = false;
    int waited = 0;
    // Once the dialog runs: the name goes into its name field, then OK.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<ExportFileDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        if (typed) {
            // Still open long after OK: refused; end it rather than hang.
            if (++waited > 1000) dialog->reject();
            return;
        }
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->setText("new survey.las");
        typed = true;
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
    poll.start(10);
    ASSERT_EQ(tessara::RunDialog<ExportFileDlg>(nullptr, values), tessara::IDOK);
    EXPECT_TRUE(typed);
    EXPECT_EQ(values.fileName, (dir / "new survey.las").string());
    EXPECT_EQ(values.filterIndex, 1) << "the filter shown first comes back";
    std::filesystem::remove_all(dir);
}

// A save split into numbered files asks before it replaces one of them.
TEST_F(ExportCommandTest, ASplitSaveAsksAboutItsNumberedFiles)
{
    ASSERT_TRUE(std::filesystem::create_directories(m_work));
    std::ofstream(m_work + "scan(1).las") << "old";
    std::ofstream(m_work + "scan(x).las") << "not one of ours";
    m_view->Settings().lasSplitMode = 2;
    m_view->Settings().lasCountLimit = 1;
    int runs = 0;
    (*m_script)->Answer<ExportFileDlg>([&](ExportFileDlg::Values& v) {
        v.fileName = "scan";
        return ++runs == 1 ? tessara::IDOK : tessara::IDCANCEL;
    });
    m_boxes->QueueAnswer(tessara::IDNO);
    Run(kExport);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"[scan(1).las] は既に存在します。\n上書きしますか？"}));
    EXPECT_EQ(ReadAll(m_work + "scan(1).las"), "old");
    EXPECT_FALSE(tessara::FileExists(m_work + "scan.las"));

    // Without the split the plain name is free: nothing to ask.
    m_view->Settings().lasSplitMode = 0;
    runs = 0;
    m_boxes->Clear();
    Run(kExport);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"ファイルを保存しました。"});
    EXPECT_EQ(LasPoints(m_work + "scan.las"), std::uint32_t(kPoints));
}

// A split save refuses, before any question, when one of its numbered files is
// read-only: the box names that file, and every numbered file stays as it was.
TEST_F(ExportCommandTest, ASplitSaveWithAProtectedNumberedFileIsRefusedBeforeAnyQuestion)
{
    ASSERT_TRUE(std::filesystem::create_directories(m_work));
    m_view->Settings().lasSplitMode = 2;
    m_view->Settings().lasCountLimit = 1;
    for (const std::string ext : {".xyz", ".las"}) {
        SCOPED_TRACE(ext);
        const std::string first = m_work + "scan(1)" + ext, second = m_work + "scan(2)" + ext;
        std::ofstream(first) << "old";
        std::ofstream(second) << "old";
        ASSERT_EQ(::chmod(second.c_str(), 0444), 0);
        m_boxes->Clear();
        TypeOnce("scan" + ext);
        Run(kExport);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{Refusal(second)});
        EXPECT_EQ(ReadAll(first), "old");
        EXPECT_EQ(ReadAll(second), "old");
        EXPECT_EQ(StatOf(second).st_mode & 07777, 0444u);
    }
    EXPECT_EQ(Names(m_work), (std::vector<std::string>{"scan(1).las", "scan(1).xyz", "scan(2).las", "scan(2).xyz"}));
}

namespace {

// A frame whose progress display acts once a split save comes to its second file,
// and once the LAS export has written its last file.
class SecondFileFrame : public FakeFrame {
public:
    void UpdateProgress(unsigned range, unsigned position, int) override
    {
        if (position == 1 && atSecondFile) std::exchange(atSecondFile, nullptr)();
        if (range > 0 && position == range && atEveryFileWritten) std::exchange(atEveryFileWritten, nullptr)();
    }
    std::function<void()> atSecondFile;
    std::function<void()> atEveryFileWritten;
};

enum class Stop { ProtectedAfterQuestion, RemovedProtectedAfterQuestion, RenameFails, Immutable, FullDisk, HostLoad,
                  Abort, Kill };

struct SplitStopCase {
    const char* name;
    const char* ext;
    Stop stop;
    int file = 2;   // the file whose rename fails (RenameFails) or that is immutable (Immutable)
};

class SplitSaveStopTest : public ExportCommandTest, public ::testing::WithParamInterface<SplitStopCase> {};

// The files of the folder a user sees (not hidden), sorted.
std::vector<std::string> VisibleNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const std::string& name : Names(folder))
        if (name.front() != '.') names.push_back(name);
    return names;
}

// The hook that fails the rename of the chosen file of a set (counted from 1), as a
// disk that fails there would.
int g_failedRename = 0;   // 0 once it failed
int g_renames = 0;
void FailTheChosenRename(tessara::SaveStep step, std::uint64_t)
{
    if (step == tessara::SaveStep::Rename && g_failedRename > 0 && ++g_renames == g_failedRename) {
        tessara::FailThisSaveStep(EIO);
        g_failedRename = 0;
    }
}

// Whether the file can be made immutable here (root on a file system that knows it).
bool MakeImmutable(const std::string& path, bool on)
{
    return std::system(("chattr " + std::string(on ? "+i" : "-i") + " '" + path + "' 2>/dev/null").c_str()) == 0;
}

// The hook that kills a save in the child when it starts writing its second file.
void KillAtSecondFile(tessara::SaveStep step, std::uint64_t)
{
    static bool firstDone = false;
    if (step == tessara::SaveStep::Sync) firstDone = true;
    if (step == tessara::SaveStep::Write && firstDone) ::raise(SIGKILL);
}

} // namespace

// A split save over an earlier, larger set, stopped at its second file or at a file
// the system will not replace or remove once every file is written, whatever stops
// it: every numbered file of the name stays byte for byte, no new file stays beside
// them, and the box says what stopped it and that no file changed.
TEST_P(SplitSaveStopTest, StoppedAtTheSecondFileChangesNoFileOfTheName)
{
    const SplitStopCase& c = GetParam();
    const std::string ext = c.ext;
    std::optional<SmallFileSystem> disk;
    std::string folder = m_work;
    if (c.stop == Stop::FullDisk) {
        disk.emplace(PathOf("disk"), "8m");
        if (!disk->Mounted()) GTEST_SKIP() << "no file system can be mounted here (root only)";
        folder = PathOf("disk") + "/";
    }
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(m_work);
    UseThreeFileSplit();
    // How large the first new file is, from the same save elsewhere.
    std::uintmax_t firstSize = 0;
    if (c.stop == Stop::FullDisk) {
        std::filesystem::create_directories(m_work + "measure");
        Type(m_work + "measure/scan" + ext);
        Run(kExport);
        firstSize = std::filesystem::file_size(m_work + "measure/scan(1)" + ext);
        ASSERT_GT(firstSize, 100000u);
        std::filesystem::remove_all(m_work + "measure");
        m_boxes->Clear();
        (*m_script)->Clear();
        (*m_script)->AcceptAs<CInOutXYZVurDlg>();
    }
    std::vector<std::pair<std::string, std::string>> old;
    for (int n = 1; n <= 4; ++n) {
        const std::string name = "scan(" + std::to_string(n) + ")" + ext;
        old.emplace_back(name, "old points of file " + std::to_string(n));
        std::ofstream(folder + name, std::ios::binary) << old.back().second;
    }
    const std::string second = folder + "scan(2)" + ext;
    const std::string question = "[scan(1)" + ext + "]～[scan(4)" + ext + "] は既に存在します。\n[scan(4)" + ext +
                                 "] は今回の保存では書き込まないため、削除します。\n上書きしますか？";
    const std::string kept = "\n分割保存のファイルはどれも変更されていません。";
    const std::string fourth = folder + "scan(4)" + ext;
    SecondFileFrame frame;
    std::string told;
    // Whatever the case did to a file is undone however the test ends.
    struct Undo {
        std::string immutable;
        ~Undo()
        {
            if (!immutable.empty()) MakeImmutable(immutable, false);
            tessara::SetSaveStepHook(nullptr);
        }
    } undo;
    switch (c.stop) {
    case Stop::ProtectedAfterQuestion:
        m_boxes->SetWhileOpen([&](const tessara::ScriptedMessageBoxes::Shown& box) {
            if (box.text == question) ::chmod(second.c_str(), 0444);
        });
        told = Refusal(second) + kept;
        break;
    case Stop::RemovedProtectedAfterQuestion:
        // The file the question names for deletion is protected while it is open.
        m_boxes->SetWhileOpen([&](const tessara::ScriptedMessageBoxes::Shown& box) {
            if (box.text == question) ::chmod(fourth.c_str(), 0444);
        });
        told = Refusal(fourth) + kept;
        break;
    case Stop::RenameFails: {
        // Every file is written and checked; the chosen file's rename fails. The
        // renames are counted from there: the LAS export renames its dumps before.
        const auto arm = [&c] {
            g_renames = 0;
            g_failedRename = c.file;
            tessara::SetSaveStepHook(FailTheChosenRename);
        };
        if (ext == ".las")
            frame.atEveryFileWritten = arm;
        else
            arm();
        const std::string failing = folder + "scan(" + std::to_string(c.file) + ")" + ext;
        told = std::string(kSaveFailed) + "\n" + failing + "\n書き込みエラー（" + std::strerror(EIO) + "）" + kept;
        break;
    }
    case Stop::Immutable: {
        // An immutable file passes every look at its mode; its rename, or its removal,
        // is refused once the files before it are in place.
        const std::string immutable = folder + "scan(" + std::to_string(c.file) + ")" + ext;
        if (!MakeImmutable(immutable, true)) {
            GTEST_SKIP() << "no file can be made immutable here (root on ext4, tmpfs)";
        }
        undo.immutable = immutable;
        told = std::string(kSaveFailed) + "\n" + immutable + "\n保存先に書き込む権限がありません。" + kept;
        break;
    }
    case Stop::FullDisk:
        disk->Fill(std::size_t(firstSize + firstSize / 2));
        told = std::string(kSaveFailed) + "\n" + second + "\nディスクの空き容量が不足しています。" + kept;
        break;
    case Stop::HostLoad:
        frame.atSecondFile = [&] { m_view->FilesState().hostLoads++; };
        told = "ホストからデータが読み込まれたため、処理を中止しました。\n内容を確認してもう一度実行してください。";
        break;
    case Stop::Abort:
        frame.atSecondFile = [&] { frame.abort = true; };
        told = "LASファイルの保存を中止しました。" + kept;
        break;
    case Stop::Kill: break;
    }
    if (c.stop == Stop::Kill) {
        // The writing process, a child running the export's writer on this scene
        // with the files the user agreed to replace, is killed while it writes the
        // second file: by the save-step hook for the text files, by the converter
        // for LAS (it kills the process that started it on its second run).
        std::vector<std::string> replaced;
        for (const auto& [name, bytes] : old) replaced.push_back(folder + name);
        const std::string mark = PathOf("converter-ran");
        const std::string bin = PathOf("kill-bin") + "/";
        std::filesystem::create_directories(bin);
        std::ofstream(bin + "lasconsole") << "#!/bin/sh\nif [ -e '" << mark << "' ]; then kill -9 $PPID; exit 1; fi\n: > '"
                                          << mark << "'\nexec '" << TESSARA_BINARY_DIR_PATH << "/bin/lasconsole' \"$@\"\n";
        ::chmod((bin + "lasconsole").c_str(), 0755);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv("PATH", (bin + ":" + m_oldPath).c_str(), 1);
            // The child runs alone: no other thread of the view is there to lock against.
            const CModelDataMng& store = m_view->ModelStore();
            if (ext == ".xyz") {
                tessara::SetSaveStepHook(KillAtSecondFile);
                WriteCommaPointText(store, MTRX(), folder + "scan" + ext, 1.0, 1, {2, 0, 1}, replaced);
            } else {
                ExportLasFile(folder + "scan" + ext, store, MTRX(), {2, 0, 1},
                              [](const std::function<void()>& dump) { dump(); }, {}, {}, replaced);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save was not killed";
    } else {
        m_boxes->QueueAnswer(tessara::IDYES);
        TypeOnce(folder + "scan" + ext);
        Run(kExport);
        m_boxes->SetWhileOpen(nullptr);
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{question, told}));
    }
    for (const auto& [name, bytes] : old) EXPECT_EQ(ReadAll(folder + name), bytes) << name;
    std::vector<std::string> expected;
    for (const auto& entry : old) expected.push_back(entry.first);
    if (disk) expected.push_back("filler");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(VisibleNames(folder), expected) << "no new file stays";
    if (c.stop != Stop::Kill) {
        EXPECT_EQ(Names(folder), expected) << "no temporary stays";
    } else {
        EXPECT_NE(Names(folder), expected) << "the killed save had completed its first file under its hidden name";
    }
    if (c.stop == Stop::RenameFails) {
        EXPECT_EQ(g_failedRename, 0) << "the chosen rename was reached";
    }
    tessara::SetSaveStepHook(nullptr);
    if (!undo.immutable.empty() && MakeImmutable(undo.immutable, false)) undo.immutable.clear();
    ::chmod(second.c_str(), 0644);
    ::chmod(fourth.c_str(), 0644);
    frame.abort = false;
    if (disk) std::filesystem::remove(folder + "filler");
    // The next save of the name writes the new set alone, and what a killed save
    // left hidden goes with it.
    m_boxes->Clear();
    m_boxes->SetWhileOpen(nullptr);
    m_boxes->QueueAnswer(tessara::IDYES);
    TypeOnce(folder + "scan" + ext);
    Run(kExport);
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"scan(1)" + ext, "scan(2)" + ext, "scan(3)" + ext}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SplitSaveStopTest,
    ::testing::Values(SplitStopCase{"las_protected_after_the_question", ".las", Stop::ProtectedAfterQuestion},
                      SplitStopCase{"xyz_protected_after_the_question", ".xyz", Stop::ProtectedAfterQuestion},
                      SplitStopCase{"las_removed_file_protected_after_the_question", ".las",
                                    Stop::RemovedProtectedAfterQuestion},
                      SplitStopCase{"xyz_removed_file_protected_after_the_question", ".xyz",
                                    Stop::RemovedProtectedAfterQuestion},
                      SplitStopCase{"las_second_rename_fails", ".las", Stop::RenameFails, 2},
                      SplitStopCase{"las_last_rename_fails", ".las", Stop::RenameFails, 3},
                      SplitStopCase{"xyz_first_rename_fails", ".xyz", Stop::RenameFails, 1},
                      SplitStopCase{"xyz_second_rename_fails", ".xyz", Stop::RenameFails, 2},
                      SplitStopCase{"xyz_last_rename_fails", ".xyz", Stop::RenameFails, 3},
                      SplitStopCase{"las_immutable_second_file", ".las", Stop::Immutable, 2},
                      SplitStopCase{"xyz_immutable_second_file", ".xyz", Stop::Immutable, 2},
                      SplitStopCase{"las_immutable_removed_file", ".las", Stop::Immutable, 4},
                      SplitStopCase{"xyz_immutable_removed_file", ".xyz", Stop::Immutable, 4},
                      SplitStopCase{"las_full_disk", ".las", Stop::FullDisk},
                      SplitStopCase{"xyz_full_disk", ".xyz", Stop::FullDisk},
                      SplitStopCase{"las_host_load", ".las", Stop::HostLoad},
                      SplitStopCase{"las_abort", ".las", Stop::Abort},
                      SplitStopCase{"las_killed", ".las", Stop::Kill},
                      SplitStopCase{"xyz_killed", ".xyz", Stop::Kill}),
    [](const ::testing::TestParamInfo<SplitStopCase>& info) { return std::string(info.param.name); });

namespace {

// The hook that fails the chosen rename of a set once it has taken away the hidden
// name under which the first file's old content waits to be put back.
std::string g_lostFolder;
ino_t g_lostInode = 0;
void FailTheChosenRenameWithTheFirstFileLost(tessara::SaveStep step, std::uint64_t index)
{
    if (step == tessara::SaveStep::Rename && g_failedRename > 0 && g_renames + 1 == g_failedRename) {
        for (const auto& entry : std::filesystem::directory_iterator(g_lostFolder)) {
            struct stat info {};
            if (entry.path().filename().string().front() == '.' && ::lstat(entry.path().c_str(), &info) == 0 &&
                info.st_ino == g_lostInode)
                std::filesystem::remove(entry.path());
        }
    }
    FailTheChosenRename(step, index);
}

} // namespace

// A split save that fails half-way and whose first file the system will not give back
// its old content says so, naming that file, instead of saying no file changed.
TEST_F(ExportCommandTest, ASplitSaveThatCannotPutAFileBackNamesIt)
{
    std::filesystem::create_directories(m_work);
    UseThreeFileSplit();
    for (const std::string ext : {".xyz", ".las"}) {
        SCOPED_TRACE(ext);
        for (int n = 1; n <= 3; ++n)
            std::ofstream(m_work + "scan(" + std::to_string(n) + ")" + ext) << "old " << n;
        const std::string first = m_work + "scan(1)" + ext;
        g_lostFolder = m_work;
        g_lostInode = StatOf(first).st_ino;
        SecondFileFrame frame;
        const auto arm = [] {
            g_renames = 0;
            g_failedRename = 2;
            tessara::SetSaveStepHook(FailTheChosenRenameWithTheFirstFileLost);
        };
        if (ext == ".las")
            frame.atEveryFileWritten = arm;
        else
            arm();
        m_boxes->Clear();
        m_boxes->QueueAnswer(tessara::IDYES);
        TypeOnce(m_work + "scan" + ext);
        Run(kExport);
        tessara::SetSaveStepHook(nullptr);
        EXPECT_EQ(g_failedRename, 0) << "the chosen rename was reached";
        const std::vector<std::string> texts = BoxTexts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts.back(), std::string(kSaveFailed) + "\n" + m_work + "scan(2)" + ext + "\n書き込みエラー（" +
                                    std::strerror(EIO) + "）\n次の分割保存のファイルは元に戻せませんでした（保存中のデータになっているか、失われています）。\n" +
                                    first);
        EXPECT_EQ(ReadAll(m_work + "scan(2)" + ext), "old 2");
        EXPECT_EQ(ReadAll(m_work + "scan(3)" + ext), "old 3");
        EXPECT_NE(ReadAll(first), "old 1") << "the first file holds the new data";
    }
}

// A split save over an earlier, larger set: the question names the files it
// replaces and those it will not write, and afterwards the name holds the new set
// alone; files of other names, or numbered otherwise, stay.
TEST_F(SplitSaveStopTest, ASaveOverALargerSetLeavesTheNewSetAlone)
{
    struct Case {
        const char* ext;
        int mode;       // 2 by points, 1 by size (the count of text files is known only once written)
        const char* question;
        std::vector<std::string> written;
    };
    const Case cases[] = {
        {".las", 2,
         "[scan(1).las]～[scan(5).las] は既に存在します。\n[scan(4).las]、[scan(5).las] は今回の保存では書き込まないため、削除します。\n上書きしますか？",
         {"scan(1).las", "scan(2).las", "scan(3).las"}},
        {".xyz", 2,
         "[scan(1).xyz]～[scan(5).xyz] は既に存在します。\n[scan(4).xyz]、[scan(5).xyz] は今回の保存では書き込まないため、削除します。\n上書きしますか？",
         {"scan(1).xyz", "scan(2).xyz", "scan(3).xyz"}},
        {".xyz", 1,
         "[scan(1).xyz]～[scan(5).xyz] は既に存在します。\nこれらのファイルは、今回の保存で書き込むものは上書きし、書き込まないものは削除します（ファイルの数は書き込むまで決まりません）。\n保存しますか？",
         {"scan(1).xyz"}},
    };
    ASSERT_TRUE(std::filesystem::create_directories(m_work));
    UseThreeFileSplit();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ext) + " mode " + std::to_string(c.mode));
        m_view->Settings().lasSplitMode = c.mode;
        m_view->Settings().lasSizeLimitMb = 1;
        for (const auto& entry : std::filesystem::directory_iterator(m_work)) std::filesystem::remove_all(entry);
        const std::vector<std::string> others = {"scan" + std::string(c.ext), "scan(01)" + std::string(c.ext),
                                                 "scan(x)" + std::string(c.ext), "other(4)" + std::string(c.ext),
                                                 "scan(4).txt"};
        for (int n = 1; n <= 5; ++n) std::ofstream(m_work + "scan(" + std::to_string(n) + ")" + c.ext) << "old";
        for (const std::string& name : others) std::ofstream(m_work + name) << "not of this set";
        m_boxes->Clear();
        m_boxes->QueueAnswer(tessara::IDYES);
        TypeOnce(std::string("scan") + c.ext);
        Run(kExport);
        ASSERT_FALSE(BoxTexts().empty());
        EXPECT_EQ(BoxTexts().front(), c.question);
        EXPECT_EQ(BoxTexts().back(), "ファイルを保存しました。");
        std::vector<std::string> expected = c.written;
        expected.insert(expected.end(), others.begin(), others.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Names(m_work), expected);
        std::size_t points = 0;
        for (const std::string& name : c.written)
            points += std::string(c.ext) == ".las" ? LasPoints(m_work + name) : CountLines(ReadAll(m_work + name));
        EXPECT_EQ(points, std::size_t(kPoints + 25000));
        for (const std::string& name : others) EXPECT_EQ(ReadAll(m_work + name), "not of this set") << name;
    }
}

namespace {

struct LeftEntryCase {
    const char* name;
    const char* ext;
    bool link;      // scan(4) a link to another file; else scan(9) a folder
    int mode;       // 2 by points, 1 by size (the count of text files known only once written)
    const char* question;  // EXT stands for the extension
    int written;    // the files the save writes
};

class SplitSaveLeftEntryTest : public ExportCommandTest, public ::testing::WithParamInterface<LeftEntryCase> {};

// A question of the table with EXT standing for the extension.
std::string WithExtension(std::string question, const std::string& ext)
{
    for (std::size_t at = 0; (at = question.find("EXT", at)) != std::string::npos;) question.replace(at, 3, ext);
    return question;
}

} // namespace

// Of a split save's numbered names, a link the question names for deletion goes (the
// link, never the file it names), and a folder is none of its files: no question
// names it and it stays as it was.
TEST_P(SplitSaveLeftEntryTest, ALinkNamedForDeletionGoesAndAFolderStaysOutOfTheSave)
{
    const LeftEntryCase& c = GetParam();
    const std::string ext = c.ext;
    ASSERT_TRUE(std::filesystem::create_directories(m_work));
    UseThreeFileSplit();
    m_view->Settings().lasSplitMode = c.mode;
    m_view->Settings().lasSizeLimitMb = 1;
    for (int n = 1; n <= 4; ++n) std::ofstream(m_work + "scan(" + std::to_string(n) + ")" + ext) << "old";
    const std::string named = "named" + ext;
    std::ofstream(m_work + named) << "the file the link names";
    const std::string entry = c.link ? "scan(4)" + ext : "scan(9)" + ext;
    if (c.link) {
        std::filesystem::remove(m_work + entry);
        std::filesystem::create_symlink(named, m_work + entry);
    } else {
        std::filesystem::create_directory(m_work + entry);
        std::ofstream(m_work + entry + "/inside.txt") << "kept";
    }
    m_boxes->QueueAnswer(tessara::IDYES);
    TypeOnce("scan" + ext);
    Run(kExport);
    const std::string question = WithExtension(c.question, ext);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{question, "ファイルを保存しました。"}));
    std::vector<std::string> expected = {named};
    for (int n = 1; n <= c.written; ++n) expected.push_back("scan(" + std::to_string(n) + ")" + ext);
    if (!c.link) expected.push_back(entry);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(m_work), expected);
    EXPECT_EQ(ReadAll(m_work + named), "the file the link names");
    if (!c.link) {
        EXPECT_EQ(ReadAll(m_work + entry + "/inside.txt"), "kept");
    }
    std::size_t points = 0;
    for (int n = 1; n <= c.written; ++n) {
        const std::string file = m_work + "scan(" + std::to_string(n) + ")" + ext;
        points += ext == ".las" ? LasPoints(file) : CountLines(ReadAll(file));
    }
    EXPECT_EQ(points, std::size_t(kPoints + 25000));
}

constexpr const char* kFourNamedOneRemoved =
    "[scan(1)EXT]～[scan(4)EXT] は既に存在します。\n[scan(4)EXT] は今回の保存では書き込まないため、削除します。\n上書きしますか？";

INSTANTIATE_TEST_SUITE_P(
    Table, SplitSaveLeftEntryTest,
    ::testing::Values(
        LeftEntryCase{"las_link", ".las", true, 2, kFourNamedOneRemoved, 3},
        LeftEntryCase{"xyz_link", ".xyz", true, 2, kFourNamedOneRemoved, 3},
        LeftEntryCase{"las_folder", ".las", false, 2, kFourNamedOneRemoved, 3},
        LeftEntryCase{"xyz_folder", ".xyz", false, 2, kFourNamedOneRemoved, 3},
        LeftEntryCase{"xyz_folder_by_size", ".xyz", false, 1,
                      "[scan(1)EXT]～[scan(4)EXT] は既に存在します。\nこれらのファイルは、今回の保存で書き込むものは上書きし、書き込まないものは削除します（ファイルの数は書き込むまで決まりません）。\n保存しますか？",
                      1}),
    [](const ::testing::TestParamInfo<LeftEntryCase>& info) { return std::string(info.param.name); });

namespace {

struct StaleFileCase {
    const char* name;
    const char* ext;
    std::vector<int> existing;  // numbered files of the name there before the save
    const char* question;       // EXT stands for the extension
    int written;                // the files the save writes
};

class SplitSaveStaleFileTest : public ExportCommandTest, public ::testing::WithParamInterface<StaleFileCase> {};

} // namespace

// A save split by size into a folder holding numbered files of its name, one of them
// numbered past the files it writes: the question says what becomes of each file
// named (of a text save, whose count of files only the writing tells, that each is
// replaced when written and removed when not), いいえ leaves them all as they were,
// and after はい the name holds the new files alone.
TEST_P(SplitSaveStaleFileTest, TheQuestionSaysWhatBecomesOfEachFileNamed)
{
    const StaleFileCase& c = GetParam();
    const std::string ext = c.ext;
    ASSERT_TRUE(std::filesystem::create_directories(m_work));
    constexpr int kAdded = 60000;
    {
        std::lock_guard lock(m_view->ViewMutex());
        m_view->ModelStore().AddGroup(MakeLineGroup(kAdded));
    }
    m_view->Settings().lasSplitMode = 1;
    m_view->Settings().lasSizeLimitMb = 1;
    std::vector<std::string> old;
    for (const int n : c.existing) {
        old.push_back("scan(" + std::to_string(n) + ")" + ext);
        std::ofstream(m_work + old.back()) << "old " << n;
    }
    const std::string question = WithExtension(c.question, ext);

    m_boxes->QueueAnswer(tessara::IDNO);
    TypeOnce("scan" + ext);
    Run(kExport);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{question});
    std::vector<std::string> sorted = old;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Names(m_work), sorted);
    for (const int n : c.existing)
        EXPECT_EQ(ReadAll(m_work + "scan(" + std::to_string(n) + ")" + ext), "old " + std::to_string(n));

    m_boxes->Clear();
    m_boxes->QueueAnswer(tessara::IDYES);
    TypeOnce("scan" + ext);
    Run(kExport);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{question, "ファイルを保存しました。"}));
    std::vector<std::string> expected;
    std::size_t points = 0;
    for (int n = 1; n <= c.written; ++n) {
        expected.push_back("scan(" + std::to_string(n) + ")" + ext);
        const std::string file = m_work + expected.back();
        points += ext == ".las" ? LasPoints(file) : CountLines(ReadAll(file));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(m_work), expected);
    EXPECT_EQ(points, std::size_t(kPoints + kAdded));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SplitSaveStaleFileTest,
    ::testing::Values(
        StaleFileCase{"xyz_ninth", ".xyz", {9},
                      "[scan(9)EXT] は既に存在します。\nこのファイルは、今回の保存で書き込む場合は上書きし、書き込まない場合は削除します（ファイルの数は書き込むまで決まりません）。\n保存しますか？",
                      3},
        StaleFileCase{"las_ninth", ".las", {9},
                      "[scan(9)EXT] は既に存在します。\n[scan(9)EXT] は今回の保存では書き込まないため、削除します。\n保存しますか？",
                      2},
        StaleFileCase{"xyz_first_and_ninth", ".xyz", {1, 9},
                      "[scan(1)EXT]、[scan(9)EXT] は既に存在します。\nこれらのファイルは、今回の保存で書き込むものは上書きし、書き込まないものは削除します（ファイルの数は書き込むまで決まりません）。\n保存しますか？",
                      3},
        StaleFileCase{"las_first_and_ninth", ".las", {1, 9},
                      "[scan(1)EXT]、[scan(9)EXT] は既に存在します。\n[scan(9)EXT] は今回の保存では書き込まないため、削除します。\n上書きしますか？",
                      2}),
    [](const ::testing::TestParamInfo<StaleFileCase>& info) { return std::string(info.param.name); });

// A split limit of 0 in the profile is a split without a limit: the typed name is
// written as it stands, and the 0 goes back into the profile when the view closes.
TEST_F(ExportCommandTest, ASplitLimitOfZeroWritesThePlainNameAndStaysZero)
{
    struct Case {
        const char* key;
        int mode;
    };
    for (const Case& c : {Case{"psKeyLimiFileSize", 1}, Case{"psKeyLimiPointSize", 2}}) {
        m_view.reset();   // closed first: a view writes its settings as it closes
        const auto profile = std::make_shared<tessara::MemoryProfile>();
        profile->WriteProfileInt("SectionGlView", "psKeySaveLimitMode", c.mode);
        profile->WriteProfileInt("SectionGlView", c.key, 0);
        tessara::SetAppProfile(profile);
        StartView();
        ASSERT_EQ(m_view->Settings().lasSplitMode, c.mode) << c.key;
        Type("zero.xyz");
        m_boxes->Clear();
        Run(kExport);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"ファイルを保存しました。"}) << c.key;
        EXPECT_EQ(Names(m_work), std::vector<std::string>{"zero.xyz"}) << c.key;
        EXPECT_EQ(CountLines(ReadAll(m_work + "zero.xyz")), std::size_t(kPoints)) << c.key;
        m_view.reset();
        EXPECT_EQ(profile->GetProfileInt("SectionGlView", c.key, -1), 0) << c.key;
        EXPECT_EQ(profile->GetProfileInt("SectionGlView", "psKeySaveLimitMode", -1), c.mode) << c.key;
        std::filesystem::remove(m_work + "zero.xyz");
    }
}

// A working folder that cannot be made is said, and no dialog opens.
TEST_F(ExportCommandTest, AWorkingFolderThatCannotBeMadeIsSaid)
{
    std::ofstream(PathOf("plain-file")) << "x";
    const std::string folder = PathOf("plain-file") + "/work/";
    m_view->SetWorkFolder(folder);
    Run(kExport);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"作業フォルダを作成できませんでした。\n" + folder});
    EXPECT_TRUE((*m_script)->Dialogs().empty());
}

namespace {

// The lines the program logs while it lives.
class LogLines {
public:
    LogLines()
    {
        m_previous = tessara::SetLogSink([this](std::string_view line) {
            std::lock_guard lock(m_mutex);
            m_lines.emplace_back(line);
        });
    }
    ~LogLines() { tessara::SetLogSink(m_previous); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    // The lines that start with prefix.
    std::vector<std::string> Starting(const std::string& prefix)
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> found;
        for (const std::string& line : m_lines)
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        return found;
    }

private:
    tessara::LogSink m_previous;
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// TMPDIR for one test.
class TemporaryFolderAt {
public:
    explicit TemporaryFolderAt(const std::string& folder)
    {
        const char* old = std::getenv("TMPDIR");
        m_old = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolderAt()
    {
        if (m_old)
            ::setenv("TMPDIR", m_old->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    TemporaryFolderAt(const TemporaryFolderAt&) = delete;
    TemporaryFolderAt& operator=(const TemporaryFolderAt&) = delete;

private:
    std::optional<std::string> m_old;
};

} // namespace

// Saves that fail for want of room or of a writable folder: the user replaces a file
// through the export command, and one box names that file and the true reason, a log
// line says why, and the old file stays. The disks are small file systems of the
// test's own (root only).
TEST_F(ExportCommandTest, AFailedSaveNamesTheFileAndTheTrueReasonInOneBoxAndTheLog)
{
    enum class Disk { ReadOnly, Full, FullTemporaryFolder };
    struct Case {
        const char* file;
        Disk disk;
        const char* reason;   // after the file in the box; the temporary folder follows its fault
        const char* logged;   // how the log line starts, before the file
    };
    const Case cases[] = {
        {"a.tpf", Disk::ReadOnly, "保存先は読み取り専用です。", "model file "},
        {"a.tpf", Disk::Full, "ディスクの空き容量が不足しています。", "model file "},
        {"a.las", Disk::FullTemporaryFolder, "一時フォルダの空き容量が不足しています。", "LAS export to "},
        {"a.laz", Disk::FullTemporaryFolder, "一時フォルダの空き容量が不足しています。", "LAS export to "},
    };
    ASSERT_TRUE(std::filesystem::create_directories(m_work));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + std::string(c.disk == Disk::ReadOnly ? " read-only" : " full"));
        SmallFileSystem disk(PathOf("disk"));
        if (!disk.Mounted()) {
            GTEST_SKIP() << "no file system can be mounted here (root only)";
        }
        const bool onTemporary = c.disk == Disk::FullTemporaryFolder;
        const std::string path = (onTemporary ? m_work : PathOf("disk") + "/") + c.file;
        std::ofstream(path) << "old";
        if (c.disk == Disk::ReadOnly) {
            ASSERT_TRUE(disk.MakeReadOnly());
        }
        std::optional<TemporaryFolderAt> temporary;
        std::string folderFault;
        if (onTemporary) {
            temporary.emplace(PathOf("disk"));
            folderFault = "\n" + tessara::TempFolder();
        }
        if (c.disk != Disk::ReadOnly) disk.Fill(0);

        LogLines log;
        m_boxes->Clear();
        m_boxes->QueueAnswer(tessara::IDYES);  // replace it
        Type(path);
        Run(kExport);
        temporary.reset();
        const std::string question = "[" + std::string(c.file) + "] は既に存在します。\n上書きしますか？";
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{question, std::string(kSaveFailed) + "\n" + path + "\n" +
                                                                       c.reason + folderFault}));
        EXPECT_EQ(log.Starting(c.logged + path).size(), 1u);
        EXPECT_EQ(ReadAll(path), "old");
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
}

// A model that cannot be opened says so in its box, as ever, and the log says why.
TEST_F(ExportCommandTest, AModelThatCannotBeOpenedIsLoggedWithTheReason)
{
    ASSERT_TRUE(std::filesystem::create_directories(m_work));
    Type("whole.tpf");
    Run(kExport);
    const std::string whole = ReadAll(m_work + "whole.tpf");
    ASSERT_GT(whole.size(), 100u);
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"text.tpf", "old", "not a model file"},
        {"cut.tpf", whole.substr(0, whole.size() / 2), "damaged: the file ends early"},
        {"future.tpf", whole.substr(0, 4) + std::string("\x05\x01", 2) + whole.substr(6),
         "version 0x0105 is not one this viewer reads"},
    };
    FakeFrame frame;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_work + c.name;
        std::ofstream(path, std::ios::binary) << c.bytes;
        (*m_script)->Answer<FileSimpleDlg>([&](FileSimpleDlg::Values& v) {
            v.result = path;
            return tessara::IDOK;
        });
        LogLines log;
        m_boxes->Clear();
        Run(kOpen);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"ファイルを開くことができませんでした\nデータが破損している可能性があります"});
        EXPECT_EQ(log.Starting("model file "), std::vector<std::string>{"model file " + path + " not opened: " + c.reason});
        std::lock_guard lock(m_view->ViewMutex());
        EXPECT_EQ(m_view->ModelStore().GetGroupCount(), 1) << "the scene stays";
    }
}
