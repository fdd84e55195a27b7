// The deletions that ask first, meeting a host load on the viewer's pipe, the
// order made certain: the load arrives while the question is open (the scripted
// answer waits until the host has its reply), or it holds the view lock when the
// user has answered (stopped while it writes its undo snapshot until the deletion
// waits for the lock). Either way the deletion changes nothing, says so, keeps no
// undo step (the load keeps its own) and reports no success; without a load it
// deletes what the user confirmed. 全て deletes what is there when it acts, the
// load's data too, and leaves no step at all.
#include "UndoViewFixture.h"

#include "platform/AtomicFileWriter.h"
#include "viewer/commands/Deletion.h"
#include "viewer/files/ViewProgress.h"

#include <QLabel>

namespace {

using namespace undotest;
using grouptree::NodeKey;
using grouptree::NodeKind;

const fs::path kSlopeGroup = fs::path(TESSARA_SOURCE_DIR_PATH) / "examples/viewer/slope-group.dat";
constexpr std::int64_t kHostFigures = 4;  // the CAD the border file brings, in place of the site's
constexpr std::uint8_t kLineKind = 12;    // 線

enum class Load { None, WhileAsked, HoldingTheLock };

// What a case deletes and how it is measured.
enum class Target { ScanPoints, Figures, Everything };

struct Case {
    const char* name;
    Target target;
    const char* question;  // the box the load meets
    const char* done;      // the status text of success; null: the command reports none
};

const Case kCases[] = {
    {"PointDeleteKey", Target::ScanPoints, deletion::kAskPoints, nullptr},
    {"FigureDeleteKey", Target::Figures, deletion::kAskFigures, nullptr},
    {"RangeSelectedPoints", Target::ScanPoints, deletion::kAskPoints, deletion::kDonePoints},
    {"RangeSelectedFigures", Target::Figures, deletion::kAskFigures, deletion::kDoneFigures},
    {"RangeByHeight", Target::ScanPoints, deletion::kAskInside, deletion::kDoneRange},
    {"PaneGroup", Target::ScanPoints, grouppane::kDeleteQuestion, grouppane::kDeleteDone},
    {"PaneLineKind", Target::Figures, grouppane::kDeleteQuestion, grouppane::kDeleteDone},
    {"RangeAll", Target::Everything, deletion::kAllSecond, deletion::kDoneAll},
};

class DeletionHostLoadTest : public UndoViewTest, public ::testing::WithParamInterface<std::tuple<int, Load>> {
protected:
    void SetUp() override
    {
        UndoViewTest::SetUp();
        s_test = this;
        // The border file replaces the site's CAD with its own figures.
        m_border = m_work / "border.dat";
        ASSERT_EQ(RunBuildProgram("make-hostfile --points 40 --cad 4 --name 境界点群 " + m_border.string()), 0);
    }
    void TearDown() override
    {
        tessara::SetSaveStepHook(nullptr);
        m_boxes->SetWhileOpen(nullptr);
        m_host.reset();
        s_test = nullptr;
        UndoViewTest::TearDown();
    }

    const Case& TheCase() const { return kCases[std::get<0>(GetParam())]; }
    Load TheLoad() const { return std::get<1>(GetParam()); }

    std::int64_t Figures()
    {
        std::lock_guard lock(m_view->ViewMutex());
        return static_cast<std::int64_t>(Store().m_elmList.size());
    }
    std::int64_t Measure(Target target)
    {
        switch (target) {
        case Target::ScanPoints: return Group(m_scan) ? Group(m_scan)->GetCloudPointSize() : 0;
        case Target::Figures: return Figures();
        case Target::Everything: {
            std::lock_guard lock(m_view->ViewMutex());
            return deletion::StoredPoints(Store()) + static_cast<std::int64_t>(Store().m_elmList.size());
        }
        }
        return -1;
    }
    std::size_t Steps() { return m_view->FilesState().undo0.Size(); }
    std::string Status() { return m_frame->MessagePane()->text().toStdString(); }
    int BoxesSaying(const std::string& text)
    {
        int n = 0;
        for (const auto& box : m_boxes->ShownBoxes()) n += box.text == text ? 1 : 0;
        return n;
    }

