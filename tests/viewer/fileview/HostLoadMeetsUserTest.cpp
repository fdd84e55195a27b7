// The user's keys and the closing of the window meeting a host load on the
// viewer's pipe, the order of the two threads made certain: the load is stopped
// under the view lock while it writes its undo step, and the user acts then. A
// key pressed while the UI thread waits for the load runs once it is free; a
// close confirmed while the host waits for its reply keeps the window until the
// host has it; a viewer that ends answers every request it read first.
#include "UndoViewFixture.h"

#include <algorithm>

#include "platform/AtomicFileWriter.h"
#include "platform/UiMessageTarget.h"
#include "tests/support/WindowFocus.h"
#include "viewer/files/ViewProgress.h"
#include "viewer/render/LongWorkGuard.h"

#include <QMetaObject>

namespace {

using namespace undotest;

constexpr int kSitePoints = 12380;  // the site's ground scan at 0.5 m
constexpr const char* kAskPoints = "選択されている点群を削除します";
constexpr const char* kAskClose = "アプリケーションを終了してよろしいですか？";
constexpr const char* kBusy = "データの適正処理を行っています\nしばらく待って処理を実行してください。";

// Boxes that let the test act while a box is open, before it is answered.
class AskingBoxes : public LockCheckingBoxes {
public:
    std::function<void(std::string_view text)> whileOpen;

