// Commands that ask the user first meeting a host load on the viewer's pipe, the
// order made certain: the load arrives while the dialog or question is open (its
// script sends it and waits until the host has its answer), or the user answers
// while the load holds the view lock (the load is stopped in its snapshot until
// the command waits for the lock). Either way the command acts on what the user
// confirmed or changes nothing, says so, reports no success and keeps no step:
// the only step left is the load's own.
#include "UndoViewFixture.h"

#include "platform/AtomicFileWriter.h"
#include "viewer/commands/TinGeneration.h"
#include "viewer/dialogs/CColorButton.h"
#include "viewer/files/ViewProgress.h"

namespace {

using namespace undotest;

const fs::path kExamples = fs::path(TESSARA_SOURCE_DIR_PATH) / "examples/viewer";
const fs::path kSlopeGroup = kExamples / "slope-group.dat";
constexpr int kSitePoints = 12380;  // the site's ground scan at 0.5 m
constexpr COLORREF kMagenta = 0x00FF00FF;

// The two orders of the load and the user's answer.
enum class LoadOrder {
    WhileAsked,        // the load is installed while the dialog or box is open
    AnswerWaitsForIt,  // the answer comes while the load holds the view lock
};

std::string Name(const ::testing::TestParamInfo<LoadOrder>& info)
{
    return info.param == LoadOrder::WhileAsked ? "LoadWhileAsked" : "AnswerWhileTheLoadHoldsTheLock";
}

class AskingHostLoadTest : public UndoViewTest, public ::testing::WithParamInterface<LoadOrder> {
protected:
    void SetUp() override
    {
        UndoViewTest::SetUp();
        s_test = this;
    }
    void TearDown() override
    {
        m_boxes->SetWhileOpen(nullptr);
        tessara::SetSaveStepHook(nullptr);
        if (m_colours) ColorDialogService::Set(m_previousColours);
        m_host.reset();
        s_test = nullptr;
        UndoViewTest::TearDown();
    }

    // The site's scan (and the host's slope group, when asked) seen from above with
    // the scan's western third selected.
    std::uint64_t SiteWithWestSelected(bool withSlope = false)
    {
        SendHostFile("--site --spacing 0.5");
        if (withSlope) SendCopyOf(kSlopeGroup);
        const std::uint64_t scan = IdOf("現況点群");
        EXPECT_NE(scan, 0u);
        EXPECT_EQ(Group(scan)->GetCloudPointSize(), kSitePoints);
        EXPECT_TRUE(Route(cmd::kShowUp));
        Frame();
        const CPCloudMng& g = *Group(scan);
        const double x0 = g.GetPCloudMinX(), y0 = g.GetPCloudMinY(), x1 = g.GetPCloudMaxX(), y1 = g.GetPCloudMaxY();
        SelectRectangle(x0 - 1, y0 - 1, x0 + (x1 - x0) / 3, y1 + 1, g.GetPCloudMinZ());
        EXPECT_GT(SelectedPoints(), 0u);
        return scan;
    }

    // Called while the user is asked: the host sends its group now. WhileAsked:
    // the load is installed and answered before the user answers. AnswerWaitsForIt:
    // the load is stopped under the view lock, and goes on once the command, after
    // the user's answer, waits for that lock.
    void HostLoadsWhileAsked()
    {
        ASSERT_FALSE(m_host) << "asked twice";
        m_stepsBefore = m_view->FilesState().undo0.Size();
        if (GetParam() == LoadOrder::AnswerWaitsForIt) tessara::SetSaveStepHook(StopTheLoadUntilTheCommandWaits);
        m_host = std::make_unique<HostSendInBackground>(CopyToSend(kSlopeGroup));
        if (GetParam() == LoadOrder::WhileAsked) {
            ASSERT_TRUE(ProcessEventsUntil([&] { return m_host->Answered(); }));
            ASSERT_EQ(m_host->Status(), 0) << "the host's load was refused";
        } else {
            ASSERT_TRUE(ProcessEventsUntil([&] { return m_loadHeld.load() || m_host->Answered(); }));
            ASSERT_TRUE(m_loadHeld.load()) << "the load wrote no snapshot";
        }
    }
    static void StopTheLoadUntilTheCommandWaits(tessara::SaveStep, std::uint64_t)
    {
        AskingHostLoadTest& t = *s_test;
        if (!t.m_view->ViewMutex().HeldByThisThread() || t.m_loadHeld.exchange(true)) return;
        t.m_commandWaited = UntilLockIsAwaited(*t.m_view);
    }