    // The site, seen from above, with the west of its scan or one of its figures selected.
    void Site(Target target)
    {
        SendHostFile("--site --spacing 2");
        m_scan = IdOf("現況点群");
        ASSERT_NE(m_scan, 0u);
        ASSERT_TRUE(Route(cmd::kShowUp));
        Frame();
        if (target == Target::ScanPoints) {
            const CPCloudMng& g = *Group(m_scan);
            const double x0 = g.GetPCloudMinX(), y0 = g.GetPCloudMinY(), x1 = g.GetPCloudMaxX(), y1 = g.GetPCloudMaxY();
            SelectRectangle(x0 - 1, y0 - 1, x0 + (x1 - x0) / 3, y1 + 1, g.GetPCloudMinZ());
            ASSERT_GT(SelectedPoints(), 0u);
        } else if (target == Target::Figures) {
            ASSERT_GT(Figures(), kHostFigures);
            PT p;
            {
                std::lock_guard lock(m_view->ViewMutex());
                for (const CElmData& e : Store().m_elmList)
                    if (e.m_nKind == kLineKind && !e.m_ptLists.empty() && !e.m_ptLists[0].empty()) {
                        p = e.m_ptLists[0][0];
                        break;
                    }
            }
            ASSERT_TRUE(Route(cmd::kCadSelect));
            Frame();
            ClickView(At(p.x(), p.y(), p.z()));
            ASSERT_FALSE(m_view->BuffersState().selectedCadElements.empty()) << "the click selected no figure";
        }
    }

    // The delete dialog applied with its mode (32929 全て, 32930 選択図形, 32931 高さ指定).
    void ApplyDeleteDialog(int mode, double lower = 0, double upper = 0)
    {
        ASSERT_TRUE(Route(kDeleteDialog));
        CDeleteDlg* dialog = m_view->DeleteDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(ProcessEventsUntil([&] { return dialog->isVisible(); }));
        const std::size_t boxes = m_boxes->Count();
        if (mode == 32931) {
            ApplyElevationRange(*dialog, lower, upper);
        } else {
            ControlIds::Find<QRadioButton>(dialog, mode)->click();
            ControlIds::Find<QPushButton>(dialog, 1)->click();
        }
        ASSERT_TRUE(ProcessEventsUntil([&] { return m_view->DeleteDialog() == nullptr && m_boxes->Count() > boxes; }));
    }

    // The case's command, its questions answered yes.
    void RunCommand(const Case& c)
    {
        const std::string name = c.name;
        if (name == "RangeAll") {
            m_boxes->QueueAnswer(tessara::IDOK);
            m_boxes->QueueAnswer(tessara::IDOK);
            ApplyDeleteDialog(32929);
            return;
        }
        m_boxes->QueueAnswer(tessara::IDYES);
        if (name == "PointDeleteKey" || name == "FigureDeleteKey") {
            Key(Qt::Key_Delete);
        } else if (name == "RangeSelectedPoints" || name == "RangeSelectedFigures") {
            ApplyDeleteDialog(32930);
        } else if (name == "RangeByHeight") {
            const CPCloudMng& g = *Group(m_scan);
            ApplyDeleteDialog(32931, g.GetPCloudMinZ() - 1, (g.GetPCloudMinZ() + g.GetPCloudMaxZ()) / 2);
        } else if (name == "PaneGroup") {
            ClickLabel({NodeKind::Group, m_scan, 0});
            ASSERT_TRUE(Route(grouppane::kGroupDelete));
        } else if (name == "PaneLineKind") {
            int slot = -1;
            for (int s = 0; s < CModelDataMng::kCadLayerCount && slot < 0; ++s)
                if (Store().m_cadLayers[std::size_t(s)].present && Store().m_cadLayers[std::size_t(s)].id == kLineKind)
                    slot = s;
            ASSERT_GE(slot, 0) << "the site has no lines";
            ClickLabel({NodeKind::CadType, 0, slot});
            ASSERT_TRUE(Route(grouppane::kGroupDelete));
        }
    }
    void ClickLabel(const NodeKey& key)
    {
        Frame();
        QTreeWidgetItem* item = Pane().ItemOf(key);
        ASSERT_NE(item, nullptr);
        const QRect rect = grouppanetest::ShownItemRect(Pane().Tree(), item);
        QTest::mouseClick(Pane().Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.left() + 48, rect.center().y()));
        QApplication::processEvents();
        ASSERT_EQ(Pane().Tree()->currentItem(), item);
    }

    // The host sends while the case's question is open: the answer comes once the
    // host has its reply, or once the load holds the view lock.
    void SendWhileAsked(const fs::path& file)
    {
        m_boxes->SetWhileOpen([this, file](const tessara::ScriptedMessageBoxes::Shown& box) {
            if (box.text != TheCase().question || m_host) return;
            if (TheLoad() == Load::HoldingTheLock) tessara::SetSaveStepHook(HoldTheLoadUntilTheCommandWaits);
            m_host = std::make_unique<HostSendInBackground>(CopyToSend(file));
            if (TheLoad() == Load::WhileAsked) {
                m_loadInPlace = ProcessEventsUntil([&] { return m_host->Answered(); }) && m_host->Status() == 0;
                Frame();  // the pane shows the loaded scene
                m_stepsAfterLoad = Steps();
                m_afterLoad = Measure(TheCase().target);
            } else {
                m_loadInPlace = ProcessEventsUntil([&] { return m_loadHeld.load() || m_host->Answered(); }) &&
                                m_loadHeld.load();
            }
        });
    }
    // The load writes its snapshot under the view lock: it goes on once the
    // command waits for the lock.
    static void HoldTheLoadUntilTheCommandWaits(tessara::SaveStep, std::uint64_t)
    {
        DeletionHostLoadTest& t = *s_test;
        if (!t.m_view->ViewMutex().HeldByThisThread() || t.m_loadHeld.exchange(true)) return;
        t.m_commandWaited = UntilLockIsAwaited(*t.m_view);
    }

