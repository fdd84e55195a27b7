// One command at a time, in the order pressed: the main frame with its view, the
// real pipe worker, fake-host and a host played on the pipe, the real message
// boxes and dialogs answered from inside their own loops. A button, key or close
// that comes while a command waits for the host, shows its progress, blocks the
// UI thread or has a box open runs after that command has returned, once, in the
// order pressed, or is answered in words; never beside another command.
#include "UndoViewFixture.h"

#include "outside/CNamedPipe.h"
#include "platform/AtomicFileWriter.h"
#include "platform/ModalScope.h"
#include "platform/QtMessageBoxService.h"
#include "tests/support/DisplayInput.h"
#include "tests/support/ModalWatch.h"
#include "tests/support/WindowFocus.h"
#include "tests/viewer/app/HoldingHost.h"
#include "tests/viewer/app/RibbonClicks.h"
#include "tests/viewer/grouppane/TreeClicks.h"
#include "viewer/app/CAboutDlg.h"
#include "viewer/app/InputBehindBox.h"
#include "viewer/commands/CrossSection.h"
#include "viewer/commands/Deletion.h"
#include "viewer/buffers/ViewPickState.h"
#include "viewer/commands/PointSampling.h"
#include "viewer/dialogs/ArrowPair.h"
#include "viewer/dialogs/ControlIds.h"
#include "viewer/dialogs/DanmenConfDlg.h"
#include "viewer/dialogs/DstConfDlg.h"
#include "viewer/dialogs/HintSlots.h"
#include "viewer/files/ViewFilesState.h"
#include "viewer/dialogs/CDeleteDlg.h"
#include "viewer/grouppane/CGroupView.h"
#include "viewer/files/HostClientTexts.h"
#include "viewer/files/PipeCommandCodes.h"
#include "viewer/files/PipeMessage.h"
#include "viewer/files/ViewProgress.h"
#include "viewer/render/LongWorkGuard.h"
#include "viewer/render/ShellHooks.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <deque>
#include <functional>

namespace {

using namespace undotest;

constexpr int kSitePoints = 12380;  // the site's ground scan at 0.5 m
constexpr unsigned kFetchCad = 32790;      // CAD更新
constexpr unsigned kSampleGrid = 32807;    // グリッド
constexpr unsigned kSampleGridMin = 32808; // グリッド(最低)
constexpr unsigned kUndoButton = 32800;    // 元に戻す
constexpr const char* kGridDialog = "フィルター（グリッド）";
constexpr const char* kAskClose = "アプリケーションを終了してよろしいですか？";
constexpr const char* kTinMade = "三角数[";

// The host that answers one request late, when the test releases it.
class LateHost : public HoldingHost {
public:
    LateHost() : HoldingHost(1) {}
};

// Runs `act` once, from the event loop that runs when `ready` first holds.
class WhenReady : public QObject {
public:
    WhenReady(std::function<bool()> ready, std::function<void()> act)
        : m_ready(std::move(ready)), m_act(std::move(act))
    {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_done || !m_ready()) return;
            m_done = true;
            m_timer.stop();
            m_act();
        });
        m_timer.start();
    }
    bool Done() const { return m_done; }

private:
    std::function<bool()> m_ready;
    std::function<void()> m_act;
    QTimer m_timer;
    bool m_done = false;
};

class CommandTurnsTest : public UndoViewTest {
protected:
    void SetUp() override
    {
        UndoViewTest::SetUp();
        // The real boxes and dialogs, with their own event loops.
        m_dialogs.reset();
        tessara::SetMessageBoxService(std::make_shared<tessara::QtMessageBoxService>());
        m_watch = std::make_unique<ModalWatch>();
        m_frame->resize(1280, 760);
        ASSERT_TRUE(ProcessEventsUntil([&] { return m_frame->width() == 1280; }));
    }
    void TearDown() override
    {
        m_watch.reset();
        tessara::SetMessageBoxService(m_boxes);
        UndoViewTest::TearDown();
    }

    void Press(unsigned id) { ribbontest::Press(*m_frame->Ribbon(), id); }
    // Until every press has had its turn and no command or work runs.
    bool UntilIdle()
    {
        return ProcessEventsUntil([&] {
            return m_frame->Router().Queued() == 0 && !m_frame->Router().Busy() && !LongWorkGuard::OtherWorkInProgress();
        });
    }
    int ScanPoints(std::uint64_t scan)
    {
        std::lock_guard lock(m_view->ViewMutex());
        const CPCloudMng* g = Group(scan);
        return g == nullptr ? 0 : static_cast<int>(g->GetCloudPointSize());
    }
    // A third of the site selected with the point selection's polygon.
    void SelectThird(std::uint64_t scan)
    {
        const CPCloudMng& g = *Group(scan);
        const double x0 = g.GetPCloudMinX(), y0 = g.GetPCloudMinY(), x1 = g.GetPCloudMaxX(), y1 = g.GetPCloudMaxY();
        SelectRectangle(x0 - 1, y0 - 1, x0 + (x1 - x0) / 3, y1 + 1, g.GetPCloudMinZ());
        ASSERT_GT(SelectedPoints(), 0u);
    }
    // No two modal windows were ever open at once.
    void ExpectOneWindowAtATime()
    {
        for (const ModalWatch::Seen& seen : m_watch->Shown())
            EXPECT_EQ(seen.othersOpen, 0) << "\"" << seen.text << "\" opened over another box or dialog";
    }
    std::string SeenInOrder() const
    {
        std::string all;
        for (const std::string& text : m_watch->Texts()) all += " | " + text.substr(0, text.find('\n'));
        return all;
    }

    std::unique_ptr<ModalWatch> m_watch;
    // What the save-step hooks (plain functions) use.
    static inline unsigned long s_window = 0;
    static inline QPoint s_at;
    static inline std::thread::id s_uiThread;
    static inline TestView* s_view = nullptr;
    static inline std::atomic<bool> s_sent{false};
    static inline std::atomic<bool> s_delivered{false};
};

} // namespace

// CAD更新 with no host waits five seconds for one; グリッド pressed meanwhile opens
// its dialog only after the failure box of CAD更新 has been answered.
TEST_F(CommandTurnsTest, AButtonPressedDuringAHostWaitOpensItsDialogAfterTheFailureBox)
{
    SiteFromAbove();
    WhenReady during([] { return LongWorkGuard::CommandsWaitOnThisThread() && !tessara::ModalScope::Open(); },
                     [&] { Press(kSampleGrid); });
    m_watch->Answer(kGridDialog, ModalWatch::Reply::Reject);
    Press(kFetchCad);
    ASSERT_TRUE(UntilIdle());

    ASSERT_TRUE(during.Done()) << "グリッド was never pressed during the wait";
    const int failure = m_watch->IndexOf(hosttexts::kUpdateFailed);
    const int dialog = m_watch->IndexOf(kGridDialog);
    ASSERT_GE(failure, 0) << SeenInOrder();
    ASSERT_GE(dialog, 0) << SeenInOrder();
    EXPECT_LT(failure, dialog) << SeenInOrder();
    EXPECT_EQ(m_watch->Count(kGridDialog), 1) << "グリッド ran once";
    ExpectOneWindowAtATime();
}

// A host that answers late: グリッド and グリッド(最低) pressed while CAD更新 waits
// open their dialogs one after the other, each after the filter before it ended.
TEST_F(CommandTurnsTest, TwoDialogsPressedDuringAHostWaitOpenOneAfterTheOther)
{
    LateHost host;
    ASSERT_TRUE(host.Created());
    const std::uint64_t scan = SiteFromAbove();
    std::vector<int> pointsAtDialog;
    std::vector<bool> workAtDialog;
    m_watch->onShow = [&](const ModalWatch::Seen& seen) {
        if (seen.text != kGridDialog) return;
        pointsAtDialog.push_back(ScanPoints(scan));
        workAtDialog.push_back(LongWorkGuard::OtherWorkInProgress() || LongWorkGuard::CommandsWaitOnThisThread());
    };
    WhenReady during([&] { return host.Requests() == 1; }, [&] {
        Press(kSampleGrid);
        Press(kSampleGridMin);
        host.Release();
    });
    Press(kFetchCad);
    ASSERT_TRUE(UntilIdle());
    Frame();

    ASSERT_TRUE(during.Done());
    EXPECT_EQ(m_view->LastStatusText(), sampling::kChooseNext) << "the second filter ran to its end";
    ASSERT_EQ(pointsAtDialog.size(), 2u) << SeenInOrder();
    EXPECT_EQ(pointsAtDialog[0], kSitePoints) << "the first dialog opened before any filter";
    EXPECT_LT(pointsAtDialog[1], kSitePoints) << "the second dialog opened before the first filter had thinned";
    EXPECT_EQ(workAtDialog, (std::vector<bool>{false, false})) << "a dialog opened while work ran";
    EXPECT_EQ(m_watch->Count(sampling::kFirstQuestion), 2) << SeenInOrder();
    EXPECT_LT(m_watch->IndexOf(sampling::kSecondQuestion), static_cast<int>(m_watch->Shown().size()) - 3)
        << "the first filter's questions came before the second dialog" << SeenInOrder();
    ExpectOneWindowAtATime();
}

// Delete pressed while CAD更新 waits for the host, after グリッド: the command's
// reply comes first, then グリッド's dialog, then Delete's question; はい deletes.
TEST_F(CommandTurnsTest, DeletePressedDuringAHostWaitRunsAfterItInTheOrderPressed)
{
    LateHost host;
    ASSERT_TRUE(host.Created());
    const std::uint64_t scan = SiteFromAbove();
    SelectThird(scan);
    ASSERT_TRUE(TakeFocus(*m_frame, m_view));
    bool hostAnsweredAtQuestion = false;
    m_watch->onShow = [&](const ModalWatch::Seen& seen) {
        if (seen.text == deletion::kAskPoints) hostAnsweredAtQuestion = m_view->LastStatusText() == hosttexts::kCadUpdated;
    };
    m_watch->Answer(kGridDialog, ModalWatch::Reply::Reject);
    WhenReady during([&] { return host.Requests() == 1; }, [&] {
        Press(kSampleGrid);
        Key(Qt::Key_Delete);
        host.Release();
    });
    Press(kFetchCad);
    ASSERT_TRUE(UntilIdle());
    Frame();

    ASSERT_TRUE(during.Done());
    const int dialog = m_watch->IndexOf(kGridDialog), question = m_watch->IndexOf(deletion::kAskPoints);
    ASSERT_GE(dialog, 0) << SeenInOrder();
    ASSERT_GE(question, 0) << SeenInOrder();
    EXPECT_LT(dialog, question) << "Delete ran before グリッド, pressed first" << SeenInOrder();
    EXPECT_TRUE(hostAnsweredAtQuestion) << "Delete asked while CAD更新 still waited";
    EXPECT_EQ(m_watch->Count(deletion::kAskPoints), 1);
    EXPECT_LT(ScanPoints(scan), kSitePoints) << "はい deleted nothing";
    ExpectOneWindowAtATime();
}

// Delete pressed while a filter shows its progress (with 中止) is neither dropped
// nor run under the filter: it asks once the filter has ended.
TEST_F(CommandTurnsTest, DeletePressedDuringAProgressRunsAfterIt)
{
    const std::uint64_t scan = SiteFromAbove();
    SelectThird(scan);
    ASSERT_TRUE(TakeFocus(*m_frame, m_view));
    bool workAtQuestion = true;
    m_watch->onShow = [&](const ModalWatch::Seen& seen) {
        if (seen.text == deletion::kAskPoints || seen.text == deletion::kNothingSelected)
            workAtQuestion = LongWorkGuard::OtherWorkInProgress() || m_frame->AbortButton()->isVisible();
    };
    m_watch->Answer(deletion::kAskPoints, ModalWatch::Reply::No);
    WhenReady during([&] { return LongWorkGuard::OtherWorkOnThisThread() && m_view->ViewMutex().HeldByThisThread(); },
                     [&] { Key(Qt::Key_Delete); });
    Press(kSampleGrid);
    ASSERT_TRUE(UntilIdle());

    ASSERT_TRUE(during.Done()) << "Delete was never pressed during the progress";
    EXPECT_EQ(m_watch->Count(deletion::kAskPoints) + m_watch->Count(deletion::kNothingSelected), 1)
        << "Delete was dropped, or ran twice" << SeenInOrder();
    EXPECT_FALSE(workAtQuestion) << "Delete asked under the filter";
    ExpectOneWindowAtATime();
}