    // After the command: the host has its answer and the load is in.
    void UntilTheLoadEnded()
    {
        ASSERT_TRUE(m_host) << "the user was not asked";
        ASSERT_TRUE(ProcessEventsUntil([&] { return m_host->Answered(); }));
        EXPECT_EQ(m_host->Status(), 0);
        tessara::SetSaveStepHook(nullptr);
        Frame();
        if (GetParam() == LoadOrder::AnswerWaitsForIt) {
            EXPECT_TRUE(m_commandWaited.load()) << "the command did not wait";
        }
        EXPECT_NE(IdOf("斜面点群"), 0u) << "the host's group is loaded";
    }
    // After the command: the load is in, the user was told, no success was
    // reported, and the only new step is the load's, which Ctrl+Z takes back.
    void ExpectRefusedInWords(const std::string& success = {})
    {
        UntilTheLoadEnded();
        const auto shown = m_boxes->ShownBoxes();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().text, filetexts::kHostChangedMeanwhile);
        if (!success.empty()) {
            EXPECT_NE(m_view->LastStatusText(), success);
        }
        EXPECT_EQ(m_view->FilesState().undo0.Size(), m_stepsBefore + 1) << "a step beside the load's";
        CtrlZ();
        Frame();
        EXPECT_EQ(IdOf("斜面点群"), 0u) << "the newest step is the load's";
    }

    std::size_t BoxesWith(const std::string& text)
    {
        std::size_t n = 0;
        for (const auto& box : m_boxes->ShownBoxes()) n += box.text == text ? 1 : 0;
        return n;
    }

    static inline AskingHostLoadTest* s_test = nullptr;
    std::unique_ptr<HostSendInBackground> m_host;
    std::size_t m_stepsBefore = 0;
    std::atomic<bool> m_loadHeld{false};
    std::atomic<bool> m_commandWaited{false};
    std::shared_ptr<ColorDialogService> m_colours, m_previousColours;
};

} // namespace

// グループ登録: the name typed, OK. The selection the user registered is gone
// with the load, so no group is made, the user is told, and no step is kept.
TEST_P(AskingHostLoadTest, GroupRegistrationRefusesInWords)
{
    const std::uint64_t scan = SiteWithWestSelected();
    AnswerRegistration("登録群", -1, [this] { HostLoadsWhileAsked(); });
    ASSERT_TRUE(Route(kRegisterAsGroup));
    ExpectRefusedInWords();
    EXPECT_EQ(IdOf("登録群"), 0u) << "no group was registered";
    EXPECT_EQ(Group(scan)->GetCloudPointSize(), kSitePoints) << "the scan keeps its points";
}

// Without a load the same registration moves the selection into the new group,
// as one step.
TEST_F(AskingHostLoadTest, GroupRegistrationWithoutALoadMovesTheSelection)
{
    SendHostFile("--site --spacing 0.5");
    const std::uint64_t scan = IdOf("現況点群");
    ASSERT_TRUE(Route(cmd::kShowUp));
    Frame();
    const CPCloudMng& g = *Group(scan);
    SelectRectangle(g.GetPCloudMinX() - 1, g.GetPCloudMinY() - 1, (g.GetPCloudMinX() + g.GetPCloudMaxX()) / 2,
                    g.GetPCloudMaxY() + 1, g.GetPCloudMinZ());
    const std::size_t selected = SelectedPoints();
    ASSERT_GT(selected, 0u);
    const std::size_t steps = m_view->FilesState().undo0.Size();
    RegisterSelection("登録群");
    ASSERT_NE(IdOf("登録群"), 0u);
    EXPECT_EQ(static_cast<std::size_t>(Group("登録群")->GetCloudPointSize()), selected);
    EXPECT_EQ(m_view->FilesState().undo0.Size(), steps + 1);
    EXPECT_EQ(m_boxes->Count(), 0u);
}

// 点群からTIN on a selection, 作成開始: the selection is gone with the load, so no
// TIN is made, and the user is never asked to merge the site with the host's
// group; the undo history stays.
TEST_P(AskingHostLoadTest, TinFromASelectionNeverMergesWhatTheLoadBrought)
{
    const std::uint64_t scan = SiteWithWestSelected();
    Answer<MakeTinDlg>([this](MakeTinDlg::Values& v) {
        EXPECT_EQ(v.text, tingen::kSelectionCaption);
        HostLoadsWhileAsked();
        return tessara::IDOK;
    });
    ASSERT_TRUE(Route(cmd::kMakeTin));
    ExpectRefusedInWords(tingen::kDone);
    EXPECT_EQ(BoxesWith(tingen::TriangleCountText(0)), 0u);
    EXPECT_EQ(BoxesWith(tingen::kMergeQuestion), 0u) << "asked to merge";
    EXPECT_EQ(BoxesWith(tingen::kMergeWarning), 0u) << "warned of a merge";
    EXPECT_EQ(Group(scan)->GetTriangleCount(), 0) << "a TIN was made";
    EXPECT_EQ(Group(scan)->GetCloudPointSize(), kSitePoints);
}