    int Show(std::string_view text, std::string_view caption, unsigned flags, QWidget* owner) override
    {
        if (whileOpen) whileOpen(text);
        return LockCheckingBoxes::Show(text, caption, flags, owner);
    }
};

// Waits on this thread, without pumping events, until done(); false only when it
// does not come for a minute (a hang).
bool UntilDone(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class HostLoadMeetsUserTest : public UndoViewTest {
protected:
    void SetUp() override
    {
        UndoViewTest::SetUp();
        auto asking = std::make_shared<AskingBoxes>();
        asking->lockHeld = m_boxes->lockHeld;
        m_asking = asking.get();
        m_boxes = asking;
        tessara::SetMessageBoxService(asking);
        m_uiThread = std::this_thread::get_id();
        s_test = this;
    }
    void TearDown() override
    {
        tessara::SetSaveStepHook(nullptr);
        m_asking->whileOpen = nullptr;
        m_release = true;
        m_host.reset();
        s_test = nullptr;
        UndoViewTest::TearDown();
    }

    // A host file made by make-hostfile with these options, not sent yet.
    fs::path MakeHostFile(const std::string& options)
    {
        const fs::path file = m_work / ("made-" + std::to_string(m_hostFiles++) + ".dat");
        EXPECT_EQ(RunBuildProgram("make-hostfile " + options + " " + file.string()), 0);
        return file;
    }
    // The site's scan loaded: its survey frame makes every later load write an undo
    // step, where the hooks stop it.
    std::uint64_t LoadSite() { return SiteFromAbove(); }
    // The host sends this file now; returns once its load holds the view lock.
    void SendAndHoldTheLoad(const fs::path& file)
    {
        m_host = std::make_unique<HostSendInBackground>(file);
        EXPECT_TRUE(UntilDone([this] { return m_loadHeld.load() || m_host->Answered(); }));
        EXPECT_TRUE(m_loadHeld.load()) << "the load wrote no undo step";
    }
    void UntilAnswered()
    {
        ASSERT_TRUE(ProcessEventsUntil([&] { return m_host->Answered(); }));
        EXPECT_EQ(m_host->Status(), 0) << "the host got no reply, or a refusal";
    }
    bool OnWorker() const { return std::this_thread::get_id() != m_uiThread; }

    // The load writes its step under the view lock: the user answers はい now, and
    // presses Ctrl+Z while the Delete waits for the lock. The key waits for the UI
    // thread as a key from the display does.
    static void PressCtrlZWhileTheDeleteWaits(tessara::SaveStep, std::uint64_t)
    {
        HostLoadMeetsUserTest& t = *s_test;
        if (!t.OnWorker() || t.m_loadHeld.exchange(true)) return;
        t.m_deleteWaited = UntilLockIsAwaited(*t.m_view);
        QMetaObject::invokeMethod(
            t.m_frame.get(),
            [&t] {
                TakeFocus(*t.m_frame, t.m_view);
                QTest::keyClick(t.m_frame.get(), Qt::Key_Z, Qt::ControlModifier);
                t.m_keyPressed = true;
            },
            Qt::QueuedConnection);
    }
    // The load writes its step under the view lock and stays there until the test
    // lets it go, or the viewer is ending (its messages are shut down).
    static void HoldTheLoad(tessara::SaveStep, std::uint64_t)
    {
        HostLoadMeetsUserTest& t = *s_test;
        if (!t.OnWorker() || t.m_loadHeld.exchange(true)) return;
        UntilDone([&t] { return t.m_release.load() || t.m_view->MessageTarget().IsShutDown(); });
    }

    // The load writes its step under the view lock and goes on once the UI thread
    // waits for the lock (a click's edit).
    static void HoldTheLoadUntilTheClickWaits(tessara::SaveStep, std::uint64_t)
    {
        HostLoadMeetsUserTest& t = *s_test;
        if (!t.OnWorker() || t.m_loadHeld.exchange(true)) return;
        t.m_clickWaited = UntilLockIsAwaited(*t.m_view);
    }

    static inline HostLoadMeetsUserTest* s_test = nullptr;
    AskingBoxes* m_asking = nullptr;
    std::thread::id m_uiThread;
    std::unique_ptr<HostSendInBackground> m_host;
    std::atomic<bool> m_loadHeld{false};
    std::atomic<bool> m_deleteWaited{false};
    std::atomic<bool> m_keyPressed{false};
    std::atomic<bool> m_release{false};
    std::atomic<bool> m_clickWaited{false};
};

} // namespace

// The Delete's はい while the host loads: the Delete waits for the load, then
// deletes nothing, for the host changed the scene the user confirmed, and says so.
// A Ctrl+Z pressed meanwhile runs after it, in the order pressed, and undoes the
// load, the newest step.
TEST_F(HostLoadMeetsUserTest, CtrlZPressedWhileTheDeleteWaitsForAHostLoadRunsAfterIt)
{
    const std::uint64_t scan = LoadSite();
    const CPCloudMng& g = *Group(scan);
    const double x0 = g.GetPCloudMinX(), y0 = g.GetPCloudMinY(), x1 = g.GetPCloudMaxX(), y1 = g.GetPCloudMaxY();
    SelectRectangle(x0 - 1, y0 - 1, x0 + (x1 - x0) / 3, y1 + 1, g.GetPCloudMinZ());
    ASSERT_GT(SelectedPoints(), 0u);
    ASSERT_FALSE(CanUndo()) << "the site's load is the first: it keeps no step";
    ASSERT_TRUE(TakeFocus(*m_frame, m_view));
    std::size_t siteFigures = 0;
    {
        std::lock_guard lock(m_view->ViewMutex());
        siteFigures = Store().m_elmList.size();
    }

    const fs::path figures = MakeHostFile("--cad 20");
    tessara::SetSaveStepHook(PressCtrlZWhileTheDeleteWaits);
    m_asking->whileOpen = [&](std::string_view text) {
        if (text == kAskPoints && !m_host) SendAndHoldTheLoad(figures);
    };
    m_boxes->QueueAnswer(tessara::IDYES);
    Key(Qt::Key_Delete);
    ASSERT_TRUE(m_host != nullptr) << "no question was asked";
    ASSERT_TRUE(ProcessEventsUntil([&] { return m_keyPressed.load(); })) << "Ctrl+Z was never pressed";
    UntilAnswered();
    tessara::SetSaveStepHook(nullptr);
    Frame();

    EXPECT_TRUE(m_deleteWaited.load()) << "the Delete did not wait for the load";
    EXPECT_EQ(Group(scan)->GetCloudPointSize(), kSitePoints) << "the Delete acted after the host's load";
    const auto shown = m_boxes->ShownBoxes();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                            [](const auto& box) { return box.text == filetexts::kHostChangedMeanwhile; }))
        << "the user was not told why nothing was deleted";
    {
        std::lock_guard lock(m_view->ViewMutex());
        EXPECT_EQ(Store().m_elmList.size(), siteFigures) << "Ctrl+Z did not run after the Delete and undo the load";
    }
    EXPECT_FALSE(CanUndo()) << "the refused Delete kept a step, or Ctrl+Z never ran";
}