// CAD表示 clicked and the window closed while 点群からTIN keeps the UI thread busy
// (here: while it writes its undo step, its events unread): both reach the viewer
// after the result box, in that order; the switch turns once, the close asks.
TEST_F(CommandTurnsTest, AButtonAndACloseDuringTinFromPointsAreCarriedOutAfterIt)
{
    if (!displayinput::Available()) GTEST_SKIP() << "needs the display's own input (xcb)";
    SiteFromAbove();
    QToolButton* button = ribbontest::Button(*m_frame->Ribbon(), cmd::kSwitchCad);
    ASSERT_NE(button, nullptr);
    ribbontest::Reach(*m_frame->Ribbon(), button);
    ASSERT_TRUE(button->isVisible() && button->isEnabled());
    const bool cadBefore = m_frame->Router().QueryUi(cmd::kSwitchCad).checked;
    const auto cadSwitched = [&] { return m_frame->Router().QueryUi(cmd::kSwitchCad).checked != cadBefore; };
    s_window = m_frame->winId();
    s_at = button->mapTo(m_frame.get(), button->rect().center());
    s_uiThread = std::this_thread::get_id();
    s_sent = false;
    s_delivered = false;
    m_watch->Answer(kAskClose, ModalWatch::Reply::No);
    // The switch as it is when the result box is answered and when the close asks;
    // whether the result box had been answered when the close asked.
    std::vector<bool> switchedAt;
    bool resultAnswered = false, resultAnsweredAtClose = false;
    m_watch->beforeAnswer = [&](const ModalWatch::Seen& seen) {
        if (seen.text.rfind(kTinMade, 0) != 0) return;
        switchedAt.push_back(cadSwitched());
        resultAnswered = true;
    };
    m_watch->onShow = [&](const ModalWatch::Seen& seen) {
        if (seen.text != kAskClose) return;
        switchedAt.push_back(cadSwitched());
        resultAnsweredAtClose = resultAnswered;
    };
    tessara::SetSaveStepHook([](tessara::SaveStep, std::uint64_t) {
        if (std::this_thread::get_id() != s_uiThread || s_sent.exchange(true)) return;
        s_delivered = displayinput::Click(s_window, s_at) && displayinput::Close(s_window);
    });
    Route(cmd::kMakeTin);
    tessara::SetSaveStepHook(nullptr);
    ASSERT_TRUE(UntilIdle());

    ASSERT_TRUE(s_delivered.load()) << "the display took no input" << SeenInOrder();
    const int made = m_watch->IndexOf(kTinMade), asked = m_watch->IndexOf(kAskClose);
    ASSERT_GE(made, 0) << SeenInOrder();
    ASSERT_GE(asked, 0) << "the close was lost" << SeenInOrder();
    EXPECT_LT(made, asked) << SeenInOrder();
    EXPECT_EQ(m_watch->Count(kAskClose), 1);
    EXPECT_TRUE(resultAnsweredAtClose) << "the close asked while the TIN's result box was open";
    EXPECT_EQ(switchedAt, (std::vector<bool>{false, true})) << "CAD表示 ran under the TIN, was lost, or ran after the close";
    EXPECT_TRUE(cadSwitched()) << "CAD表示 ran twice";
    EXPECT_TRUE(m_frame->isVisible()) << "いいえ keeps the window";
    ExpectOneWindowAtATime();
}

namespace {
// Where the display puts the key: the window, its focus given back as a window
// manager does; the window, not the active one when the key is read (a display
// without a window manager); the question box, which still had the focus when the
// key was typed right after its answer.
enum class KeyTarget { FocusGivenBack, NoWindowManager, ClosedQuestion };
class CommandTurnsKeyTest : public CommandTurnsTest, public ::testing::WithParamInterface<KeyTarget> {
protected:
    static inline bool s_focusFirst = true;
    static inline bool s_toQuestion = false;
};
} // namespace

// The Delete's はい while the host loads: the Delete waits for the load's lock and
// is then refused in a box. Ctrl+Z typed on the display while the UI thread waits
// for the lock is not the refusal box's: it runs after the Delete and undoes the load.
TEST_P(CommandTurnsKeyTest, CtrlZTypedWhileADeleteWaitsForTheLockIsNotTakenByTheNextBox)
{
    s_focusFirst = GetParam() == KeyTarget::FocusGivenBack;
    s_toQuestion = GetParam() == KeyTarget::ClosedQuestion;
    if (!displayinput::Available()) GTEST_SKIP() << "needs the display's own input (xcb)";
    const std::uint64_t scan = SiteFromAbove();
    SelectThird(scan);
    ASSERT_TRUE(TakeFocus(*m_frame, m_view));
    std::size_t siteFigures = 0;
    {
        std::lock_guard lock(m_view->ViewMutex());
        siteFigures = Store().m_elmList.size();
    }
    const fs::path figures = m_work / "figures.dat";
    ASSERT_EQ(RunBuildProgram("make-hostfile --cad 20 " + figures.string()), 0);
    s_window = m_frame->winId();
    s_uiThread = std::this_thread::get_id();
    s_view = m_view;
    s_sent = false;
    s_delivered = false;
    // The host's load writes its undo step under the view lock: the key is typed
    // once the Delete waits for that lock.
    tessara::SetSaveStepHook([](tessara::SaveStep, std::uint64_t) {
        if (std::this_thread::get_id() == s_uiThread || s_sent.exchange(true)) return;
        while (s_view->ViewMutex().Waiting() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!s_toQuestion) s_delivered = displayinput::Key(s_window, "z", true, s_focusFirst);
    });
    std::unique_ptr<HostSendInBackground> host;
    m_watch->beforeAnswer = [&](const ModalWatch::Seen& seen) {
        if (seen.text != deletion::kAskPoints || host != nullptr) return;
        // はい comes once the host's load holds the lock.
        host = std::make_unique<HostSendInBackground>(CopyToSend(figures));
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!s_sent.load() && !host->Answered() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (s_toQuestion) {
            // Return (はい) and Ctrl+Z typed at once: the display gives both to the box,
            // which reads the second only once it has closed.
            const unsigned long box = QApplication::activeModalWidget()->winId();
            s_delivered = displayinput::Key(box, "Return", false, false) && displayinput::Key(box, "z", true, false);
            QGuiApplication::sync();
        }
    };
    if (s_toQuestion) m_watch->Answer(deletion::kAskPoints, ModalWatch::Reply::None);
    Key(Qt::Key_Delete);
    ASSERT_TRUE(ProcessEventsUntil([&] { return host != nullptr && host->Answered(); }));
    ASSERT_TRUE(UntilIdle());
    tessara::SetSaveStepHook(nullptr);
    Frame();

    ASSERT_TRUE(s_delivered.load()) << "the display took no key" << SeenInOrder();
    EXPECT_EQ(host->Status(), 0) << "the host got no reply";
    EXPECT_EQ(m_watch->Count(filetexts::kHostChangedMeanwhile), 1) << SeenInOrder();
    EXPECT_EQ(ScanPoints(scan), kSitePoints) << "the Delete acted after the host's load";
    {
        std::lock_guard lock(m_view->ViewMutex());
        EXPECT_EQ(Store().m_elmList.size(), siteFigures)
            << "Ctrl+Z was taken by the refusal box or lost" << SeenInOrder() << " | status: "
            << m_frame->statusBar()->currentMessage().toStdString();
    }
    EXPECT_FALSE(CanUndo()) << SeenInOrder();
    ExpectOneWindowAtATime();
}

// The group pane's 全て非表示 clicked while CAD更新 waits for the host goes through
// the same queue: the groups are hidden once the command has returned.
TEST_F(CommandTurnsTest, APaneButtonPressedDuringAHostWaitRunsAfterIt)
{
    LateHost host;
    ASSERT_TRUE(host.Created());
    const std::uint64_t scan = SiteFromAbove();
    m_frame->SetGroupPaneVisible(true);
    QToolButton* hideAll = nullptr;
    for (QToolButton* button : Pane().findChildren<QToolButton*>())
        if (button->defaultAction() != nullptr && button->defaultAction()->text() == QStringLiteral("グループ全非表示"))
            hideAll = button;
    ASSERT_NE(hideAll, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([&] { return hideAll->isVisible(); }));
    const auto shown = [&] {
        std::lock_guard lock(m_view->ViewMutex());
        return Group(scan)->m_nShowGroup != 0;
    };
    ASSERT_TRUE(shown());
    bool shownAtRelease = false;
    WhenReady during([&] { return host.Requests() == 1; }, [&] {
        QTest::mouseClick(hideAll, Qt::LeftButton);
        shownAtRelease = shown();
        host.Release();
    });
    Press(kFetchCad);
    ASSERT_TRUE(UntilIdle());

    ASSERT_TRUE(during.Done());
    EXPECT_TRUE(shownAtRelease) << "全て非表示 ran while CAD更新 waited";
    EXPECT_FALSE(shown()) << "全て非表示 was lost";
}

INSTANTIATE_TEST_SUITE_P(WhereTheKeyGoes, CommandTurnsKeyTest,
                         ::testing::Values(KeyTarget::FocusGivenBack, KeyTarget::NoWindowManager,
                                           KeyTarget::ClosedQuestion),
                         [](const ::testing::TestParamInfo<KeyTarget>& info) {
                             switch (info.param) {
                             case KeyTarget::FocusGivenBack: return std::string("FocusGivenBack");
                             case KeyTarget::NoWindowManager: return std::string("NoWindowManager");
                             case KeyTarget::ClosedQuestion: break;
                             }
                             return std::string("ClosedQuestion");
                         });

// 元に戻す pressed while a filter runs: the filter ends the undo history, so at its
// turn there is nothing to undo. The status bar names the command that did not run.
TEST_F(CommandTurnsTest, AQueuedCommandThatCanNoLongerRunIsNamedInTheStatusBar)
{
    const std::uint64_t scan = SiteFromAbove();
    SelectThird(scan);
    ASSERT_TRUE(TakeFocus(*m_frame, m_view));
    Key(Qt::Key_Delete);  // はい: the selection goes, with a step to undo
    ASSERT_TRUE(UntilIdle());
    ASSERT_TRUE(CanUndo());
    bool undoQueued = false;
    WhenReady during([&] { return LongWorkGuard::OtherWorkOnThisThread() && m_view->ViewMutex().HeldByThisThread(); },
                     [&] {
                         Press(kUndoButton);
                         undoQueued = m_frame->Router().Queued() == 1;
                     });
    Press(kSampleGrid);
    ASSERT_TRUE(UntilIdle());

    ASSERT_TRUE(during.Done());
    EXPECT_TRUE(undoQueued) << "元に戻す did not wait for the filter";
    EXPECT_FALSE(CanUndo()) << "the filter ends the undo history";
    EXPECT_EQ(m_frame->MessagePane()->text().toStdString(),
              "処理中に押された「元に戻す」は、処理の終了後に実行できませんでした。");
}

// The About box is a modal window like the others: input sent before it opens is
// delivered first, and a command pressed while it is open waits for it.
TEST_F(CommandTurnsTest, TheAboutBoxOpensInsideAModalScope)
{
    int shown = 0;
    bool scopeOpen = false;
    m_watch->onShow = [&](const ModalWatch::Seen&) {
        ++shown;
        scopeOpen = tessara::ModalScope::Open();
    };
    ShowAboutDialog();
    ASSERT_TRUE(UntilIdle());

    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(scopeOpen);
    EXPECT_FALSE(tessara::ModalScope::Open());
}

namespace {

// The table: each kind of work the viewer is busy with, each kind of press the
// display brings meanwhile.
enum class Work { HostWait, Progress, BusyUiThread, DialogOpening };
enum class PressKind { RibbonButton, Shortcut, DeleteKey, Close, UndoButton, UndoKey, UndoKeyNoWindowManager };
// What becomes of the press: carried out once after the command that was busy has
// returned, or answered at once in words (a box), as closing is during a wait for
// the host (which closing ends) and during a filter (which it would cut off), or
// named in the status bar at its turn when it can no longer run then.
enum class Outcome { After, AtOnceInWords, NamedAtItsTurn };

struct TurnCase {
    Work work;
    PressKind press;
    Outcome outcome;
    const char* name;
};

class CommandTurnsTableTest : public CommandTurnsTest, public ::testing::WithParamInterface<TurnCase> {
protected:
    // Sends the press through the display; any thread.
    static bool Deliver(PressKind press)
    {
        switch (press) {
        case PressKind::RibbonButton: return displayinput::Click(s_window, s_at);
        case PressKind::Shortcut: return displayinput::Key(s_window, "o", true);
        case PressKind::DeleteKey: return displayinput::Key(s_window, "Delete");
        case PressKind::Close: return displayinput::Close(s_window);
        case PressKind::UndoButton: return displayinput::Click(s_window, s_at);
        case PressKind::UndoKey: return displayinput::Key(s_window, "z", true);
        case PressKind::UndoKeyNoWindowManager: return displayinput::Key(s_window, "z", true, false);
        }
        return false;
    }
    static inline PressKind s_press = PressKind::RibbonButton;
};

} // namespace

