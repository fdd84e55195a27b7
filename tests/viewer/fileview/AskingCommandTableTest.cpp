// Every command that asks the user first (a dialog, a question, a file dialog)
// meeting a host load sent by fake-host, in each order of the two threads: no
// load, the load installed while the command asks, and the load holding the view
// lock when the user has answered (stopped in its undo snapshot until the command
// waits for the lock). The command acts on what the user confirmed, or changes
// and writes nothing, says so and keeps no step: one Ctrl+Z then takes back
// exactly the last change (the command's, or the load's).
//
// The deletions have their own table (DeletionHostLoadTest); the pane's rename and
// colour, which act on the group edited by its id, are met in AskingHostLoadTest.
#include "UndoViewFixture.h"

#include "tests/viewer/app/RegisteringHost.h"

#include "platform/AtomicFileWriter.h"
#include "viewer/commands/Deletion.h"
#include "viewer/commands/PointSampling.h"
#include "viewer/commands/TinGeneration.h"
#include "viewer/dialogs/BitmapFile.h"
#include "viewer/dialogs/VurGridDlg.h"
#include "viewer/dialogs/VurOutRemoveDlg.h"
#include "viewer/dialogs/VurRadiusDlg.h"
#include "viewer/files/ViewProgress.h"
#include "viewer/render/ShellHooks.h"

#include <algorithm>
#include <cstdlib>

namespace {

using namespace undotest;
using grouptree::NodeKey;
using grouptree::NodeKind;

const fs::path kSlopeGroup = fs::path(TESSARA_SOURCE_DIR_PATH) / "examples/viewer/slope-group.dat";
constexpr int kSitePoints = 12380;  // the site's ground scan at 0.5 m
constexpr unsigned kExport = 32837;
constexpr unsigned kMakeTinFromCadId = 32791;
constexpr unsigned kSampleGrid = 32807;
constexpr unsigned kSampleGridMinZ = 32808;
constexpr unsigned kSampleGridMaxZ = 32809;
constexpr unsigned kFilterRadius = 32812;
constexpr unsigned kFilterOutlier = 32813;
constexpr unsigned kTinToCad = 32798;
constexpr COLORREF kMagenta = 0x00FF00FF;

enum class Load { None, WhileAsked, AnswerWaitsForLock };

// How a command's outcome shows, and whether 元に戻す takes it back.
enum class Outcome {
    Undoable,      // a change one Ctrl+Z takes back
    Irreversible,  // a change that empties the history
    WritesFile,    // a file written, the scene unchanged
    HandsToHost,   // the shown TINs handed to the host, the scene unchanged
    Replaces,      // the scene replaced by a model file, the history emptied
};

struct Row {
    const char* name;
    Outcome outcome;
};

const Row kRows[] = {
    {"GroupRegistration", Outcome::Undoable},
    {"TinOfASelection", Outcome::Undoable},
    {"FigureColour", Outcome::Undoable},
    {"TinOfTheWholeClouds", Outcome::Undoable},
    {"TinFromCad", Outcome::Undoable},
    {"GridFilter", Outcome::Irreversible},
    {"GridLowestFilter", Outcome::Irreversible},
    {"GridHighestFilter", Outcome::Irreversible},
    {"NeighbourFilter", Outcome::Irreversible},
    {"OutlierFilter", Outcome::Irreversible},
    {"ExportSim", Outcome::WritesFile},
    {"ExportXyz", Outcome::WritesFile},
    {"ExportLas", Outcome::WritesFile},
    {"ExportLandXml", Outcome::WritesFile},
    {"ExportModel", Outcome::WritesFile},
    {"ExportBitmap", Outcome::WritesFile},
    {"OpenModel", Outcome::Replaces},
    {"TinToCad", Outcome::HandsToHost},
};

const char* LoadName(Load load)
{
    switch (load) {
    case Load::None: return "WithoutLoad";
    case Load::WhileAsked: return "LoadWhileAsked";
    case Load::AnswerWaitsForLock: return "AnswerWaitsForTheLoad";
    }
    return "";
}

class AskingCommandTableTest : public UndoViewTest, public ::testing::WithParamInterface<std::tuple<int, Load>> {
protected:
    void SetUp() override
    {
        UndoViewTest::SetUp();
        s_test = this;
        m_oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        // The LAS converter of this build.
        ::setenv("PATH", (std::string(TESSARA_BINARY_DIR_PATH) + "/bin:" + m_oldPath).c_str(), 1);
        m_view->Settings().lasSplitMode = 0;
        m_hooks = TheExportHooks();
        m_chooseKind = ShellHooks::Instance().chooseTinToCadKind;
    }
    void TearDown() override
    {
        tessara::SetSaveStepHook(nullptr);
        m_boxes->SetWhileOpen(nullptr);
        m_host.reset();
        TheExportHooks() = m_hooks;
        ShellHooks::Instance().chooseTinToCadKind = m_chooseKind;
        if (m_colours) ColorDialogService::Set(m_previousColours);
        m_registering.reset();
        ::setenv("PATH", m_oldPath.c_str(), 1);
        s_test = nullptr;
        UndoViewTest::TearDown();
    }

