// 元に戻す meeting a host load on the viewer's pipe, the order made certain: the
// undo is stopped once it has taken its step while the host sends, or the load is
// stopped under the view lock while the user presses Ctrl+Z. Either way each
// Ctrl+Z undoes exactly one step, the load waits for the undo or the undo for the
// load, and undoing every step returns the exchange file of before, byte for byte.
#include "UndoViewFixture.h"

#include "platform/AtomicFileWriter.h"

namespace {

using namespace undotest;

const fs::path kSlopeGroup = fs::path(TESSARA_SOURCE_DIR_PATH) / "examples/viewer/slope-group.dat";
constexpr int kSitePoints = 12380;  // the site's ground scan at 0.5 m

class UndoHostLoadTest : public UndoViewTest {
protected:
    void SetUp() override
    {
        UndoViewTest::SetUp();
        s_test = this;
    }
    void TearDown() override
    {
        UndoList::SetTakenHook(nullptr);
        tessara::SetSaveStepHook(nullptr);
        s_test = nullptr;
        UndoViewTest::TearDown();
    }

    // The site's scan with its western third deleted by the polygon and Delete; the
    // exchange file of before the deletion in `before`.
    std::uint64_t SiteWithWestDeleted(std::string& before)
    {
        SendHostFile("--site --spacing 0.5");
        const std::uint64_t scan = IdOf("現況点群");
        EXPECT_NE(scan, 0u);
        EXPECT_EQ(Group(scan)->GetCloudPointSize(), kSitePoints);
        before = ExchangeFileBytes();
        EXPECT_TRUE(Route(cmd::kShowUp));
        Frame();
        const CPCloudMng& g = *Group(scan);
        const double x0 = g.GetPCloudMinX(), y0 = g.GetPCloudMinY(), x1 = g.GetPCloudMaxX(), y1 = g.GetPCloudMaxY();
        SelectRectangle(x0 - 1, y0 - 1, x0 + (x1 - x0) / 3, y1 + 1, g.GetPCloudMinZ());
        DeleteSelectedPoints();
        EXPECT_LT(Group(scan)->GetCloudPointSize(), kSitePoints);
        return scan;
    }
    // Pumps events until the host has its answer (the load's end is handled on this thread).
    void UntilAnswered(const HostSendInBackground& host)
    {
        ASSERT_TRUE(ProcessEventsUntil([&] { return host.Answered(); }));
        ASSERT_EQ(host.Status(), 0) << "the host's load was refused";
        Frame();
    }

    // The undo holds its step and the view lock: the host sends now, and its load
    // must wait for the lock without touching the scene.
    static void SendWhileTheUndoHoldsItsStep(const UndoStep&)
    {
        UndoHostLoadTest& t = *s_test;
        const int groups = t.Store().GetGroupCount();
        t.m_host = std::make_unique<HostSendInBackground>(t.CopyToSend(kSlopeGroup));
        t.m_loadWaited = UntilLockIsAwaited(*t.m_view) && !t.m_host->Answered() && t.Store().GetGroupCount() == groups;
    }
    // The load holds the view lock, writing its snapshot: the user presses Ctrl+Z
    // now, and the undo must wait for the load to end.
    static void StopTheLoadUntilTheUndoWaits(tessara::SaveStep, std::uint64_t)
    {
        UndoHostLoadTest& t = *s_test;
        if (!t.m_view->ViewMutex().HeldByThisThread() || t.m_loadHeld.exchange(true)) return;
        t.m_undoWaited = UntilLockIsAwaited(*t.m_view);
    }

    static inline UndoHostLoadTest* s_test = nullptr;
    std::unique_ptr<HostSendInBackground> m_host;
    bool m_loadWaited = false;
    std::atomic<bool> m_loadHeld{false};
    std::atomic<bool> m_undoWaited{false};
};

} // namespace

// Ctrl+Z first, the host's load while the undo reads its snapshot: the load waits,
// then lands on the scene the undo left and is the next step undone.
TEST_F(UndoHostLoadTest, AHostLoadArrivingDuringAnUndoWaitsAndIsItsOwnStep)
{
    std::string before;
    const std::uint64_t scan = SiteWithWestDeleted(before);
    ASSERT_FALSE(before.empty());

    UndoList::SetTakenHook(SendWhileTheUndoHoldsItsStep);
    CtrlZ();
    ASSERT_TRUE(ProcessEventsUntil([&] { return m_host != nullptr; })) << "Ctrl+Z took no step";
    UndoList::SetTakenHook(nullptr);
    EXPECT_TRUE(m_loadWaited) << "the load did not wait for the undo";
    UntilAnswered(*m_host);
    EXPECT_EQ(Group(scan)->GetCloudPointSize(), kSitePoints) << "the deletion is undone";
    ASSERT_NE(IdOf("斜面点群"), 0u) << "the host's group is loaded";

    ASSERT_TRUE(CanUndo());
    CtrlZ();
    Frame();
    EXPECT_EQ(IdOf("斜面点群"), 0u) << "the load is undone";
    EXPECT_EQ(Group(scan)->GetCloudPointSize(), kSitePoints) << "the deleted points stay back";
    EXPECT_FALSE(CanUndo());
    const std::string after = ExchangeFileBytes();
    EXPECT_TRUE(after == before) << "the exchange file differs from the one before the deletion: " << after.size()
                                 << " bytes, " << before.size() << " before";
}

// The host's load first, Ctrl+Z while it holds the view lock: the undo waits, then
// takes the load's step, the newest; the next Ctrl+Z undoes the deletion.
TEST_F(UndoHostLoadTest, CtrlZDuringAHostLoadUndoesTheLoad)
{
    std::string before;
    const std::uint64_t scan = SiteWithWestDeleted(before);
    const int left = Group(scan)->GetCloudPointSize();

    tessara::SetSaveStepHook(StopTheLoadUntilTheUndoWaits);
    HostSendInBackground host(CopyToSend(kSlopeGroup));
    ASSERT_TRUE(ProcessEventsUntil([&] { return m_loadHeld.load() || host.Answered(); }));
    ASSERT_TRUE(m_loadHeld.load()) << "the load wrote no snapshot";
    CtrlZ();
    UntilAnswered(host);
    EXPECT_TRUE(m_undoWaited.load()) << "the undo did not wait for the load";
    tessara::SetSaveStepHook(nullptr);
    EXPECT_EQ(IdOf("斜面点群"), 0u) << "Ctrl+Z undid the load";
    EXPECT_EQ(Group(scan)->GetCloudPointSize(), left) << "and only the load";

    ASSERT_TRUE(CanUndo());
    CtrlZ();
    Frame();
    EXPECT_EQ(Group(scan)->GetCloudPointSize(), kSitePoints);
    EXPECT_FALSE(CanUndo());
    const std::string after = ExchangeFileBytes();
    EXPECT_TRUE(after == before) << "the exchange file differs from the one before the deletion: " << after.size()
                                 << " bytes, " << before.size() << " before";
}