TEST_P(CommandTurnsTableTest, APressDuringWorkRunsOnceAfterItOrIsAnsweredInWords)
{
    if (!displayinput::Available()) GTEST_SKIP() << "needs the display's own input (xcb)";
    const TurnCase c = GetParam();
    std::unique_ptr<LateHost> host;
    if (c.work == Work::HostWait) {
        host = std::make_unique<LateHost>();
        ASSERT_TRUE(host->Created());
    }
    const std::uint64_t scan = SiteFromAbove();
    const bool undoing = c.press == PressKind::UndoButton || c.press == PressKind::UndoKey ||
                         c.press == PressKind::UndoKeyNoWindowManager;
    if (c.press == PressKind::DeleteKey || undoing) SelectThird(scan);
    if (undoing) {
        // A step to undo: the selection deleted (はい).
        ASSERT_TRUE(TakeFocus(*m_frame, m_view));
        Key(Qt::Key_Delete);
        ASSERT_TRUE(UntilIdle());
        ASSERT_TRUE(CanUndo());
    }
    QToolButton* button = ribbontest::Button(*m_frame->Ribbon(), undoing ? kUndoButton : cmd::kSwitchCad);
    ASSERT_NE(button, nullptr);
    ribbontest::Reach(*m_frame->Ribbon(), button);
    ASSERT_TRUE(TakeFocus(*m_frame, m_view));
    s_window = m_frame->winId();
    s_at = button->mapTo(m_frame.get(), button->rect().center());
    s_uiThread = std::this_thread::get_id();
    s_press = c.press;
    s_sent = false;
    s_delivered = false;

    // Each press leaves its trace: when it ran (before or after the busy command
    // returned) and how often.
    bool returned = false;
    const bool cadBefore = m_frame->Router().QueryUi(cmd::kSwitchCad).checked;
    const auto cadSwitched = [&] { return m_frame->Router().QueryUi(cmd::kSwitchCad).checked != cadBefore; };
    std::vector<bool> ranAfter;  // one entry each time the press was carried out or answered
    TheExportHooks().chooseFile = [&](const std::string&, const std::string&, const std::string&) {
        ranAfter.push_back(returned);
        return std::optional<std::string>();
    };
    const auto isPressTrace = [&](const std::string& text) {
        switch (c.press) {
        case PressKind::DeleteKey: return text == deletion::kAskPoints || text == deletion::kNothingSelected;
        case PressKind::Close: return text == kAskClose || text == filetexts::kBusy;
        default: return false;
        }
    };
    m_watch->onShow = [&](const ModalWatch::Seen& seen) {
        if (isPressTrace(seen.text)) ranAfter.push_back(returned);
    };
    m_watch->Answer(deletion::kAskPoints, ModalWatch::Reply::No);
    m_watch->Answer(kAskClose, ModalWatch::Reply::No);
    bool cadAtReturn = false;

    const auto deliverHere = [] {
        s_delivered = Deliver(s_press);
        QGuiApplication::sync();  // read while the work still runs
    };
    unsigned command = 0;
    std::unique_ptr<WhenReady> during;
    switch (c.work) {
    case Work::HostWait:
        command = kFetchCad;
        during = std::make_unique<WhenReady>([&] { return host->Requests() == 1; }, [&] {
            deliverHere();
            host->Release();
        });
        break;
    case Work::Progress:
        command = kSampleGrid;
        during = std::make_unique<WhenReady>(
            [&] { return LongWorkGuard::OtherWorkOnThisThread() && m_view->ViewMutex().HeldByThisThread(); },
            [&] {
                // The buttons and keys as the idle update shows them while the filter
                // runs (it has ended the undo history by then).
                m_frame->UpdateCommandUi();
                deliverHere();
            });
        break;
    case Work::BusyUiThread:
        command = cmd::kMakeTin;
        tessara::SetSaveStepHook([](tessara::SaveStep, std::uint64_t) {
            if (std::this_thread::get_id() != s_uiThread || s_sent.exchange(true)) return;
            s_delivered = Deliver(s_press);
        });
        break;
    case Work::DialogOpening:
        // The press waits on the display when the command's dialog opens.
        command = kSampleGrid;
        m_watch->Answer(kGridDialog, ModalWatch::Reply::Reject);
        s_delivered = Deliver(s_press);
        break;
    }
    Route(command);
    returned = true;
    cadAtReturn = cadSwitched();
    tessara::SetSaveStepHook(nullptr);
    ASSERT_TRUE(UntilIdle());
    Frame();

    ASSERT_TRUE(s_delivered.load()) << "the display took no input";
    if (during != nullptr) {
        ASSERT_TRUE(during->Done()) << "the press never came during the work";
    }
    if (c.press == PressKind::RibbonButton) {
        ranAfter.push_back(!cadAtReturn);
        EXPECT_TRUE(cadSwitched()) << "CAD表示 was lost, or ran twice";
    }
    const std::vector<bool> want =
        c.outcome == Outcome::NamedAtItsTurn ? std::vector<bool>{} : std::vector<bool>{c.outcome == Outcome::After};
    EXPECT_EQ(ranAfter, want) << "(true: once after the command returned; false: while it ran)" << SeenInOrder();
    if (c.outcome == Outcome::NamedAtItsTurn) {
        EXPECT_FALSE(CanUndo()) << "the filter ends the undo history";
        EXPECT_EQ(m_frame->MessagePane()->text().toStdString(),
                  "処理中に押された「元に戻す」は、処理の終了後に実行できませんでした。")
            << "元に戻す was lost without a word";
    }
    if (c.press == PressKind::Close && c.work == Work::Progress) {
        EXPECT_EQ(m_watch->Count(filetexts::kBusy), 1) << SeenInOrder();
    }
    EXPECT_TRUE(m_frame->isVisible());
    ExpectOneWindowAtATime();
}