// Two groups shown, the merge asked and agreed to: a load while the warning is
// open cancels the merge for good, in words, and the undo history stays.
TEST_F(AskingHostLoadTest, AMergeAgreedToWhileTheHostLoadedIsRefused)
{
    // Only the order with the box open applies: the merge keeps no snapshot.
    const std::uint64_t scan = SiteWithWestSelected(true);
    ASSERT_NE(IdOf("斜面点群"), 0u);
    const std::size_t steps = m_view->FilesState().undo0.Size();
    ASSERT_GT(steps, 0u);
    Answer<MakeTinDlg>([](MakeTinDlg::Values&) { return tessara::IDOK; });
    m_boxes->QueueAnswer(tessara::IDYES);
    m_boxes->QueueAnswer(tessara::IDOK);
    m_boxes->SetWhileOpen([this](const tessara::ScriptedMessageBoxes::Shown& box) {
        if (box.text != tingen::kMergeWarning) return;
        m_host = std::make_unique<HostSendInBackground>(CopyToSend(kSlopeGroup));
        ASSERT_TRUE(ProcessEventsUntil([&] { return m_host->Answered(); }));
    });
    ASSERT_TRUE(Route(cmd::kMakeTin));
    m_boxes->SetWhileOpen(nullptr);
    ASSERT_TRUE(m_host);
    EXPECT_EQ(m_host->Status(), 0);
    Frame();
    ASSERT_EQ(BoxesWith(tingen::kMergeWarning), 1u);
    EXPECT_EQ(m_boxes->ShownBoxes().back().text, filetexts::kHostChangedMeanwhile);
    EXPECT_EQ(Group(scan)->GetCloudPointSize(), kSitePoints) << "no merge";
    EXPECT_EQ(Group(scan)->GetTriangleCount(), 0);
    EXPECT_EQ(m_view->FilesState().undo0.Size(), steps + 1) << "the history stays, with the load's step";
}

// 図形の色, 作図色選択 OK: the figures the user recoloured were those of before the
// load; the recolour is refused in words, never dropped silently.
TEST_P(AskingHostLoadTest, FigureColourRefusesInWords)
{
    SendCopyOf(kExamples / "cad-figures.dat");
    ASSERT_TRUE(Route(cmd::kShowUp));
    Frame();
    ASSERT_GE(SelectOneFigure(), 0);
    const std::vector<CElmData> before = Store().m_elmList;
    m_colours = std::make_shared<ColourAnswer>([this]() -> std::optional<COLORREF> {
        HostLoadsWhileAsked();
        return kMagenta;
    });
    m_previousColours = ColorDialogService::Set(m_colours);
    ASSERT_TRUE(Route(cmd::kCadFigureColour));
    ExpectRefusedInWords();
    for (const CElmData& figure : Store().m_elmList) EXPECT_NE(figure.m_nColor, kMagenta) << "a figure was recoloured";
}

// The pane's 名前の変更 on a group: a load adds groups, never replaces one, so the
// group the user renamed takes the name (checked again against the load's names);
// a rename keeps no step of its own.
TEST_P(AskingHostLoadTest, PaneRenameNamesTheGroupTheUserEdited)
{
    SendHostFile("--site --spacing 0.5");
    const std::uint64_t scan = IdOf("現況点群");
    ASSERT_NE(scan, 0u);
    SelectGroupNode(scan);
    Answer<CGroupRenameDlg>([this](CGroupRenameDlg::Values& v) {
        HostLoadsWhileAsked();
        v.name = "北側の地盤";
        return tessara::IDOK;
    });
    ASSERT_TRUE(Route(grouppane::kGroupRename));
    UntilTheLoadEnded();
    EXPECT_EQ(Group(scan)->m_name, "北側の地盤");
    EXPECT_EQ(BoxesWith(filetexts::kHostChangedMeanwhile), 0u);
    EXPECT_EQ(m_view->FilesState().undo0.Size(), m_stepsBefore + 1) << "a step beside the load's";
}

// The info panel's colour button: the colour goes to the group shown when the
// dialog opened, whatever the load did to the pane meanwhile.
TEST_P(AskingHostLoadTest, PanelColourGoesToTheGroupShownWhenAsked)
{
    SendHostFile("--site --spacing 0.5");
    const std::uint64_t scan = IdOf("現況点群");
    ASSERT_NE(scan, 0u);
    SelectGroupNode(scan);
    m_colours = std::make_shared<ColourAnswer>([this]() -> std::optional<COLORREF> {
        HostLoadsWhileAsked();
        return kMagenta;
    });
    m_previousColours = ColorDialogService::Set(m_colours);
    auto* button = Pane().InfoPanel()->findChild<CColorButton*>();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    UntilTheLoadEnded();
    EXPECT_EQ(Group(scan)->m_nColor, kMagenta);
    EXPECT_NE(Group("斜面点群")->m_nColor, kMagenta);
    EXPECT_EQ(m_view->FilesState().undo0.Size(), m_stepsBefore + 1) << "a step beside the load's";
}

INSTANTIATE_TEST_SUITE_P(Orders, AskingHostLoadTest,
                         ::testing::Values(LoadOrder::WhileAsked, LoadOrder::AnswerWaitsForIt), Name);