    const Row& TheRow() const { return kRows[std::get<0>(GetParam())]; }
    Load TheLoad() const { return std::get<1>(GetParam()); }
    std::string RowName() const { return TheRow().name; }
    std::size_t Steps() { return m_view->FilesState().undo0.Size(); }
    int BoxesSaying(const std::string& text)
    {
        int n = 0;
        for (const auto& box : m_boxes->ShownBoxes()) n += box.text == text ? 1 : 0;
        return n;
    }

    // Called while the command asks: the host sends its group now, installed
    // before the user answers, or held under the view lock until the command,
    // after the answer, waits for that lock.
    void HostLoadsNow()
    {
        if (TheLoad() == Load::None || m_host) return;
        if (TheLoad() == Load::AnswerWaitsForLock) tessara::SetSaveStepHook(StopTheLoadUntilTheCommandWaits);
        m_host = std::make_unique<HostSendInBackground>(CopyToSend(kSlopeGroup));
        if (TheLoad() == Load::WhileAsked) {
            m_loadInPlace = ProcessEventsUntil([&] { return m_host->Answered(); }) && m_host->Status() == 0;
        } else {
            m_loadInPlace =
                ProcessEventsUntil([&] { return m_loadHeld.load() || m_host->Answered(); }) && m_loadHeld.load();
        }
    }
    static void StopTheLoadUntilTheCommandWaits(tessara::SaveStep, std::uint64_t)
    {
        AskingCommandTableTest& t = *s_test;
        if (!t.m_view->ViewMutex().HeldByThisThread() || t.m_loadHeld.exchange(true)) return;
        t.m_commandWaited = UntilLockIsAwaited(*t.m_view);
    }

    std::string Target() const
    {
        const std::string name = RowName();
        if (name == "ExportSim") return (m_work / "out.sim").string();
        if (name == "ExportXyz") return (m_work / "out.xyz").string();
        if (name == "ExportLas") return (m_work / "out.las").string();
        if (name == "ExportLandXml") return (m_work / "out.xml").string();
        if (name == "ExportModel") return (m_work / "out.tpf").string();
        if (name == "ExportBitmap") return (m_work / "out.bmp").string();
        return {};
    }

    // What the row's command changes, as a number.
    std::int64_t Measure()
    {
        const std::string name = RowName();
        std::lock_guard lock(m_view->ViewMutex());
        const CPCloudMng* scan = Group(m_scan);
        if (name == "TinOfTheWholeClouds" || name == "TinOfASelection") return scan ? scan->GetTriangleCount() : -1;
        if (name == "GroupRegistration") {
            for (const auto& g : Store().m_groups)
                if (g && g->m_name == "登録群" && g->GetCloudPointSize() > 0) return 1;
            return 0;
        }
        if (name == "FigureColour") {
            std::int64_t n = 0;
            for (const CElmData& figure : Store().m_elmList) n += figure.m_nColor == kMagenta ? 1 : 0;
            return n;
        }
        if (name == "TinFromCad") return Store().m_cadTin.GetTriangleCount();
        if (TheRow().outcome == Outcome::Irreversible) return scan ? scan->GetCloudPointSize() : -1;
        if (TheRow().outcome == Outcome::WritesFile) return fs::exists(Target()) ? 1 : 0;
        if (TheRow().outcome == Outcome::HandsToHost) return m_registering ? m_registering->Requests() : 0;
        return scan != nullptr ? 1 : 0;
    }