INSTANTIATE_TEST_SUITE_P(
    EveryWorkEveryPress, CommandTurnsTableTest,
    ::testing::Values(
        TurnCase{Work::HostWait, PressKind::RibbonButton, Outcome::After, "HostWaitRibbon"},
        TurnCase{Work::HostWait, PressKind::Shortcut, Outcome::After, "HostWaitShortcut"},
        TurnCase{Work::HostWait, PressKind::DeleteKey, Outcome::After, "HostWaitDelete"},
        TurnCase{Work::HostWait, PressKind::Close, Outcome::AtOnceInWords, "HostWaitClose"},
        TurnCase{Work::Progress, PressKind::RibbonButton, Outcome::After, "ProgressRibbon"},
        TurnCase{Work::Progress, PressKind::Shortcut, Outcome::After, "ProgressShortcut"},
        TurnCase{Work::Progress, PressKind::DeleteKey, Outcome::After, "ProgressDelete"},
        TurnCase{Work::Progress, PressKind::Close, Outcome::AtOnceInWords, "ProgressClose"},
        TurnCase{Work::BusyUiThread, PressKind::RibbonButton, Outcome::After, "TinRibbon"},
        TurnCase{Work::BusyUiThread, PressKind::Shortcut, Outcome::After, "TinShortcut"},
        TurnCase{Work::BusyUiThread, PressKind::DeleteKey, Outcome::After, "TinDelete"},
        TurnCase{Work::BusyUiThread, PressKind::Close, Outcome::After, "TinClose"},
        TurnCase{Work::DialogOpening, PressKind::RibbonButton, Outcome::After, "DialogRibbon"},
        TurnCase{Work::DialogOpening, PressKind::Shortcut, Outcome::After, "DialogShortcut"},
        TurnCase{Work::DialogOpening, PressKind::DeleteKey, Outcome::After, "DialogDelete"},
        TurnCase{Work::DialogOpening, PressKind::Close, Outcome::After, "DialogClose"},
        // 元に戻す with a step to undo, pressed while a filter (which ends the history)
        // shows its progress: the button and the key take the press, which is named at
        // its turn.
        TurnCase{Work::Progress, PressKind::UndoButton, Outcome::NamedAtItsTurn, "ProgressUndoButton"},
        TurnCase{Work::Progress, PressKind::UndoKey, Outcome::NamedAtItsTurn, "ProgressUndoKey"},
        TurnCase{Work::Progress, PressKind::UndoKeyNoWindowManager, Outcome::NamedAtItsTurn,
                 "ProgressUndoKeyNoWindowManager"}),
    [](const ::testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

namespace {

// The presses of the group pane and the delete dialog, with the mouse, while the
// viewer waits for the host or shows a filter's progress.
enum class PanePress {
    DeleteDialogOk, ColourButton, CheckBox,
    // Keys typed in the group tree: Ctrl alone (of a shortcut) and an arrow.
    KeysInTree,
    // A press acts on what it was pressed on: the pane's commands chosen on one node
    // (another selected before their turn), the view's tool clicks.
    MenuDelete, MenuRename, MenuProperty, MenuCopy, NodeColour, MenuDeleteTwice,
    FaceClick, VertexClick, EdgeClick,
    // Clicks while 開く reads its file, and while the opened model's first frame is
    // drawn (on screen only once that frame is).
    MeasureClicksDuringOpen, ColourDuringOpen, MeasureClicksOnFirstFrame, ColourOnFirstFrame,
    // Clicks on a frame of the opened model drawn before 開く fitted the camera to it.
    MeasureClicksBeforeTheFit
};
// NothingToPress: the filter takes its groups out of the tree while it works, so the
// info panel shows none and its グループ色 is disabled.
enum class PaneOutcome {
    After, RefusedInWords, NothingToPress,
    // Acted on the node pressed on; the node gone by its turn and named; a click on
    // a picture a load replaced dropped in words.
    OnPressedNode, NodeGoneNamed, DroppedInWords
};

struct PaneCase {
    Work work;
    PanePress press;
    PaneOutcome outcome;
    const char* name;
};

class CommandTurnsPaneTest : public CommandTurnsTest, public ::testing::WithParamInterface<PaneCase> {
protected:
    void TearDown() override
    {
        if (m_colours) ColorDialogService::Set(m_previousColours);
        CommandTurnsTest::TearDown();
    }
    std::shared_ptr<ColourAnswer> m_colours;
    std::shared_ptr<ColorDialogService> m_previousColours;

    // The rows of presses that act on what they were pressed on.
    void PressedOnRow(const PaneCase& c);
    void ViewClickRow(const PaneCase& c);
    // A right click on the node's label and the pane's menu item chosen, as a user does.
    void ChooseFromMenu(const grouptree::NodeKey& key, const char* item);
    // The site's TIN (点群からTIN, its dialog and result box answered).
    void MakeSiteTin();
};

} // namespace

TEST_P(CommandTurnsPaneTest, APaneOrDialogPressDuringWorkRunsOnceAfterItOrIsRefusedInWords)
{
    const PaneCase c = GetParam();
    if (c.press >= PanePress::MenuDelete) {
        if (c.press >= PanePress::FaceClick)
            ViewClickRow(c);
        else
            PressedOnRow(c);
        return;
    }
    std::unique_ptr<LateHost> host;
    if (c.work == Work::HostWait) {
        host = std::make_unique<LateHost>();
        ASSERT_TRUE(host->Created());
    }
    const std::uint64_t scan = SiteFromAbove();
    m_frame->SetGroupPaneVisible(true);
    // Read under the lock, or during the progress, whose work holds it on this thread.
    const auto shown = [&] {
        std::unique_lock lock(m_view->ViewMutex(), std::defer_lock);
        if (!m_view->ViewMutex().HeldByThisThread()) lock.lock();
        return Group(scan)->m_nShowGroup != 0;
    };
    bool returned = false;
    std::vector<bool> ranAfter;  // one entry each time the press was carried out
    QWidget* target = nullptr;
    QPoint at;
    QTreeWidgetItem* box = nullptr;
    switch (c.press) {
    case PanePress::DeleteDialogOk: {
        ASSERT_TRUE(Route(32803));  // 範囲削除 opens the dialog, modeless
        CDeleteDlg* dialog = m_view->DeleteDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(ProcessEventsUntil([&] { return dialog->isVisible(); }));
        for (QRadioButton* radio : dialog->findChildren<QRadioButton*>())
            if (radio->text() == QStringLiteral("選択図形")) QTest::mouseClick(radio, Qt::LeftButton);
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("OK")) target = button;
        m_watch->onShow = [&](const ModalWatch::Seen& seen) {
            if (seen.text == deletion::kNothingSelected) ranAfter.push_back(returned);
        };
        break;
    }
    case PanePress::ColourButton:
        ASSERT_TRUE(ProcessEventsUntil([&] { return Pane().Tree()->isVisible(); }));
        Pane().Tree()->setCurrentItem(Pane().ItemOf({grouptree::NodeKind::Group, scan, 0}));
        ASSERT_TRUE(ProcessEventsUntil([&] { return Pane().InfoPanel()->ColourEnabled(); }));
        target = Pane().InfoPanel()->findChild<QPushButton*>("groupColour");
        m_colours = std::make_shared<ColourAnswer>([&]() -> std::optional<COLORREF> {
            ranAfter.push_back(returned);
            return std::nullopt;
        });
        m_previousColours = ColorDialogService::Set(m_colours);
        break;
    case PanePress::KeysInTree:
        ASSERT_TRUE(ProcessEventsUntil([&] { return Pane().Tree()->isVisible(); }));
        target = Pane().Tree();
        break;
    case PanePress::CheckBox:
        ASSERT_TRUE(ProcessEventsUntil([&] { return Pane().Tree()->isVisible(); }));
        box = Pane().ItemOf({grouptree::NodeKind::Group, scan, 0});
        ASSERT_NE(box, nullptr);
        target = Pane().Tree()->viewport();
        at = grouppanetest::CheckBoxCentre(Pane().Tree(), box);
        break;
    default: break;
    }
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(shown());
    if (at.isNull()) at = target->rect().center();

    bool shownAtPress = false;
    Qt::CheckState boxAtPress = Qt::Checked;
    bool targetEnabledAtPress = false;
    std::string statusAtPress;
    std::string statusAtCtrl;
    const auto click = [&] {
        if (c.press == PanePress::KeysInTree) {
            QTest::keyPress(target, Qt::Key_Control, Qt::ControlModifier);
            statusAtCtrl = m_frame->MessagePane()->text().toStdString();
            QTest::keyRelease(target, Qt::Key_Control);
            QTest::keyClick(target, Qt::Key_Down);
            statusAtPress = m_frame->MessagePane()->text().toStdString();
            shownAtPress = shown();
            return;
        }
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();  // a box's change is handled once its click is over
        shownAtPress = shown();
        statusAtPress = m_frame->MessagePane()->text().toStdString();
        targetEnabledAtPress = target->isEnabled();
        // The filter takes its groups' items out of the tree while it works.
        if (QTreeWidgetItem* item = Pane().ItemOf({grouptree::NodeKind::Group, scan, 0}); box != nullptr && item != nullptr)
            boxAtPress = item->checkState(0);
    };
    unsigned command = 0;
    std::unique_ptr<WhenReady> during;
    if (c.work == Work::HostWait) {
        command = kFetchCad;
        during = std::make_unique<WhenReady>([&] { return host->Requests() == 1; }, [&] {
            click();
            host->Release();
        });
    } else {
        command = kSampleGrid;
        during = std::make_unique<WhenReady>(
            [&] { return LongWorkGuard::OtherWorkOnThisThread() && m_view->ViewMutex().HeldByThisThread(); }, click);
    }
    Route(command);
    returned = true;
    ASSERT_TRUE(UntilIdle());
    Frame();

    ASSERT_TRUE(during->Done()) << "the press never came during the work";
    EXPECT_TRUE(shownAtPress) << "the press acted while the work ran";
    if (c.press == PanePress::KeysInTree) {
        // The Ctrl of a shortcut is no press of its own: the tree says nothing of it.
        EXPECT_NE(statusAtCtrl, grouppane::kTreeRefused);
        EXPECT_EQ(statusAtPress, grouppane::kTreeRefused);
    } else if (c.press == PanePress::CheckBox) {
        QTreeWidgetItem* now = Pane().ItemOf({grouptree::NodeKind::Group, scan, 0});
        ASSERT_NE(now, nullptr);
        if (c.outcome == PaneOutcome::After) {
            EXPECT_EQ(boxAtPress, Qt::Unchecked) << "the box did not show the state asked for while it waited";
            EXPECT_FALSE(shown()) << "the box's change was lost";
            EXPECT_EQ(now->checkState(0), Qt::Unchecked);
        } else {
            EXPECT_EQ(boxAtPress, Qt::Checked) << "the box changed though its change was refused";
            EXPECT_TRUE(shown());
            EXPECT_EQ(now->checkState(0), Qt::Checked);
            EXPECT_EQ(statusAtPress, grouppane::kTreeRefused);
        }
    } else if (c.press == PanePress::ColourButton && c.outcome == PaneOutcome::RefusedInWords) {
        EXPECT_FALSE(targetEnabledAtPress) << "the panel showed a group the filter had taken out";
        EXPECT_EQ(statusAtPress, "処理中のため、「グループ色」のクリックは実行できません。処理の終了後に操作してください。");
        EXPECT_TRUE(ranAfter.empty()) << SeenInOrder();
    } else if (c.outcome == PaneOutcome::NothingToPress) {
        EXPECT_FALSE(targetEnabledAtPress) << "the button took a press during the filter";
        EXPECT_TRUE(ranAfter.empty()) << SeenInOrder();
    } else {
        EXPECT_EQ(ranAfter, std::vector<bool>{true}) << "(true: once after the command returned)" << SeenInOrder();
    }
    ExpectOneWindowAtATime();
}

INSTANTIATE_TEST_SUITE_P(
    PaneAndDialogPresses, CommandTurnsPaneTest,
    ::testing::Values(PaneCase{Work::HostWait, PanePress::DeleteDialogOk, PaneOutcome::After, "HostWaitDeleteDialogOk"},
                      PaneCase{Work::Progress, PanePress::DeleteDialogOk, PaneOutcome::After, "ProgressDeleteDialogOk"},
                      PaneCase{Work::HostWait, PanePress::ColourButton, PaneOutcome::After, "HostWaitColourButton"},
                      PaneCase{Work::Progress, PanePress::ColourButton, PaneOutcome::NothingToPress, "ProgressColourButton"},
                      PaneCase{Work::HostWait, PanePress::CheckBox, PaneOutcome::After, "HostWaitCheckBox"},
                      PaneCase{Work::Progress, PanePress::CheckBox, PaneOutcome::RefusedInWords, "ProgressCheckBox"},
                      PaneCase{Work::Progress, PanePress::KeysInTree, PaneOutcome::RefusedInWords, "ProgressKeysInTree"}),
    [](const ::testing::TestParamInfo<PaneCase>& info) { return std::string(info.param.name); });

// グループ色 clicked while a filter works: the filter has taken the group the panel
// showed out of the tree, and the click is refused in the status bar, naming it.
INSTANTIATE_TEST_SUITE_P(
    ColourDuringAFilter, CommandTurnsPaneTest,
    ::testing::Values(PaneCase{Work::Progress, PanePress::ColourButton, PaneOutcome::RefusedInWords,
                               "ProgressColourButtonInWords"}),
    [](const ::testing::TestParamInfo<PaneCase>& info) { return std::string(info.param.name); });

// ---- A press acts on what it was pressed on ----

namespace {
constexpr const char* kOtherGroup = "境界点群";
const fs::path kSiteModel = fs::path(TESSARA_SOURCE_DIR_PATH) / "examples/viewer/site.tpf";

std::string PressNotRun(const char* text, const char* name)
{
    return QString::fromUtf8(text).arg(QString::fromUtf8(name)).toStdString();
}
constexpr const char* kNodeGone = "処理中に押された「%1」は、そのグループがなくなったため実行できませんでした。";
constexpr const char* kClickRefused = "処理中のため、「%1」のクリックは実行できません。処理の終了後に操作してください。";
constexpr const char* kSceneReplaced = "「%1」のクリックは、その後データが読み込まれて表示が変わったため実行しませんでした。";

const char* ToolName(PanePress press)
{
    switch (press) {
    case PanePress::FaceClick: return "面削除";
    case PanePress::VertexClick: return "頂点削除";
    case PanePress::EdgeClick: return "辺入替";
    default: return "計測";
    }
}
} // namespace

void CommandTurnsPaneTest::ChooseFromMenu(const grouptree::NodeKey& key, const char* item)
{
    QTreeWidgetItem* node = Pane().ItemOf(key);
    ASSERT_NE(node, nullptr);
    QWidget* viewport = Pane().Tree()->viewport();
    const QRect rect = grouppanetest::ShownItemRect(Pane().Tree(), node);
    const QPoint at(rect.left() + 48, rect.center().y());
    bool chosen = false, answered = false;
    // A menu the toolkit closed before it was answered (a program beside this one
    // took the display's focus or pointer meanwhile) chose nothing: the user opens
    // it again. The bound is only against a hang.
    const QDeadlineTimer hangLimit(60000);
    while (!answered && !hangLimit.hasExpired()) {
        QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, at);
        // The item is chosen from inside the menu's own loop, with the keys.
        WhenReady choose([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            for (QAction* action : menu->actions())
                if (action->text() == QString::fromUtf8(item) && action->isEnabled()) {
                    menu->setActiveAction(action);
                    chosen = true;
                }
            QTest::keyClick(menu, chosen ? Qt::Key_Return : Qt::Key_Escape);
        });
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &menuEvent);
        answered = choose.Done();
    }
    EXPECT_TRUE(answered) << "the menu never opened";
    EXPECT_TRUE(chosen) << item << " was not in the menu, or disabled";
}

void CommandTurnsPaneTest::MakeSiteTin()
{
    Route(cmd::kMakeTin);  // the dialog and the result box: OK
    ASSERT_TRUE(UntilIdle());
    Frame();
}