    static inline DeletionHostLoadTest* s_test = nullptr;
    fs::path m_border;
    std::uint64_t m_scan = 0;
    std::unique_ptr<HostSendInBackground> m_host;
    bool m_loadInPlace = false;
    std::size_t m_stepsAfterLoad = 0;
    std::int64_t m_afterLoad = -1;
    std::atomic<bool> m_loadHeld{false};
    std::atomic<bool> m_commandWaited{false};
};

} // namespace

TEST_P(DeletionHostLoadTest, DeletesWhatTheUserConfirmedOrNothingWithAWord)
{
    const Case& c = TheCase();
    const Load load = TheLoad();
    Site(c.target);
    if (HasFatalFailure()) return;
    const std::int64_t before = Measure(c.target);
    const std::size_t steps = Steps();
    // The points' cases meet the slope group (which clears the point selection);
    // the figures' cases and 全て meet the border file (which replaces the CAD).
    const fs::path file = c.target == Target::ScanPoints ? kSlopeGroup : m_border;
    if (load != Load::None) SendWhileAsked(file);

    RunCommand(c);
    if (HasFatalFailure()) return;
    if (m_host) {
        ASSERT_TRUE(ProcessEventsUntil([&] { return m_host->Answered(); }));
        ASSERT_EQ(m_host->Status(), 0) << "the host's load was refused";
    }
    tessara::SetSaveStepHook(nullptr);
    Frame();

    const std::int64_t after = Measure(c.target);
    if (load == Load::None) {
        EXPECT_LT(after, before) << "nothing was deleted";
        EXPECT_EQ(BoxesSaying(filetexts::kHostChangedMeanwhile), 0);
        if (c.done != nullptr) {
            EXPECT_EQ(Status(), c.done);
        }
    } else {
        ASSERT_NE(m_host, nullptr) << "the question never came";
        EXPECT_TRUE(m_loadInPlace) << "the load did not come while the question was open";
        if (load == Load::HoldingTheLock) {
            EXPECT_TRUE(m_commandWaited.load()) << "the command did not wait for the load";
        }
        if (c.done != nullptr && c.target != Target::Everything) {
            EXPECT_NE(Status(), c.done) << "success reported";
        }
    }
    if (c.target == Target::Everything) {
        // 全て: everything there when it acts goes, the load's data too, with the history.
        EXPECT_EQ(after, 0);
        EXPECT_EQ(Steps(), 0u);
        EXPECT_FALSE(CanUndo());
        EXPECT_EQ(BoxesSaying(filetexts::kHostChangedMeanwhile), 0);
        return;
    }
    if (load == Load::None) {
        EXPECT_EQ(Steps(), steps + 1);
        ASSERT_TRUE(CanUndo());
        CtrlZ();
        Frame();
        EXPECT_EQ(Measure(c.target), before) << "the undo brought the deleted data back";
        return;
    }
    EXPECT_EQ(BoxesSaying(filetexts::kHostChangedMeanwhile), 1) << "the user was not told";
    // Nothing deleted: the scan as it was, or the figures the load brought.
    EXPECT_EQ(after, c.target == Target::ScanPoints ? before : kHostFigures);
    // The load's step alone, which one Ctrl+Z takes back.
    if (load == Load::WhileAsked) {
        EXPECT_EQ(after, m_afterLoad);
        EXPECT_EQ(Steps(), m_stepsAfterLoad);
    }
    EXPECT_EQ(Steps(), steps + 1);
    ASSERT_TRUE(CanUndo());
    CtrlZ();
    Frame();
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(Measure(c.target), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeletionHostLoadTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(kCases))),
                                            ::testing::Values(Load::None, Load::WhileAsked, Load::HoldingTheLock)),
                         [](const ::testing::TestParamInfo<std::tuple<int, Load>>& info) {
                             const Load load = std::get<1>(info.param);
                             return std::string(kCases[std::get<0>(info.param)].name) +
                                    (load == Load::None ? "WithoutLoad"
                                                        : load == Load::WhileAsked ? "LoadWhileAsked" : "LoadHoldingTheLock");
                         });