// A 面削除 click made while the host's load holds the view lock: the click waits for
// the lock, and the load replaces the picture the click was made on before the
// click can look its face up. No face goes, neither of the TIN clicked nor of the
// one the host brought, no step is kept for the click, and the status bar says why.
TEST_F(HostLoadMeetsUserTest, AFaceClickThatMeetsAHostLoadRemovesNoFaceOfASceneNotClicked)
{
    const std::uint64_t scan = LoadSite();
    MakeTinFromPoints();
    const auto triangles = [&] {
        std::lock_guard lock(m_view->ViewMutex());
        return Group(scan)->GetTriangleCount();
    };
    const int before = triangles();
    ASSERT_GT(before, 100) << "no TIN";
    QPoint face;
    {
        std::lock_guard lock(m_view->ViewMutex());
        const CPCloudMng& g = *Group(scan);
        const CIndexedTriangle& t = g.m_triangles[g.m_triangles.size() / 2];
        double x = 0, y = 0, z = 0;
        for (int i = 0; i < 3; ++i) {
            float vx = 0, vy = 0, vz = 0;
            g.GetVertexVal(t[i], vx, vy, vz);
            x += vx / 3.0;
            y += vy / 3.0;
            z += vz / 3.0;
        }
        face = At(x, y, z);
    }
    ASSERT_TRUE(Route(cmd::kTinFaceDelete));
    Frame();
    const std::size_t steps = m_view->FilesState().undo0.Size();

    const fs::path tin = MakeHostFile("--tin 400");
    tessara::SetSaveStepHook(HoldTheLoadUntilTheClickWaits);
    SendAndHoldTheLoad(tin);
    ClickView(face);
    UntilAnswered();
    tessara::SetSaveStepHook(nullptr);
    Frame();

    EXPECT_TRUE(m_clickWaited.load()) << "the click did not wait for the load";
    EXPECT_EQ(triangles(), before) << "the click removed a face of the TIN clicked after the load";
    EXPECT_EQ(m_view->FilesState().undo0.Size(), steps + 1) << "the click kept a step: it removed a face";
    EXPECT_EQ(m_frame->MessagePane()->text().toStdString(),
              "「面削除」のクリックは、その後データが読み込まれて表示が変わったため実行しませんでした。");
    // Clicked again on the picture of the loaded scene, a face goes, with its step.
    ClickView(face);
    Frame();
    EXPECT_EQ(m_view->FilesState().undo0.Size(), steps + 2) << "the click on the loaded scene removed no face";
}

// The close question open while the host sends a load: はい comes while the host
// waits for its reply, so the window stays with the busy message; the host gets
// its reply, and the next close asks again and ends.
TEST_F(HostLoadMeetsUserTest, CloseConfirmedDuringAHostLoadWaitsUntilTheHostHasItsReply)
{
    LoadSite();
    const fs::path slope = MakeHostFile("--points 2000 --name 斜面点群");
    tessara::SetSaveStepHook(HoldTheLoad);
    m_asking->whileOpen = [&](std::string_view text) {
        if (text == kAskClose && !m_host) SendAndHoldTheLoad(slope);
    };
    m_boxes->QueueAnswer(tessara::IDYES);
    const std::size_t before = m_boxes->Count();
    EXPECT_FALSE(m_frame->close()) << "the window closed under the host's load";
    ASSERT_TRUE(m_host != nullptr) << "no question was asked";
    EXPECT_FALSE(m_frame->Closing());
    EXPECT_TRUE(m_frame->isVisible());
    const auto shown = m_boxes->ShownBoxes();
    ASSERT_EQ(shown.size(), before + 2);
    EXPECT_EQ(shown[before].text, kAskClose);
    EXPECT_EQ(shown[before + 1].text, kBusy);

    m_release = true;
    UntilAnswered();
    tessara::SetSaveStepHook(nullptr);
    EXPECT_FALSE(fs::exists(slope)) << "the host's file was consumed";
    EXPECT_NE(IdOf("斜面点群"), 0u) << "and loaded";

    m_asking->whileOpen = nullptr;
    // The exchange ends on the worker once its reply is written.
    ASSERT_TRUE(ProcessEventsUntil([] { return !LongWorkGuard::OtherWorkInProgress(); }));
    m_boxes->QueueAnswer(tessara::IDYES);
    EXPECT_TRUE(m_frame->close()) << "with the host answered, the window closes";
}

// The window closed, a request the viewer read before it ends: the viewer carries
// it out and answers before its pipe goes.
TEST_F(HostLoadMeetsUserTest, AViewerEndingAnswersTheRequestItReadFirst)
{
    LoadSite();
    m_boxes->QueueAnswer(tessara::IDYES);
    ASSERT_TRUE(m_frame->close());
    const fs::path slope = MakeHostFile("--points 2000 --name 斜面点群");
    tessara::SetSaveStepHook(HoldTheLoad);
    SendAndHoldTheLoad(slope);
    // As the program does once its window is closed: the frame and its view go.
    CMainFrame::SetMainWindow(nullptr);
    m_frame.reset();
    ASSERT_TRUE(UntilDone([this] { return m_host->Answered(); }));
    EXPECT_EQ(m_host->Status(), 0) << "the host got no reply";
    EXPECT_FALSE(fs::exists(slope));
}