// The pane's commands chosen on the site's scan during a host wait, 境界点群
// selected before their turn: each acts on the scan; one whose node went meanwhile
// (削除 chosen twice) is named, and nothing else changes.
void CommandTurnsPaneTest::PressedOnRow(const PaneCase& c)
{
    using grouptree::NodeKind;
    LateHost host;
    ASSERT_TRUE(host.Created());
    const std::uint64_t scan = SiteFromAbove();
    SendHostFile(std::string("--points 40 --name ") + kOtherGroup);
    const std::uint64_t other = IdOf(kOtherGroup);
    ASSERT_NE(other, 0u);
    m_frame->SetGroupPaneVisible(true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Pane().Tree()->isVisible(); }));
    Frame();
    SelectGroupNode(scan);
    // What the groups are: points, name, colour; the copies of the scan.
    struct Groups {
        int scanPoints = 0, otherPoints = 0, scanCopies = 0, otherCopies = 0;
        std::string scanName, otherName;
        COLORREF scanColour = 0, otherColour = 0;
    };
    const std::string scanName = Group(scan)->m_name;
    const auto groups = [&] {
        std::lock_guard lock(m_view->ViewMutex());
        Groups g;
        if (CPCloudMng* s = Group(scan)) {
            g.scanPoints = static_cast<int>(s->GetCloudPointSize());
            g.scanName = s->m_name;
            g.scanColour = s->m_nColor;
        }
        if (CPCloudMng* o = Group(other)) {
            g.otherPoints = static_cast<int>(o->GetCloudPointSize());
            g.otherName = o->m_name;
            g.otherColour = o->m_nColor;
        }
        for (const auto& group : Store().m_groups) {
            if (!group || grouptree::GroupId(*group) == scan || grouptree::GroupId(*group) == other) continue;
            g.scanCopies += group->m_name.rfind(scanName, 0) == 0 ? 1 : 0;
            g.otherCopies += group->m_name.rfind(kOtherGroup, 0) == 0 ? 1 : 0;
        }
        return g;
    };
    const Groups before = groups();
    ASSERT_GT(before.scanPoints, 0);
    ASSERT_GT(before.otherPoints, 0);

    std::string dialogName;  // the name the rename or property dialog showed
    // The node the pane showed selected while the command's box or dialog was open.
    std::optional<grouptree::NodeKey> selectedAtBox;
    const auto typeName = [&](const ModalWatch::Seen& seen) {
        if (seen.text == grouppane::kDeleteQuestion && !selectedAtBox) selectedAtBox = Pane().SelectedKey();
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr || qobject_cast<QMessageBox*>(dialog) != nullptr) return;
        if (!selectedAtBox) selectedAtBox = Pane().SelectedKey();
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
            if (dialogName.empty() && !edit->text().isEmpty()) {
                dialogName = edit->text().toStdString();
                if (c.press == PanePress::MenuRename) edit->setText(QStringLiteral("改名"));
            }
    };
    m_watch->beforeAnswer = typeName;
    m_watch->Answer(grouppane::kDeleteQuestion, ModalWatch::Reply::Yes);
    if (c.press == PanePress::MenuProperty) m_watch->Answer("点群グループプロパティ", ModalWatch::Reply::Reject);
    constexpr COLORREF kChosen = 0x00123456;
    int coloursAsked = 0;
    if (c.press == PanePress::NodeColour) {
        m_colours = std::make_shared<ColourAnswer>([&]() -> std::optional<COLORREF> {
            ++coloursAsked;
            return kChosen;
        });
        m_previousColours = ColorDialogService::Set(m_colours);
    }
    Groups atRelease;
    WhenReady during([&] { return host.Requests() == 1; }, [&] {
        switch (c.press) {
        case PanePress::MenuDelete: ChooseFromMenu({NodeKind::Group, scan, 0}, "削除"); break;
        case PanePress::MenuRename: ChooseFromMenu({NodeKind::Group, scan, 0}, "名称変更"); break;
        case PanePress::MenuProperty: ChooseFromMenu({NodeKind::Group, scan, 0}, "グループプロパティ"); break;
        case PanePress::MenuCopy: ChooseFromMenu({NodeKind::Group, scan, 0}, "点群を複製"); break;
        case PanePress::MenuDeleteTwice:
            ChooseFromMenu({NodeKind::Group, scan, 0}, "削除");
            ChooseFromMenu({NodeKind::Group, scan, 0}, "削除");
            break;
        case PanePress::NodeColour:
            QTest::mouseClick(Pane().InfoPanel()->findChild<QPushButton*>("groupColour"), Qt::LeftButton);
            break;
        default: break;
        }
        SelectGroupNode(other);
        atRelease = groups();
        host.Release();
    });
    Press(kFetchCad);
    ASSERT_TRUE(UntilIdle());
    Frame();

    ASSERT_TRUE(during.Done());
    EXPECT_EQ(atRelease.scanPoints, before.scanPoints) << "the command ran during the wait";
    EXPECT_EQ(atRelease.scanCopies, 0) << "the command ran during the wait";
    const Groups after = groups();
    // The other group, selected at the turn, is left as it was.
    EXPECT_EQ(after.otherPoints, before.otherPoints) << SeenInOrder();
    EXPECT_EQ(after.otherName, before.otherName);
    EXPECT_EQ(after.otherColour, before.otherColour);
    EXPECT_EQ(after.otherCopies, 0);
    const std::string status = m_frame->MessagePane()->text().toStdString();
    if (c.press != PanePress::NodeColour && c.press != PanePress::MenuCopy) {
        // The question or dialog came with the node it acts on selected, not the one
        // the user clicked meanwhile.
        EXPECT_EQ(selectedAtBox, (grouptree::NodeKey{NodeKind::Group, scan, 0})) << SeenInOrder();
    }
    switch (c.press) {
    case PanePress::MenuDelete:
        EXPECT_EQ(after.scanPoints, 0) << "削除 did not delete the node it was chosen on" << SeenInOrder();
        EXPECT_EQ(m_watch->Count(grouppane::kDeleteQuestion), 1);
        break;
    case PanePress::MenuDeleteTwice:
        EXPECT_EQ(after.scanPoints, 0) << SeenInOrder();
        EXPECT_EQ(m_watch->Count(grouppane::kDeleteQuestion), 1) << "the second 削除 asked again" << SeenInOrder();
        EXPECT_EQ(status, PressNotRun(kNodeGone, "グループの削除"));
        break;
    case PanePress::MenuRename:
        EXPECT_EQ(dialogName, scanName) << "the dialog opened on another node";
        EXPECT_EQ(after.scanName, "改名");
        break;
    case PanePress::MenuProperty:
        EXPECT_EQ(dialogName, scanName) << "the dialog opened on another node";
        EXPECT_EQ(after.scanName, scanName);
        break;
    case PanePress::MenuCopy:
        EXPECT_EQ(after.scanCopies, 1) << "点群を複製 did not copy the node it was chosen on";
        break;
    case PanePress::NodeColour:
        EXPECT_EQ(coloursAsked, 1);
        EXPECT_EQ(after.scanColour, kChosen) << "グループ色 did not colour the node it was pressed on";
        break;
    default: break;
    }
    ExpectOneWindowAtATime();
}

// The view's tool clicks: during a host wait they wait their turn and then act on
// what was clicked; during a progress they are refused in words; on a picture that
// 開く replaces before their turn they are dropped in words.
void CommandTurnsPaneTest::ViewClickRow(const PaneCase& c)
{
    std::unique_ptr<LateHost> host;
    if (c.work == Work::HostWait) {
        host = std::make_unique<LateHost>();
        ASSERT_TRUE(host->Created());
    }
    const std::uint64_t scan = SiteFromAbove();
    // The clicks are made while 開く reads the model (in its file chooser's stead),
    // while the first frame of the model is drawn (the user still sees the site then),
    // or once that frame is on screen while 開く has still to fit the camera to it.
    const bool onFirstFrame =
        c.press == PanePress::MeasureClicksOnFirstFrame || c.press == PanePress::ColourOnFirstFrame;
    const bool beforeTheFit = c.press == PanePress::MeasureClicksBeforeTheFit;
    const auto clickWhileOpening = [&](const fs::path& model, std::function<bool()> click) {
        bool delivered = false;
        bool posted = false;
        std::function<void()> waitToClick = [&] {
            if (m_frame->Router().Busy() && m_view->SceneReplacedSince(m_view->SceneShown()))
                QTimer::singleShot(0, m_view, waitToClick);
            else
                delivered = click();
        };
        const auto chooser = TheExportHooks().chooseFile;
        TheExportHooks().chooseFile = [&, model](const std::string&, const std::string&, const std::string&) {
            if (!onFirstFrame && !beforeTheFit) delivered = click();
            return std::optional<std::string>(model.string());
        };
        std::function<void()>& refresh = ShellHooks::Instance().refreshGroupTree;
        const std::function<void()> paneRefresh = refresh;
        if (onFirstFrame || beforeTheFit)
            refresh = [&] {
                const bool firstFrame = m_view->SceneReplacedSince(m_view->SceneShown());
                if (onFirstFrame && !delivered && firstFrame) delivered = click();
                if (beforeTheFit && !posted && firstFrame && m_frame->Router().Busy()) {
                    // The user looks at this frame and clicks once the view counts
                    // it as seen, or once 開く has ended, whichever comes first.
                    posted = true;
                    QTimer::singleShot(0, m_view, waitToClick);
                }
                if (paneRefresh) paneRefresh();
            };
        Route(kFileOpen);
        const bool idle = UntilIdle();
        Frame();
        refresh = paneRefresh;
        TheExportHooks().chooseFile = chooser;
        EXPECT_TRUE(idle);
        return delivered;
    };
    if (c.press == PanePress::ColourDuringOpen || c.press == PanePress::ColourOnFirstFrame) {
        // グループ色 clicked on the scan's panel while 開く puts a model in its stead:
        // the press keeps its node, gone by its turn, and says so.
        if (!displayinput::Available()) GTEST_SKIP() << "needs the display's own input (xcb)";
        m_frame->SetGroupPaneVisible(true);
        ASSERT_TRUE(ProcessEventsUntil([&] { return Pane().Tree()->isVisible(); }));
        Frame();
        SelectGroupNode(scan);
        ASSERT_TRUE(ProcessEventsUntil([&] { return Pane().InfoPanel()->ColourEnabled(); }));
        QWidget* button = Pane().InfoPanel()->findChild<QPushButton*>("groupColour");
        ASSERT_NE(button, nullptr);
        const QPoint at = button->mapTo(m_frame.get(), button->rect().center());
        int coloursAsked = 0;
        m_colours = std::make_shared<ColourAnswer>([&]() -> std::optional<COLORREF> {
            ++coloursAsked;
            return std::nullopt;
        });
        m_previousColours = ColorDialogService::Set(m_colours);
        const fs::path model = m_work / "site.tpf";
        fs::copy_file(kSiteModel, model, fs::copy_options::overwrite_existing);
        const bool delivered = clickWhileOpening(model, [&] { return displayinput::Click(m_frame->winId(), at); });
        ASSERT_TRUE(delivered) << "the display took no click";
        EXPECT_EQ(coloursAsked, 0) << "the colour was asked for a node of the model opened after the press";
        EXPECT_EQ(m_frame->MessagePane()->text().toStdString(), PressNotRun(kNodeGone, "グループ色")) << SeenInOrder();
        return;
    }
    if (c.press == PanePress::MeasureClicksDuringOpen || c.press == PanePress::MeasureClicksOnFirstFrame ||
        beforeTheFit) {
        if (!displayinput::Available()) GTEST_SKIP() << "needs the display's own input (xcb)";
        ASSERT_TRUE(Route(cmd::kToolDistance));
        Frame();
        const CPCloudMng& g = *Group(scan);
        const double z = g.GetPCloudMinZ();
        const QPoint first = m_view->mapTo(m_frame.get(), At(g.GetPCloudMinX() + 5, g.GetPCloudMinY() + 5, z));
        const QPoint second = m_view->mapTo(m_frame.get(), At(g.GetPCloudMaxX() - 5, g.GetPCloudMaxY() - 5, z));
        const fs::path model = m_work / "site.tpf";
        fs::copy_file(kSiteModel, model, fs::copy_options::overwrite_existing);
        // Two clicks while the model loads: the display holds them until the UI
        // thread reads its events again.
        const bool delivered = clickWhileOpening(model, [&] {
            return displayinput::Click(m_frame->winId(), first) && displayinput::Click(m_frame->winId(), second);
        });
        ASSERT_TRUE(delivered) << "the display took no clicks";
        EXPECT_TRUE(m_view->MeasurePoints().empty()) << "a click measured the model opened after it";
        EXPECT_EQ(m_frame->MessagePane()->text().toStdString(), PressNotRun(kSceneReplaced, "計測"));
        return;
    }
    MakeSiteTin();
    if (HasFatalFailure()) return;
    const auto triangles = [&] {
        std::unique_lock lock(m_view->ViewMutex(), std::defer_lock);
        if (!m_view->ViewMutex().HeldByThisThread()) lock.lock();
        std::vector<std::array<std::uint32_t, 3>> corners;
        if (const CPCloudMng* g = Group(scan))
            for (const CIndexedTriangle& t : g->m_triangles) corners.push_back({t[0], t[1], t[2]});
        return corners;
    };
    using Corners = std::vector<std::array<std::uint32_t, 3>>;
    const Corners before = triangles();
    ASSERT_GT(before.size(), 100u) << "no TIN";
    // A triangle amid the TIN: its centre, its first corner, the middle of its first side.
    QPoint target;
    {
        std::lock_guard lock(m_view->ViewMutex());
        const CPCloudMng& g = *Group(scan);
        const CIndexedTriangle& t = g.m_triangles[g.m_triangles.size() / 2];
        std::array<PT, 3> v;
        for (int i = 0; i < 3; ++i) {
            float x = 0, y = 0, z = 0;
            g.GetVertexVal(t[i], x, y, z);
            v[std::size_t(i)] = PT(x, y, z);
        }
        const auto mid = [](const PT& a, const PT& b, const PT& w, double k) {
            return PT(a.x() * k + b.x() * k + w.x() * (1 - 2 * k), a.y() * k + b.y() * k + w.y() * (1 - 2 * k),
                      a.z() * k + b.z() * k + w.z() * (1 - 2 * k));
        };
        const PT at = c.press == PanePress::FaceClick ? mid(v[0], v[1], v[2], 1.0 / 3)
                      : c.press == PanePress::EdgeClick ? mid(v[0], v[1], v[2], 0.5)
                                                        : v[0];
        target = At(at.x(), at.y(), at.z());
    }
    const unsigned mode = c.press == PanePress::FaceClick     ? cmd::kTinFaceDelete
                          : c.press == PanePress::VertexClick ? cmd::kTinVertexRemove
                                                              : cmd::kTinEdgeSwap;
    ASSERT_TRUE(Route(mode));
    Frame();
    // The vertex and edge tools act on what the pointer hovers.
    const auto hover = [&] {
        if (c.press == PanePress::FaceClick) return true;
        return ProcessEventsUntil([&] {
            MoveOverView(target);
            const ViewPickState& pick = *m_view->BuffersState().pick;
            if (c.press == PanePress::VertexClick ? pick.hoveredVertex.has_value() : !pick.hoveredEdges.empty())
                return true;
            Frame();
            return false;
        });
    };
    bool hovered = false;
    Corners atPress;
    std::string statusAtPress;
    const auto click = [&] {
        if (c.work == Work::HostWait) hovered = hover();
        ClickView(target);
        QApplication::processEvents();
        atPress = triangles();
        statusAtPress = m_frame->MessagePane()->text().toStdString();
    };
    std::unique_ptr<WhenReady> during;
    unsigned command = kFetchCad;
    if (c.work == Work::HostWait) {
        during = std::make_unique<WhenReady>([&] { return host->Requests() == 1; }, [&] {
            click();
            host->Release();
        });
    } else {
        command = kSampleGrid;
        m_watch->Answer(kGridDialog, ModalWatch::Reply::Accept);
        during = std::make_unique<WhenReady>(
            [&] { return LongWorkGuard::OtherWorkOnThisThread() && m_view->ViewMutex().HeldByThisThread(); }, click);
    }
    Route(command);
    ASSERT_TRUE(UntilIdle());
    Frame();

    ASSERT_TRUE(during->Done()) << "the click never came during the work";
    EXPECT_EQ(atPress, before) << "the click acted while the work ran";
    const Corners after = triangles();
    if (c.outcome == PaneOutcome::RefusedInWords) {
        EXPECT_EQ(statusAtPress, PressNotRun(kClickRefused, ToolName(c.press)));
        return;
    }
    ASSERT_TRUE(hovered) << "nothing was hovered";
    switch (c.press) {
    case PanePress::FaceClick: EXPECT_EQ(after.size(), before.size() - 1) << "the face was not deleted at its turn"; break;
    case PanePress::VertexClick: EXPECT_LT(after.size(), before.size()) << "the vertex was not removed at its turn"; break;
    default:
        EXPECT_EQ(after.size(), before.size());
        EXPECT_NE(after, before) << "the edge was not swapped at its turn";
        break;
    }
    ExpectOneWindowAtATime();
}