    template <class Dlg>
    void AnswerFilter(std::function<void(typename Dlg::Values&)> set)
    {
        Answer<Dlg>([this, set](typename Dlg::Values& v) {
            HostLoadsNow();
            set(v);
            return tessara::IDOK;
        });
        m_boxes->QueueAnswer(tessara::IDOK);
        m_boxes->QueueAnswer(tessara::IDOK);
    }

    // The row's command as the user runs it, every question answered yes.
    void RunCommand()
    {
        const std::string name = RowName();
        const auto grid = [](VurGridDlg::Values& v) { v.cellM = {5.0, 5.0, 5.0}; };
        if (name == "GroupRegistration") {
            AnswerRegistration("登録群", -1, [this] { HostLoadsNow(); });
            ASSERT_TRUE(Route(kRegisterAsGroup));
        } else if (name == "FigureColour") {
            m_colours = std::make_shared<ColourAnswer>([this]() -> std::optional<COLORREF> {
                HostLoadsNow();
                return kMagenta;
            });
            m_previousColours = ColorDialogService::Set(m_colours);
            ASSERT_TRUE(Route(cmd::kCadFigureColour));
        } else if (name == "TinOfTheWholeClouds" || name == "TinOfASelection" || name == "TinFromCad") {
            Answer<MakeTinDlg>([this](MakeTinDlg::Values&) {
                HostLoadsNow();
                return tessara::IDOK;
            });
            ASSERT_TRUE(Route(name == "TinFromCad" ? kMakeTinFromCadId : cmd::kMakeTin));
        } else if (name == "GridFilter" || name == "GridLowestFilter" || name == "GridHighestFilter") {
            AnswerFilter<VurGridDlg>(grid);
            ASSERT_TRUE(Route(name == "GridFilter" ? kSampleGrid : name == "GridLowestFilter" ? kSampleGridMinZ
                                                                                                : kSampleGridMaxZ));
        } else if (name == "NeighbourFilter") {
            AnswerFilter<VurRadiusDlg>([](VurRadiusDlg::Values&) {});
            ASSERT_TRUE(Route(kFilterRadius));
        } else if (name == "OutlierFilter") {
            AnswerFilter<VurOutRemoveDlg>([](VurOutRemoveDlg::Values&) {});
            ASSERT_TRUE(Route(kFilterOutlier));
        } else if (TheRow().outcome == Outcome::WritesFile) {
            TheExportHooks().chooseSaveFile = [this](const std::string&, int&, const std::string&) {
                HostLoadsNow();
                return std::optional<std::string>(Target());
            };
            TheExportHooks().commaTextOptions = [](int&, int&, const std::string&) { return true; };
            TheExportHooks().landXmlAttributes = [](LxDATA_Project&, LxDATA_Application&, LxDATA_Coordinate&) {
                return true;
            };
            TheExportHooks().writeBitmap = [this](const std::string& path) { return WriteBitmapFile(*m_view, path); };
            ASSERT_TRUE(Route(kExport));
        } else if (name == "OpenModel") {
            const fs::path model = m_work / "small-site.tpf";
            fs::copy_file(fs::path(TESSARA_SOURCE_DIR_PATH) / "examples/models/small-site.tpf", model,
                          fs::copy_options::overwrite_existing);
            TheExportHooks().chooseFile = [this, model](const std::string&, const std::string&, const std::string&) {
                HostLoadsNow();
                return std::optional<std::string>(model.string());
            };
            ASSERT_TRUE(Route(kFileOpen));
        } else if (name == "TinToCad") {
            m_registering = std::make_unique<RegisteringHost>();
            ASSERT_TRUE(m_registering->Created());
            ShellHooks::Instance().chooseTinToCadKind = [this](QWidget*, int&) {
                HostLoadsNow();
                return true;
            };
            ASSERT_TRUE(Route(kTinToCad));
        } else {
            FAIL() << "no command for " << name;
        }
    }