namespace {

// A command's box in front of the window, and what the user does meanwhile on the
// window behind it, through the display.
enum class FrontBox { Question, Result };
enum class BehindPress { RibbonButton, CheckBox, Shortcut, Close };

struct BehindCase {
    FrontBox box;
    BehindPress press;
    const char* name;
};

class CommandTurnsBehindBoxTest : public CommandTurnsTest, public ::testing::WithParamInterface<BehindCase> {};

} // namespace

// While a question or result box is open it answers first, as on any desktop: a
// click on グリッド or on a group's check box, a shortcut or the window manager's
// close on the window behind it is refused, the status bar says so while the box is
// still open, and nothing of the press runs then or after the box.
TEST_P(CommandTurnsBehindBoxTest, APressBehindAnOpenBoxIsRefusedInWordsAndNotKept)
{
    if (!displayinput::Available()) GTEST_SKIP() << "needs the display's own input (xcb)";
    const BehindCase c = GetParam();
    const std::uint64_t scan = SiteFromAbove();
    if (c.box == FrontBox::Question) SelectThird(scan);
    m_frame->SetGroupPaneVisible(true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Pane().Tree()->isVisible(); }));
    QTreeWidgetItem* item = Pane().ItemOf({grouptree::NodeKind::Group, scan, 0});
    ASSERT_NE(item, nullptr);
    QToolButton* grid = ribbontest::Button(*m_frame->Ribbon(), kSampleGrid);
    ASSERT_NE(grid, nullptr);
    ribbontest::Reach(*m_frame->Ribbon(), grid);
    // Where the press goes: the window of the button or of the tree's box.
    QWidget* target = grid;
    QPoint at = grid->rect().center();
    if (c.press == BehindPress::CheckBox) {
        target = Pane().Tree()->viewport();
        at = grouppanetest::CheckBoxCentre(Pane().Tree(), item);
    }
    const unsigned long window = target->window()->winId();
    at = target->mapTo(target->window(), at);
    ASSERT_TRUE(TakeFocus(*m_frame, m_view));
    int filesAsked = 0;
    TheExportHooks().chooseFile = [&](const std::string&, const std::string&, const std::string&) {
        ++filesAsked;
        return std::optional<std::string>();
    };
    const std::string front = c.box == FrontBox::Question ? deletion::kAskPoints : kTinMade;
    const std::string refused =
        c.press == BehindPress::Close ? InputBehindBox::kCloseRefused : InputBehindBox::kPressRefused;
    m_watch->Answer(deletion::kAskPoints, ModalWatch::Reply::No);
    bool delivered = false;
    std::string statusAtBox;
    m_watch->beforeAnswer = [&](const ModalWatch::Seen& seen) {
        if (seen.text.rfind(front, 0) != 0 || delivered) return;
        switch (c.press) {
        case BehindPress::RibbonButton:
        case BehindPress::CheckBox: delivered = displayinput::Click(window, at); break;
        case BehindPress::Shortcut: delivered = displayinput::Key(window, "o", true); break;
        case BehindPress::Close: delivered = displayinput::Close(window); break;
        }
        // Read while the box is still open.
        QGuiApplication::sync();
        ProcessEventsUntil([&] { return m_frame->MessagePane()->text().toStdString() == refused; });
        statusAtBox = m_frame->MessagePane()->text().toStdString();
    };
    if (c.box == FrontBox::Question) {
        Key(Qt::Key_Delete);
    } else {
        Route(cmd::kMakeTin);
    }
    ASSERT_TRUE(UntilIdle());
    Frame();
    const std::string statusAfter = m_frame->MessagePane()->text().toStdString();

    ASSERT_TRUE(delivered) << "the display took no input" << SeenInOrder();
    EXPECT_EQ(m_watch->Count(front), 1) << SeenInOrder();
    EXPECT_EQ(statusAtBox, refused) << "the press behind the box was dropped without a word";
    EXPECT_NE(statusAfter, refused) << "the refusal outlived its box";
    EXPECT_EQ(m_watch->Count(kGridDialog), 0) << "グリッド ran after the box" << SeenInOrder();
    EXPECT_EQ(filesAsked, 0) << "開く ran after the box";
    EXPECT_EQ(m_watch->Count(kAskClose), 0) << "the close was kept and asked after the box" << SeenInOrder();
    EXPECT_TRUE(m_frame->isVisible());
    {
        std::lock_guard lock(m_view->ViewMutex());
        EXPECT_NE(Group(scan)->m_nShowGroup, 0) << "the check box acted";
    }
    QTreeWidgetItem* now = Pane().ItemOf({grouptree::NodeKind::Group, scan, 0});
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->checkState(0), Qt::Checked);
    ExpectOneWindowAtATime();
}

INSTANTIATE_TEST_SUITE_P(
    PressedOnWhatItActsOn, CommandTurnsPaneTest,
    ::testing::Values(PaneCase{Work::HostWait, PanePress::MenuDelete, PaneOutcome::OnPressedNode, "HostWaitMenuDelete"},
                      PaneCase{Work::HostWait, PanePress::MenuRename, PaneOutcome::OnPressedNode, "HostWaitMenuRename"},
                      PaneCase{Work::HostWait, PanePress::MenuProperty, PaneOutcome::OnPressedNode, "HostWaitMenuProperty"},
                      PaneCase{Work::HostWait, PanePress::MenuCopy, PaneOutcome::OnPressedNode, "HostWaitMenuCopy"},
                      PaneCase{Work::HostWait, PanePress::NodeColour, PaneOutcome::OnPressedNode, "HostWaitNodeColour"},
                      PaneCase{Work::HostWait, PanePress::MenuDeleteTwice, PaneOutcome::NodeGoneNamed, "HostWaitNodeGone"},
                      PaneCase{Work::HostWait, PanePress::FaceClick, PaneOutcome::After, "HostWaitFaceClick"},
                      PaneCase{Work::HostWait, PanePress::VertexClick, PaneOutcome::After, "HostWaitVertexClick"},
                      PaneCase{Work::HostWait, PanePress::EdgeClick, PaneOutcome::After, "HostWaitEdgeClick"},
                      PaneCase{Work::Progress, PanePress::FaceClick, PaneOutcome::RefusedInWords, "ProgressFaceClick"},
                      PaneCase{Work::Progress, PanePress::VertexClick, PaneOutcome::RefusedInWords, "ProgressVertexClick"},
                      PaneCase{Work::Progress, PanePress::EdgeClick, PaneOutcome::RefusedInWords, "ProgressEdgeClick"},
                      PaneCase{Work::BusyUiThread, PanePress::MeasureClicksDuringOpen, PaneOutcome::DroppedInWords,
                               "OpenMeasureClicks"},
                      PaneCase{Work::BusyUiThread, PanePress::ColourDuringOpen, PaneOutcome::NodeGoneNamed,
                               "OpenNodeColour"},
                      PaneCase{Work::BusyUiThread, PanePress::MeasureClicksOnFirstFrame, PaneOutcome::DroppedInWords,
                               "OpenedFirstFrameMeasureClicks"},
                      PaneCase{Work::BusyUiThread, PanePress::ColourOnFirstFrame, PaneOutcome::NodeGoneNamed,
                               "OpenedFirstFrameNodeColour"},
                      PaneCase{Work::BusyUiThread, PanePress::MeasureClicksBeforeTheFit, PaneOutcome::DroppedInWords,
                               "OpenedFrameBeforeTheFitMeasureClicks"}),
    [](const ::testing::TestParamInfo<PaneCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    EveryBoxEveryPress, CommandTurnsBehindBoxTest,
    ::testing::Values(BehindCase{FrontBox::Question, BehindPress::RibbonButton, "QuestionRibbon"},
                      BehindCase{FrontBox::Question, BehindPress::CheckBox, "QuestionCheckBox"},
                      BehindCase{FrontBox::Question, BehindPress::Shortcut, "QuestionShortcut"},
                      BehindCase{FrontBox::Question, BehindPress::Close, "QuestionClose"},
                      BehindCase{FrontBox::Result, BehindPress::RibbonButton, "ResultRibbon"},
                      BehindCase{FrontBox::Result, BehindPress::CheckBox, "ResultCheckBox"},
                      BehindCase{FrontBox::Result, BehindPress::Shortcut, "ResultShortcut"},
                      BehindCase{FrontBox::Result, BehindPress::Close, "ResultClose"}),
    [](const ::testing::TestParamInfo<BehindCase>& info) { return std::string(info.param.name); });

// ---- The measuring tools' clicks act in their turn on the ground point clicked ----

namespace {

enum class MeasureTool { Readout, Distance, Section };
// When the clicks come: while CAD更新 waits for the host, or while a host load
// holds the data, the wheel turned over the view before their turn; or the first
// before a host load that moves the data's rendering centre, the rest after it;
// or while 点群からTIN works (its progress shown, the UI thread busy), or while a
// filter (グリッド) shows its progress, the view locked. Or what the
// tool holds (a section, a point of 計測, XYZ確認's marker) before 開く or a host
// load brings another survey frame, then a settings change.
enum class MeasureWork { HostWait, HostLoad, FirstBeforeALoad, TinWork, FilterProgress, OpenAnotherFrame, LoadAnotherFrame };
// A measuring tool pressed during the work, between the clicks: on (none was on
// before), off (it was on before), or on in the stead of another tool that was on
// before.
enum class ToolPress { None, On, Off, Another };

struct MeasureCase {
    MeasureTool tool;
    MeasureWork work;
    const char* name;
    ToolPress press = ToolPress::None;
};

// The tool on before another is pressed.
MeasureTool ToolBefore(MeasureTool tool)
{
    switch (tool) {
    case MeasureTool::Readout: return MeasureTool::Distance;
    case MeasureTool::Distance: return MeasureTool::Section;
    case MeasureTool::Section: break;
    }
    return MeasureTool::Readout;
}
const char* RowWord(MeasureTool tool)
{
    switch (tool) {
    case MeasureTool::Readout: return "Readout";
    case MeasureTool::Distance: return "Distance";
    case MeasureTool::Section: break;
    }
    return "Section";
}

constexpr const char* kClickNoTool =
    "処理中のビューのクリックは、その順番でオンになっているツールがなかったため実行しませんでした。";
constexpr const char* kHeldGivenUp =
    "「%1」で先に指示した点は、その後の読み込みで座標の基準が変わったため取り消しました。1点目から指示し直して下さい。";
constexpr const char* kViewClickRefused = "処理中のため、ビューのクリックは実行できません。処理の終了後に操作してください。";
constexpr const char* kShownGivenUp = "「%1」で指示した点は、その後の読み込みで座標の基準が変わったため表示を取り消しました。";

class CommandTurnsMeasureTest : public CommandTurnsTest, public ::testing::WithParamInterface<MeasureCase> {
protected:
    // What the tool shows after its clicks: the ground points it holds, the status
    // bar, and the section's length and end heights.
    struct Reading {
        std::vector<PT> held;
        std::string status;
        std::array<double, 3> section{};
        bool operator==(const Reading&) const = default;
    };
    static unsigned Command(MeasureTool tool)
    {
        switch (tool) {
        case MeasureTool::Readout: return cmd::kShowXyz;
        case MeasureTool::Distance: return cmd::kToolDistance;
        case MeasureTool::Section: break;
        }
        return cmd::kToolSection;
    }
    static const char* Name(MeasureTool tool)
    {
        switch (tool) {
        case MeasureTool::Readout: return "XYZ確認";
        case MeasureTool::Distance: return "計測";
        case MeasureTool::Section: break;
        }
        return "断面確認";
    }
    static std::uint8_t Mode(MeasureTool tool)
    {
        switch (tool) {
        case MeasureTool::Readout: return toolmode::kReadout;
        case MeasureTool::Distance: return toolmode::kDistance;
        case MeasureTool::Section: break;
        }
        return toolmode::kSection;
    }
    Reading Read() const { return Read(GetParam().tool); }
    Reading Read(MeasureTool tool) const
    {
        Reading r;
        r.held = tool == MeasureTool::Section ? m_view->HeldSectionPoints() : m_view->MeasurePoints();
        r.status = m_frame->MessagePane()->text().toStdString();
        if (const SectionSheet* sheet = m_view->CurrentSectionSheet())
            r.section = {sheet->length, sheet->leftHeight, sheet->rightHeight};
        return r;
    }
    // The cloud points clicked: spread over the site, away from its edges.
    std::vector<PT> Targets(std::uint64_t scan, int count)
    {
        std::lock_guard lock(m_view->ViewMutex());
        const CPCloudMng& g = *Group(scan);
        std::vector<PT> points;
        for (int i = 1; i <= count; ++i) {
            const auto& p = g.m_points[g.m_points.size() * std::size_t(2 * i - 1) / std::size_t(2 * count)];
            points.emplace_back(p.x, p.y, p.z);
        }
        return points;
    }
    void ClickOn(const PT& ground) { ClickView(At(ground.x(), ground.y(), ground.z())); }
    // The wheel turned five notches over the view: the picture zooms at once.
    void TurnTheWheel()
    {
        const QPointF at(m_view->width() / 2.0, m_view->height() / 2.0);
        for (int notch = 0; notch < 5; ++notch) {
            QWheelEvent wheel(at, m_view->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(m_view, &wheel);
        }
    }
    // The tool left and entered again: it holds nothing.
    void StartAfresh(MeasureTool tool)
    {
        ASSERT_TRUE(Route(Command(tool)));
        ASSERT_TRUE(Route(Command(tool)));
        Frame();
    }
    // Only this tool on (none: no measuring tool), holding nothing.
    void OnlyOn(std::optional<MeasureTool> tool)
    {
        if (const std::uint8_t mode = m_view->ToolMode(); mode != toolmode::kNone) {
            for (MeasureTool t : {MeasureTool::Readout, MeasureTool::Distance, MeasureTool::Section})
                if (Mode(t) == mode) {
                    ASSERT_TRUE(Route(Command(t)));
                }
        }
        ASSERT_EQ(m_view->ToolMode(), toolmode::kNone);
        if (tool) {
            ASSERT_TRUE(Route(Command(*tool)));
        }
        Frame();
    }
    // The tool's reading of clicks on these points made in quiet; the tool is left
    // on, holding nothing.
    Reading InQuiet(MeasureTool tool, const std::vector<PT>& points)
    {
        OnlyOn(tool);
        for (const PT& p : points) ClickOn(p);
        Frame();
        const Reading r = Read(tool);
        StartAfresh(tool);
        return r;
    }
    // CAD更新 pressed while the host answers late: `meanwhile` runs while it waits,
    // then the wheel turns over the view; no click acts before the wait has ended.
    void WhileCadUpdateWaits(LateHost& host, MeasureTool tool, const std::function<void()>& meanwhile)
    {
        Reading during;
        WhenReady ready([&] { return host.Requests() == 1; }, [&] {
            meanwhile();
            TurnTheWheel();
            during = Read(tool);
            host.Release();
        });
        Press(kFetchCad);
        ASSERT_TRUE(UntilIdle());
        Frame();
        ASSERT_TRUE(ready.Done());
        EXPECT_TRUE(during.held.empty()) << "a click acted while CAD更新 waited";
    }
    // A point clicked where the view itself takes the click (no dialog over it).
    QPoint OnTheView(const PT& ground)
    {
        const QPoint at = At(ground.x(), ground.y(), ground.z());
        EXPECT_EQ(m_view->childAt(at), nullptr) << "a dialog covers the point clicked";
        return at;
    }
    void PressDuringWork();
    void AcrossAnotherFrame();
    // A host load writes its undo step under the view lock and goes on once the UI
    // thread waits for that lock (a click's pick).
    static void HoldTheLoadUntilAClickWaits(tessara::SaveStep, std::uint64_t)
    {
        if (std::this_thread::get_id() == s_uiThread || s_sent.exchange(true)) return;
        s_delivered = UntilLockIsAwaited(*s_view);
    }
};

} // namespace

// Clicks of XYZ確認, 計測 and 断面確認 made while a command waits for the host
// act after it, each in its turn, on the point under the pointer in the picture
// clicked (the wheel zoomed it before their turn): the readings are those of the
// same clicks made in quiet. Clicks made while a host load holds the data wait
// for it and are dropped in words, for the load replaced the picture clicked. A
// point held before a load that moves the data's centre is the ground point
// clicked: the measurement from it is the one made in quiet.
TEST_P(CommandTurnsMeasureTest, MeasuringClicksReadTheGroundPointsClicked)
{
    const MeasureCase c = GetParam();
    if (c.press != ToolPress::None) return PressDuringWork();
    if (c.work == MeasureWork::OpenAnotherFrame || c.work == MeasureWork::LoadAnotherFrame) return AcrossAnotherFrame();
    std::unique_ptr<LateHost> host;
    if (c.work == MeasureWork::HostWait) {
        host = std::make_unique<LateHost>();
        ASSERT_TRUE(host->Created());
    }
    const std::uint64_t scan = SiteFromAbove();
    const int clicks = c.tool == MeasureTool::Readout || c.work == MeasureWork::FirstBeforeALoad ? 2 : 4;
    const std::vector<PT> targets = Targets(scan, clicks);
    ASSERT_TRUE(Route(Command(c.tool)));
    Frame();

    // The control: the same clicks in quiet.
    for (const PT& p : targets) ClickOn(p);
    Frame();
    const Reading quiet = Read();
    ASSERT_EQ(quiet.held.size(), c.tool == MeasureTool::Readout ? 1u : 2u) << quiet.status;
    // Each click took the cloud point it was made on.
    EXPECT_EQ(quiet.held.back(), targets.back());
    StartAfresh(c.tool);
    if (HasFatalFailure()) return;

    const fs::path points = m_work / "points.dat";
    ASSERT_EQ(RunBuildProgram("make-hostfile --points 100 " + points.string()), 0);
    Reading got;
    switch (c.work) {
    case MeasureWork::HostWait: {
        WhileCadUpdateWaits(*host, c.tool, [&] {
            for (const PT& p : targets) ClickOn(p);
        });
        if (HasFatalFailure()) return;
        EXPECT_EQ(Read(), quiet) << "now: " << Read().status << "\nin quiet: " << quiet.status;
        break;
    }
    case MeasureWork::HostLoad: {
        s_uiThread = std::this_thread::get_id();
        s_view = m_view;
        s_sent = false;
        s_delivered = false;
        tessara::SetSaveStepHook(HoldTheLoadUntilAClickWaits);
        HostSendInBackground load(CopyToSend(points));
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!s_sent.load() && !load.Answered() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(s_sent.load()) << "the load wrote no undo step";
        for (const PT& p : targets) ClickOn(p);
        TurnTheWheel();
        ASSERT_TRUE(ProcessEventsUntil([&] { return load.Answered(); }));
        tessara::SetSaveStepHook(nullptr);
        ASSERT_TRUE(UntilIdle());
        Frame();
        EXPECT_TRUE(s_delivered.load()) << "no click waited for the load";
        got = Read();
        EXPECT_TRUE(got.held.empty()) << "a click measured the scene the load brought";
        EXPECT_EQ(got.status, PressNotRun(kSceneReplaced, Name(c.tool))) << "a click was lost without a word";
        break;
    }
    case MeasureWork::FirstBeforeALoad: {
        PT centreBefore, centreAfter;
        centreBefore = Store().GetRenderingCenterPt();
        ClickOn(targets[0]);
        SendCopyOf(points);
        {
            std::lock_guard lock(m_view->ViewMutex());
            centreAfter = Store().GetRenderingCenterPt();
        }
        ASSERT_NE(centreAfter, centreBefore) << "the load left the data's centre where it was";
        ClickOn(targets[1]);
        Frame();
        got = Read();
        EXPECT_EQ(got.held, quiet.held) << "the held point moved with the centre";
        // The control for what the loaded data adds to a section: both clicks in
        // quiet on the scene as loaded.
        StartAfresh(c.tool);
        if (HasFatalFailure()) return;
        for (const PT& p : targets) ClickOn(p);
        Frame();
        EXPECT_EQ(got, Read()) << "now: " << got.status << "\nin quiet: " << Read().status;
        break;
    }
    case MeasureWork::TinWork:
    case MeasureWork::FilterProgress:
    case MeasureWork::OpenAnotherFrame:
    case MeasureWork::LoadAnotherFrame: break;
    }
    ExpectOneWindowAtATime();
}

// A measuring tool pressed while CAD更新 waits for the host or while 点群からTIN
// works, with clicks on the view before and after the press: each click belongs
// to the tool on at its turn, after every press made before it. The clicks before
// the press are the tool's that was on then (named in the status bar when none
// was); those after it are the pressed tool's, picked in the picture they were made
// on (the wheel zoomed it during the wait), or named when the press turned the
// tool off. The readings are those of the same clicks made in quiet.
void CommandTurnsMeasureTest::PressDuringWork()
{
    const MeasureCase c = GetParam();
    const bool waiting = c.work == MeasureWork::HostWait;
    if (!waiting && !displayinput::Available()) GTEST_SKIP() << "needs the display's own input (xcb)";
    std::unique_ptr<LateHost> host;
    if (waiting) {
        host = std::make_unique<LateHost>();
        ASSERT_TRUE(host->Created());
    }
    const std::uint64_t scan = SiteFromAbove();
    const std::vector<PT> targets = Targets(scan, 4);
    const std::vector<PT> before(targets.begin(), targets.begin() + 2), after(targets.begin() + 2, targets.end());
    // The tool on before the press, and the one on after it.
    std::optional<MeasureTool> first, then;
    switch (c.press) {
    case ToolPress::On: then = c.tool; break;
    case ToolPress::Off: first = c.tool; break;
    case ToolPress::Another:
        first = ToolBefore(c.tool);
        then = c.tool;
        break;
    case ToolPress::None: break;
    }
    if (c.work == MeasureWork::FilterProgress) {
        // A filter holds the view while it works: a click on it is refused at once,
        // named by the tool on, or in general words when none is or a press waits
        // that may change it. The press itself runs after the filter.
        OnlyOn(first);
        if (HasFatalFailure()) return;
        const QPoint beforeAt = OnTheView(before[0]), afterAt = OnTheView(after[0]);
        std::string saidBefore, saidAfter;
        const auto said = [&] { return m_frame->MessagePane()->text().toStdString(); };
        WhenReady during([&] { return LongWorkGuard::OtherWorkOnThisThread() && m_view->ViewMutex().HeldByThisThread(); },
                         [&] {
                             ClickView(beforeAt);
                             saidBefore = said();
                             Press(Command(c.tool));
                             ClickView(afterAt);
                             saidAfter = said();
                         });
        m_watch->Answer(kGridDialog, ModalWatch::Reply::Accept);
        Route(kSampleGrid);
        ASSERT_TRUE(UntilIdle());
        Frame();
        ASSERT_TRUE(during.Done()) << "the clicks never came during the filter";
        EXPECT_EQ(saidBefore, first ? PressNotRun(kClickRefused, Name(*first)) : std::string(kViewClickRefused));
        EXPECT_EQ(saidAfter, kViewClickRefused);
        EXPECT_EQ(m_view->ToolMode(), then ? Mode(*then) : toolmode::kNone) << "the press was lost";
        EXPECT_TRUE(Read(c.tool).held.empty()) << "a refused click was taken";
        ExpectOneWindowAtATime();
        return;
    }
    // The controls, in quiet: the first tool's clicks before the press, the other
    // tool's after it. 点群からTIN adds its TIN to the scene a section reads: there
    // the control comes after the work, on the scene as it made it.
    Reading quietBefore, quietAfter;
    if (first) quietBefore = InQuiet(*first, before);
    if (then && waiting) quietAfter = InQuiet(*then, after);
    if (HasFatalFailure()) return;
    OnlyOn(first);
    if (HasFatalFailure()) return;

    QToolButton* button = ribbontest::Button(*m_frame->Ribbon(), Command(c.tool));
    ASSERT_NE(button, nullptr);
    ribbontest::Reach(*m_frame->Ribbon(), button);
    // What the first tool shows once the clicks before the press have had their
    // turn (read at the turn of a press made right after them).
    std::optional<Reading> atThePress;
    Reading got;
    if (waiting) {
        WhileCadUpdateWaits(*host, c.tool, [&] {
            for (const PT& p : before) ClickOn(p);
            m_frame->PressOn(0, [&] {
                atThePress = Read(first.value_or(c.tool));
                return PressTurn::Ran;
            });
            Press(Command(c.tool));
            for (const PT& p : after) ClickOn(p);
        });
        if (HasFatalFailure()) return;
        got = Read(c.tool);
        ASSERT_TRUE(atThePress.has_value()) << "the press made after the first clicks never had its turn";
        if (first) {
            EXPECT_EQ(*atThePress, quietBefore) << "the clicks before the press, now: " << atThePress->status
                                                << "\nin quiet: " << quietBefore.status;
        } else {
            EXPECT_TRUE(atThePress->held.empty());
            EXPECT_EQ(atThePress->status, kClickNoTool) << "a click before the press was lost without a word";
        }
    } else {
        // The clicks and the press reach the display while 点群からTIN writes its
        // undo step; the UI thread reads them once the work is done.
        static std::vector<QPoint> s_clicks;
        static QPoint s_button;
        s_clicks.clear();
        for (const PT& p : before) s_clicks.push_back(m_view->mapTo(m_frame.get(), OnTheView(p)));
        s_clicks.push_back(QPoint(-1, -1));
        for (const PT& p : after) s_clicks.push_back(m_view->mapTo(m_frame.get(), OnTheView(p)));
        s_button = button->mapTo(m_frame.get(), button->rect().center());
        s_window = m_frame->winId();
        s_uiThread = std::this_thread::get_id();
        s_sent = false;
        s_delivered = false;
        tessara::SetSaveStepHook([](tessara::SaveStep, std::uint64_t) {
            if (std::this_thread::get_id() != s_uiThread || s_sent.exchange(true)) return;
            bool delivered = true;
            for (const QPoint& at : s_clicks)
                delivered = delivered && displayinput::Click(s_window, at.x() < 0 ? s_button : at);
            s_delivered = delivered;
        });
        Route(cmd::kMakeTin);
        tessara::SetSaveStepHook(nullptr);
        ASSERT_TRUE(UntilIdle());
        Frame();
        ASSERT_TRUE(s_delivered.load()) << "the display took no input" << SeenInOrder();
        ASSERT_GE(m_watch->IndexOf(kTinMade), 0) << "点群からTIN made no TIN" << SeenInOrder();
        got = Read(c.tool);
        if (then) {
            quietAfter = InQuiet(*then, after);
            if (HasFatalFailure()) return;
        }
    }
    if (then) {
        EXPECT_EQ(m_view->ToolMode(), Mode(*then));
        EXPECT_EQ(got, quietAfter) << "the clicks after the press, now: " << got.status
                                   << "\nin quiet: " << quietAfter.status;
    } else {
        EXPECT_EQ(m_view->ToolMode(), toolmode::kNone) << "the press left the tool on";
        EXPECT_TRUE(got.held.empty());
        EXPECT_EQ(got.status, kClickNoTool) << "a click after the press was lost without a word";
    }
    ExpectOneWindowAtATime();
}

// What a tool holds or shows is of the ground points clicked in the data on
// screen: a section, a held point of 計測 or XYZ確認's marker made before 開く or
// a host load brings another survey frame is given up in words at the load's end
// (lines, markers and labels go), and a settings change afterwards draws nothing
// from it.
void CommandTurnsMeasureTest::AcrossAnotherFrame()
{
    const MeasureCase c = GetParam();
    std::uint64_t scan = 0;
    if (c.work == MeasureWork::OpenAnotherFrame) {
        scan = SiteFromAbove();
    } else {
        // A model without a survey frame of its own, its points shown by height: the
        // host's data bring their frame.
        OpenExample("examples/models/small-site.tpf");
        ASSERT_TRUE(Route(cmd::kShowUp));
        if (!m_frame->Router().QueryUi(cmd::kPointHeight).checked) {
            ASSERT_TRUE(Route(cmd::kPointHeight));
        }
        Frame();
        scan = IdOf("地盤");
        ASSERT_NE(scan, 0u);
    }
    const MTRX frameBefore = m_view->FilesState().scene.frame.surveyTransform;
    const std::vector<PT> targets = Targets(scan, 2);
    ASSERT_TRUE(Route(Command(c.tool)));
    Frame();
    ClickOn(targets[0]);
    if (c.tool == MeasureTool::Section) ClickOn(targets[1]);
    Frame();
    const Reading held = Read();
    ASSERT_FALSE(held.held.empty()) << held.status;
    if (c.tool == MeasureTool::Section) {
        ASSERT_NE(m_view->CurrentSectionSheet(), nullptr) << held.status;
        ASSERT_FALSE(m_view->SectionLabelsOnScreen().empty()) << "the section has no labels on screen";
    }

    if (c.work == MeasureWork::OpenAnotherFrame)
        OpenExample("examples/viewer/site.tpf");
    else
        SendHostFile("--site --spacing 0.5");
    Frame();
    {
        std::lock_guard lock(m_view->ViewMutex());
        ASSERT_FALSE(m_view->FilesState().scene.frame.surveyTransform == frameBefore)
            << "the load kept the survey frame";
    }
    const char* text = c.tool == MeasureTool::Readout ? kShownGivenUp : kHeldGivenUp;
    const Reading now = Read();
    EXPECT_TRUE(now.held.empty()) << "the tool holds the points of the frame replaced";
    EXPECT_EQ(m_view->CurrentSectionSheet(), nullptr) << "the section of the model replaced stays";
    EXPECT_EQ(now.status, PressNotRun(text, Name(c.tool))) << "what the tool held went without a word";
    for (int kind = kHintKindFirst; kind <= kHintKindLast; ++kind)
        EXPECT_EQ(OpenHint(kind), nullptr) << "the hint of kind " << kind << " stays over the new model";
    EXPECT_TRUE(m_view->SectionLabelsOnScreen().empty());

    // A settings change afterwards draws nothing from what was given up.
    switch (c.tool) {
    case MeasureTool::Section: {
        auto* arrows = ControlIds::Find<ArrowPair>(m_view->SectionDialog(), 35394);
        ASSERT_NE(arrows, nullptr);
        QTest::mouseClick(arrows->Up(), Qt::LeftButton);
        break;
    }
    case MeasureTool::Distance: {
        ASSERT_NE(m_view->DistanceDialog(), nullptr);
        const QList<QCheckBox*> boxes = m_view->DistanceDialog()->findChildren<QCheckBox*>();
        ASSERT_FALSE(boxes.empty());
        boxes.front()->click();
        break;
    }
    case MeasureTool::Readout: ASSERT_TRUE(Route(cmd::kShowUp)); break;
    }
    Frame();
    EXPECT_EQ(m_view->CurrentSectionSheet(), nullptr) << "a settings change drew a section of the model replaced";
    EXPECT_EQ(Read(), now);
    for (int kind = kHintKindFirst; kind <= kHintKindLast; ++kind)
        EXPECT_EQ(OpenHint(kind), nullptr) << "the hint of kind " << kind << " came back";
    ExpectOneWindowAtATime();
}

namespace {
// The table's rows: each work with its clicks, and each measuring tool pressed on,
// off and on in the stead of another during a host wait and 点群からTIN's work.
std::vector<MeasureCase> MeasureRows()
{
    std::vector<MeasureCase> rows{
        MeasureCase{MeasureTool::Readout, MeasureWork::HostWait, "HostWaitReadout"},
        MeasureCase{MeasureTool::Distance, MeasureWork::HostWait, "HostWaitDistance"},
        MeasureCase{MeasureTool::Section, MeasureWork::HostWait, "HostWaitSection"},
        MeasureCase{MeasureTool::Readout, MeasureWork::HostLoad, "HostLoadReadout"},
        MeasureCase{MeasureTool::Distance, MeasureWork::HostLoad, "HostLoadDistance"},
        MeasureCase{MeasureTool::Section, MeasureWork::HostLoad, "HostLoadSection"},
        MeasureCase{MeasureTool::Distance, MeasureWork::FirstBeforeALoad, "DistanceAcrossALoad"},
        MeasureCase{MeasureTool::Section, MeasureWork::FirstBeforeALoad, "SectionAcrossALoad"},
        MeasureCase{MeasureTool::Readout, MeasureWork::FilterProgress, "FilterReadoutOn", ToolPress::On},
        MeasureCase{MeasureTool::Distance, MeasureWork::FilterProgress, "FilterDistanceOff", ToolPress::Off},
        MeasureCase{MeasureTool::Section, MeasureWork::FilterProgress, "FilterSectionAfterReadout", ToolPress::Another},
        // What a tool holds when a load brings another survey frame.
        MeasureCase{MeasureTool::Section, MeasureWork::OpenAnotherFrame, "SectionBeforeOpen"},
        MeasureCase{MeasureTool::Distance, MeasureWork::OpenAnotherFrame, "DistancePointBeforeOpen"},
        MeasureCase{MeasureTool::Readout, MeasureWork::OpenAnotherFrame, "ReadoutMarkerBeforeOpen"},
        MeasureCase{MeasureTool::Section, MeasureWork::LoadAnotherFrame, "SectionBeforeAHostLoad"},
        MeasureCase{MeasureTool::Distance, MeasureWork::LoadAnotherFrame, "DistancePointBeforeAHostLoad"},
        MeasureCase{MeasureTool::Readout, MeasureWork::LoadAnotherFrame, "ReadoutMarkerBeforeAHostLoad"}};
    // Each tool pressed on, off and in the stead of another during a host wait and
    // during 点群からTIN's work.
    static std::deque<std::string> names;
    const auto row = [&](MeasureTool tool, MeasureWork work, const std::string& name, ToolPress press) {
        rows.push_back(MeasureCase{tool, work, names.emplace_back(name).c_str(), press});
    };
    const std::pair<MeasureWork, const char*> works[] = {{MeasureWork::HostWait, "HostWait"},
                                                         {MeasureWork::TinWork, "TinWork"}};
    for (const auto& [work, workName] : works) {
        for (MeasureTool tool : {MeasureTool::Readout, MeasureTool::Distance, MeasureTool::Section}) {
            const std::string name = std::string(workName) + RowWord(tool);
            row(tool, work, name + "On", ToolPress::On);
            row(tool, work, name + "Off", ToolPress::Off);
            row(tool, work, name + "After" + RowWord(ToolBefore(tool)), ToolPress::Another);
        }
    }
    return rows;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    MeasuringClicks, CommandTurnsMeasureTest, ::testing::ValuesIn(MeasureRows()),
    [](const ::testing::TestParamInfo<MeasureCase>& info) { return std::string(info.param.name); });

// The point selection's corners set before a host load that moves the data's
// centre stay on the ground where they were set: the polygon finished after the
// load selects what the same polygon selects in quiet.
TEST_F(CommandTurnsTest, PolygonCornersSetBeforeALoadThatMovesTheCentreStayWhereTheyWereSet)
{
    const std::uint64_t scan = SiteFromAbove();
    const CPCloudMng& g = *Group(scan);
    const double x0 = g.GetPCloudMinX() + 10, y0 = g.GetPCloudMinY() + 10, z = g.GetPCloudMinZ();
    const std::vector<PT> corners{PT(x0, y0, z), PT(x0 + 20, y0, z), PT(x0 + 20, y0 + 15, z), PT(x0, y0 + 15, z)};
    // Each corner as a user sets it: the pointer moved there, then a click.
    const auto corner = [&](const PT& p) {
        const QPoint at = At(p.x(), p.y(), p.z());
        MoveOverView(at);
        ClickView(at);
    };
    // The selected points: group and point of each.
    const auto selected = [&] {
        std::vector<std::pair<std::int64_t, std::vector<std::uint64_t>>> points;
        for (const SelPCloud& bucket : m_view->BuffersState().pickBuckets) points.emplace_back(bucket.group, bucket.points);
        return points;
    };
    ASSERT_TRUE(Route(cmd::kPointSelect));
    for (const PT& p : corners) corner(p);
    Key(Qt::Key_Return);
    const std::size_t inQuiet = SelectedPoints();
    const auto quietPoints = selected();
    ASSERT_GT(inQuiet, 0u);
    ASSERT_TRUE(Route(cmd::kPointSelect));
    Frame();

    ASSERT_TRUE(Route(cmd::kPointSelect));
    corner(corners[0]);
    corner(corners[1]);
    const PT centreBefore = Store().GetRenderingCenterPt();
    SendHostFile("--points 100");
    {
        std::lock_guard lock(m_view->ViewMutex());
        ASSERT_NE(Store().GetRenderingCenterPt(), centreBefore) << "the load left the data's centre where it was";
    }
    corner(corners[2]);
    corner(corners[3]);
    Key(Qt::Key_Return);
    EXPECT_EQ(SelectedPoints(), inQuiet);
    EXPECT_EQ(selected(), quietPoints);
    ASSERT_TRUE(Route(cmd::kPointSelect));
}