    static inline AskingCommandTableTest* s_test = nullptr;
    std::uint64_t m_scan = 0;
    std::unique_ptr<HostSendInBackground> m_host;
    bool m_loadInPlace = false;
    std::atomic<bool> m_loadHeld{false};
    std::atomic<bool> m_commandWaited{false};
    ExportHooks m_hooks;
    std::function<bool(QWidget*, int&)> m_chooseKind;
    std::unique_ptr<RegisteringHost> m_registering;
    std::shared_ptr<ColorDialogService> m_colours, m_previousColours;
    std::string m_oldPath;
};

} // namespace

TEST_P(AskingCommandTableTest, ActsOnWhatTheUserConfirmedOrNothingWithAWord)
{
    const Row& row = TheRow();
    const Load load = TheLoad();
    m_scan = SiteFromAbove();
    ASSERT_NE(m_scan, 0u);
    ASSERT_EQ(Group(m_scan)->GetCloudPointSize(), kSitePoints);
    // A change of the user's own first, so there is a history to keep or end: the
    // scan's lowest point deleted by 範囲削除.
    const double lowest = Group(m_scan)->GetPCloudMinZ();
    DeleteByElevation(lowest - 1e-3, lowest + 1e-4);
    // LandXML and the host take shown TINs: the site's scan is meshed first.
    if (RowName() == "ExportLandXml" || RowName() == "TinToCad") MakeTinFromPoints();
    // The selections the commands act on: the scan's western third, or one figure.
    if (RowName() == "GroupRegistration" || RowName() == "TinOfASelection") {
        const CPCloudMng& g = *Group(m_scan);
        const double x0 = g.GetPCloudMinX(), y0 = g.GetPCloudMinY(), x1 = g.GetPCloudMaxX(), y1 = g.GetPCloudMaxY();
        SelectRectangle(x0 - 1, y0 - 1, x0 + (x1 - x0) / 3, y1 + 1, g.GetPCloudMinZ());
        ASSERT_GT(SelectedPoints(), 0u);
    }
    if (RowName() == "FigureColour") {
        ASSERT_GE(SelectOneFigure(), 0);
    }
    const std::int64_t scanPoints = Group(m_scan)->GetCloudPointSize();
    ASSERT_LT(scanPoints, kSitePoints);
    const std::int64_t before = Measure();
    const std::size_t steps = Steps();
    ASSERT_GT(steps, 0u);

    RunCommand();
    if (HasFatalFailure()) return;
    if (m_host) {
        ASSERT_TRUE(ProcessEventsUntil([&] { return m_host->Answered(); }));
        ASSERT_EQ(m_host->Status(), 0) << "the host's load was refused";
    }
    tessara::SetSaveStepHook(nullptr);
    Frame();
    const std::int64_t after = Measure();

    if (load == Load::None) {
        EXPECT_EQ(BoxesSaying(filetexts::kHostChangedMeanwhile), 0);
        switch (row.outcome) {
        case Outcome::Undoable:
            EXPECT_GT(after, before) << "nothing was made";
            EXPECT_EQ(Steps(), steps + 1);
            CtrlZ();
            Frame();
            EXPECT_EQ(Measure(), before) << "the undo took back the change";
            EXPECT_EQ(Steps(), steps);
            break;
        case Outcome::Irreversible:
            if (RowName().rfind("Grid", 0) == 0) {
                EXPECT_LT(after, before) << "nothing was thinned";
            }
            EXPECT_EQ(Steps(), 0u) << "the history stays after a change that cannot be undone";
            EXPECT_FALSE(CanUndo());
            break;
        case Outcome::WritesFile:
            EXPECT_EQ(after, 1) << "no file written";
            EXPECT_EQ(Steps(), steps) << "a save keeps a step";
            break;
        case Outcome::HandsToHost:
            EXPECT_EQ(after, 1) << "nothing handed to the host";
            EXPECT_GT(m_registering->Items(), 0);
            EXPECT_EQ(Steps(), steps);
            break;
        case Outcome::Replaces:
            EXPECT_EQ(after, 0) << "the model did not replace the site";
            EXPECT_EQ(Steps(), 0u);
            break;
        }
        return;
    }

    ASSERT_NE(m_host, nullptr) << "the command never asked";
    EXPECT_TRUE(m_loadInPlace) << "the load did not come while the command asked";
    if (load == Load::AnswerWaitsForLock) {
        EXPECT_TRUE(m_commandWaited.load()) << "the command did not wait for the load";
    }
    EXPECT_EQ(BoxesSaying(filetexts::kHostChangedMeanwhile), 1) << "the user was not told";
    EXPECT_EQ(after, before) << "the command acted on a scene the user never saw";
    EXPECT_NE(IdOf("斜面点群"), 0u) << "the host's group is there";
    if (TheRow().outcome != Outcome::Undoable && TheRow().outcome != Outcome::Replaces) {
        EXPECT_EQ(Group(m_scan)->GetCloudPointSize(), scanPoints) << "the scan was thinned";
    }
    // The load's step alone, which one Ctrl+Z takes back.
    EXPECT_EQ(Steps(), steps + 1);
    ASSERT_TRUE(CanUndo());
    CtrlZ();
    Frame();
    EXPECT_EQ(IdOf("斜面点群"), 0u) << "the newest step was not the load's";
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(Measure(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AskingCommandTableTest,
    ::testing::Combine(::testing::Range(0, int(std::size(kRows))),
                       ::testing::Values(Load::None, Load::WhileAsked, Load::AnswerWaitsForLock)),
    [](const ::testing::TestParamInfo<std::tuple<int, Load>>& info) {
        return std::string(kRows[std::get<0>(info.param)].name) + LoadName(std::get<1>(info.param));
    });

namespace {

// The site with twenty steps held, each a deletion of one elevation by 範囲削除.
class FullHistoryTest : public UndoViewTest {
protected:
    std::map<std::string, std::string> SlotFiles()
    {
        std::map<std::string, std::string> files;
        const UndoList& list = m_view->FilesState().undo0;
        for (int slot = 0; slot < UndoList::kSlotFiles; ++slot) {
            const std::string name = list.SlotName(slot);
            for (const std::string& file : {name, UndoList::PictureName(name)})
                if (fs::exists(file)) files[file] = tessara::ReadWholeFile(file).value_or("");
        }
        return files;
    }
    std::uint64_t TwentySteps()
    {
        const std::uint64_t scan = SiteFromAbove();
        std::vector<float> heights;
        {
            std::lock_guard lock(m_view->ViewMutex());
            for (const auto& p : Group(scan)->m_points) heights.push_back(p.z);
        }
        std::sort(heights.begin(), heights.end());
        heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
        EXPECT_GT(heights.size(), 40u);
        for (std::size_t i = 0; Steps() < UndoList::kSlots && i < heights.size(); i += heights.size() / 40) {
            const double z = heights[i];
            DeleteByElevation(z - 1e-4, z + 1e-4);
            if (m_afterFirst < 0) m_afterFirst = Group(scan)->GetCloudPointSize();
        }
        EXPECT_EQ(Steps(), std::size_t(UndoList::kSlots));
        return scan;
    }
    std::size_t Steps() { return m_view->FilesState().undo0.Size(); }
    // The scan's points after the first deletion (the site's load itself keeps no
    // step: the scene had no frame before it).
    std::int64_t m_afterFirst = -1;
};

} // namespace

// 範囲削除 高さ指定 on a range that holds no point, with twenty steps held: it says
// so, and the history stays byte for byte (the oldest step too); the twenty undos
// then take back every deletion that removed points.
TEST_F(FullHistoryTest, AnEmptyRangeSaysSoAndLeavesTheHistoryWhole)
{
    const std::uint64_t scan = TwentySteps();
    if (HasFailure()) return;
    const std::map<std::string, std::string> held = SlotFiles();
    const std::int64_t points = Group(scan)->GetCloudPointSize();
    const double top = Group(scan)->GetPCloudMaxZ();
    const std::size_t boxes = m_boxes->Count();

    DeleteByElevation(top + 10, top + 20);

    ASSERT_GT(m_boxes->Count(), boxes + 1) << "nothing said after the question";
    EXPECT_EQ(m_boxes->ShownBoxes().back().text, deletion::kNothingInside);
    EXPECT_EQ(Group(scan)->GetCloudPointSize(), points);
    EXPECT_EQ(Steps(), std::size_t(UndoList::kSlots));
    EXPECT_TRUE(SlotFiles() == held) << "the history changed";
    // The undos still reach back to the site as it came, and then to the load.
    // The twenty undos reach back to the site as it came.
    for (int i = 0; i < UndoList::kSlots; ++i) CtrlZ();
    Frame();
    EXPECT_EQ(Steps(), 0u);
    EXPECT_EQ(Group(scan)->GetCloudPointSize(), kSitePoints);
}

// A step that changes something with twenty held costs the oldest, and only it.
TEST_F(FullHistoryTest, AKeptStepWithTwentyHeldCostsTheOldest)
{
    const std::uint64_t scan = TwentySteps();
    if (HasFailure()) return;
    const std::int64_t points = Group(scan)->GetCloudPointSize();
    std::vector<float> heights;
    for (const auto& p : Group(scan)->m_points) heights.push_back(p.z);
    const double z = heights[heights.size() / 2];
    DeleteByElevation(z - 1e-4, z + 1e-4);
    ASSERT_LT(Group(scan)->GetCloudPointSize(), points);
    EXPECT_EQ(Steps(), std::size_t(UndoList::kSlots));
    CtrlZ();
    Frame();
    EXPECT_EQ(Group(scan)->GetCloudPointSize(), points);
    // The first deletion's step went, and only it: the undos reach back to the
    // scan as that deletion left it.
    for (int i = 1; i < UndoList::kSlots; ++i) CtrlZ();
    Frame();
    EXPECT_FALSE(CanUndo());
    EXPECT_EQ(Group(scan)->GetCloudPointSize(), m_afterFirst);
}

// The pane's 削除 on a node the tree shows after a copy or a rename rebuilt it:
// the host's group loaded before (no frame drawn since) is deleted as the user
// confirmed; no load came after the tree showed it.
class PaneDeleteAfterEditTest : public UndoViewTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PaneDeleteAfterEditTest, DeletesTheNodeTheTreeShows)
{
    const bool copy = GetParam();
    const std::uint64_t scan = SiteFromAbove();
    ASSERT_NE(scan, 0u);
    // No frame from here on: the tree is brought up to date by the pane's own edit.
    m_view->hide();
    {
        HostSendInBackground host(CopyToSend(kSlopeGroup));
        ASSERT_TRUE(ProcessEventsUntil([&] { return host.Answered(); }));
        ASSERT_EQ(host.Status(), 0);
    }
    QApplication::processEvents();
    const std::uint64_t slope = IdOf("斜面点群");
    ASSERT_NE(slope, 0u);
    SelectGroupNode(scan);
    if (copy) {
        ASSERT_TRUE(Route(grouppane::kGroupCopy));
    } else {
        Answer<CGroupRenameDlg>([](CGroupRenameDlg::Values& v) {
            v.name = "北側の地盤";
            return tessara::IDOK;
        });
        ASSERT_TRUE(Route(grouppane::kGroupRename));
    }
    QApplication::processEvents();
    ASSERT_NE(Pane().ItemOf({NodeKind::Group, slope, 0}), nullptr) << "the tree does not show the host's group";
    const std::size_t steps = m_view->FilesState().undo0.Size();

    SelectGroupNode(slope);
    m_boxes->QueueAnswer(tessara::IDYES);
    ASSERT_TRUE(Route(grouppane::kGroupDelete));
    m_view->show();
    Frame();

    for (const auto& box : m_boxes->ShownBoxes()) EXPECT_NE(box.text, filetexts::kHostChangedMeanwhile);
    EXPECT_EQ(IdOf("斜面点群"), 0u) << "the confirmed group was not deleted";
    EXPECT_EQ(m_view->FilesState().undo0.Size(), steps + 1);
    CtrlZ();
    Frame();
    EXPECT_NE(IdOf("斜面点群"), 0u) << "one Ctrl+Z brings the group back";
}

INSTANTIATE_TEST_SUITE_P(Edits, PaneDeleteAfterEditTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AfterACopy" : "AfterARename");
                         });
