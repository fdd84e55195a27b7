// The ribbon as a user meets it: every button of both categories pressed with the
// mouse where it is drawn (through a collapsed panel's pop-up when the window is
// narrow), every command of the view within reach of a button, menu item or key,
// and the editing commands end to end: point selection by polygon clicks, Delete
// and Ctrl+Z, TIN from points, the five point filters. With TESSARA_SCREENSHOT_DIR
// set, the 編集 tab and the TIN made by the ribbon's clicks are kept there.
#include "../commands/CommandViewFixture.h"
#include "ModelText.h"
#include "tests/support/WindowFocus.h"

#include "outside/CModelDataMng.h"
#include "viewer/app/CMainFrame.h"
#include "viewer/app/RibbonBar.h"
#include "viewer/buffers/ViewBuffersState.h"
#include "viewer/commands/Deletion.h"
#include "viewer/commands/DisplayCommandIds.h"
#include "viewer/commands/PointSampling.h"
#include "platform/Files.h"
#include "viewer/dialogs/CInOutXYZVurDlg.h"
#include "viewer/dialogs/DialogHooks.h"
#include "viewer/dialogs/ExportFileDlg.h"
#include "viewer/dialogs/MakeTinDlg.h"
#include "viewer/dialogs/VurTinToElmDlg.h"
#include "viewer/dialogs/VurGridDlg.h"
#include "viewer/dialogs/VurOutRemoveDlg.h"
#include "viewer/dialogs/VurRadiusDlg.h"
#include "viewer/files/FileFormatConstants.h"
#include "viewer/files/HostClientTexts.h"
#include "viewer/files/ViewFilesState.h"
#include "viewer/files/SceneFrame.h"
#include "viewer/render/ViewConstants.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <mutex>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The status text the view must show once point selection is switched on; the screenshot branch
// also shows it.
constexpr const char* kEditPrompt = "点群の編集を行います。（Ctrl＋：解除選択  Shift＋:追加選択）";

// The slope scene's text. Loaded, it gives two groups of 36 and 25 points, as the tests below
// check.
std::string SlopePoints()
{
    return SlopePointsText();
}

// A shown main frame holding a TestView. Its message boxes are answered from a queue, and its
// dialogs are answered by a script.
class EditRibbonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test box service is put in place; the one it replaces is kept in m_previousBoxes for
        // TearDown.
        m_boxes = InstallCommandTestServices(m_previousBoxes);
        m_frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(m_frame->OnCreate());
        CMainFrame::SetMainWindow(m_frame.get());
        m_view = new TestView;
        m_view->Create();
        // Lets the test boxes ask, whenever a box is shown, whether this thread holds the view's
        // mutex.
        m_boxes->lockHeld = [view = m_view] { return view->ViewMutex().HeldByThisThread(); };
        m_frame->SetView(m_view);
        // As the application does: the dialogs the lower rooms open through hooks.
        InstallDialogHooks([] { return static_cast<COpenGLBaseView*>(GetActiveDocumentView()); });
        m_frame->resize(1280, 800);
        m_frame->show();
        // Tests start only once the view has drawn at least one scene frame and has a width, so At
        // and Frame work on a laid-out view.
        ASSERT_TRUE(ProcessEventsUntil([&] { return m_view->sceneFrames > 0 && m_view->ClientWidth() > 0; }));
    }
    // Roughly the reverse of SetUp: the dialog script and hooks go first, and the main-window
    // pointer is cleared before the frame it points to is destroyed.
    void TearDown() override
    {
        m_dialogs.reset();
        RemoveDialogHooks();
        CMainFrame::SetMainWindow(nullptr);
        m_frame.reset();
        RemoveCommandTestServices(m_previousBoxes);
    }

    RibbonBar& Ribbon() { return *m_frame->Ribbon(); }
    CModelDataMng& Store() { return m_view->ModelStore(); }

    // A fresh scene of make-model text, seen from above, no undo, no selection.
    void Load(const std::string& scene)
    {
        {
            // The store is cleared and refilled under the view's mutex, as other reads of the
            // store in these tests are.
            std::lock_guard lock(m_view->ViewMutex());
            Store().ClearGroups();
            ModelViewState state;
            std::string error;
            ASSERT_TRUE(ModelText::Read(scene, Store(), state, error)) << error;
            // Every group builds its grid once its points are read.
            for (int i = 0; i < Store().GetGroupCount(); ++i)
                Store().GetGroup(i)->CreateGrid();
        }
        // Undo is cleared at both indices and the pick buckets are emptied, so no earlier snapshot
        // or selection carries into the new scene.
        m_view->ClearUndoFiles(0);
        m_view->ClearUndoFiles(1);
        m_view->BuffersState().pickBuckets.clear();
        m_view->InvalidateAllBuffers();
        // The view is turned to look from above, and Frame draws it before the boxes are cleared.
        EXPECT_TRUE(m_frame->RouteCommand(cmd::kShowUp));
        Frame();
        // Boxes shown while loading are dropped, so each test counts only its own.
        m_boxes->Clear();
        m_dialogs.reset();
        // The old script is destroyed before a new, empty one is made, so answers left from an
        // earlier load never reach the next command.
        m_dialogs = std::make_unique<tessara::ScopedDialogScript>();
    }
    // Registers the answer for the next Dlg a command opens. The lambda may change the dialog's
    // values, and it returns the result the dialog ends with.
    template <class Dlg>
    void Answer(std::function<int(typename Dlg::Values&)> answer)
    {
        AnswerUnlocked<Dlg>(**m_dialogs, *m_view, std::move(answer));
    }
    QImage Frame() { return NextFrame(*m_view); }
    QPoint At(double x, double y, double z) { return WhereShown(*m_view, x, y, z); }
    std::vector<int> PointCounts() { return GroupPointCounts(Store()); }
    std::vector<int> TriangleCounts() { return GroupTriangleCounts(Store()); }
    // The points selected, summed over every pick bucket; 0 when nothing is selected.
    std::size_t SelectedPoints()
    {
        std::size_t n = 0;
        for (const auto& bucket : m_view->BuffersState().pickBuckets)
            n += bucket.points.size();
        return n;
    }

    // Only buttons without a menu match: a menu button can carry the same id as one of its items,
    // as the overlay button does with kSupportPaper. When none matches, the test is failed and
    // nullptr returned.
    QToolButton* Button(unsigned id)
    {
        for (QToolButton* button : Ribbon().PanelButtons())
            if (button->property("commandId").toUInt() == id && button->menu() == nullptr)
                return button;
        ADD_FAILURE() << "no button for " << id;
        return nullptr;
    }
    // The index of the tab whose panel list holds the button's panel, or -1 when no tab does.
    int CategoryOf(const QToolButton* button)
    {
        const RibbonPanel* panel = Ribbon().PanelOf(button);
        for (int c = 0; c < Ribbon().Tabs()->count(); ++c)
            for (const RibbonPanel* p : Ribbon().PanelsOf(c))
                if (p == panel)
                    return c;
        return -1;
    }
    // Brings a button on screen as a user does: its tab, then its collapsed
    // panel's pop-up when the panel is collapsed.
    void Reach(QToolButton* button)
    {
        const int category = CategoryOf(button);
        ASSERT_GE(category, 0);
        QTabBar* tabs = Ribbon().Tabs();
        // The tab is clicked only when another one is current, and the page stack must follow
        // before the button can be visible.
        if (tabs->currentIndex() != category) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(category).center());
            ASSERT_TRUE(ProcessEventsUntil([&] { return Ribbon().Pages()->currentIndex() == category; }));
        }
        RibbonPanel* panel = Ribbon().PanelOf(button);
        // At narrow widths a panel may be collapsed; its button is then only reachable in the
        // pop-up its opener shows.
        if (panel->Collapsed()) {
            QToolButton* opener = panel->CollapsedButton();
            QTest::mouseClick(opener, Qt::LeftButton, {}, opener->rect().center());
            ASSERT_TRUE(ProcessEventsUntil([&] { return panel->Popup()->isVisible(); }));
        }
        ASSERT_TRUE(ProcessEventsUntil([&] { return button->isVisible(); }));
    }
    // A mouse click on a button where it is drawn.
    void Press(unsigned id)
    {
        QToolButton* button = Button(id);
        ASSERT_NE(button, nullptr);
        Reach(button);
        // A disabled button fails the test, and the failure names the button's text.
        ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCoreApplication::processEvents();
    }
    // Opens a menu button with the mouse and clicks one of its items where it is drawn.
    void Choose(QToolButton* button, QAction* item)
    {
        Reach(button);
        // The timer is started before the click, so it can pick the item even if the click does
        // not return until the menu closes.
        bool chosen = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Only the button's own menu, open as the active pop-up, is answered; any other pop-up
            // is left alone.
            if (menu == nullptr || menu != button->menu())
                return;
            poll.stop();
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
            chosen = true;
        });
        poll.start();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        // If the menu never opens, the wait fails, and the timer is stopped so it cannot click in
        // a later test.
        EXPECT_TRUE(ProcessEventsUntil([&] { return chosen; }));
        poll.stop();
    }
    void ClickView(QPoint p) { QTest::mouseClick(m_view, Qt::LeftButton, {}, p); }
    // The pointer moved over the view, no button held. Sent to the view itself: moving
    // the display's own pointer would reach whatever window lies there, another
    // program's too.
    void MoveOverView(QPoint p)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), m_view->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(m_view, &move);
    }
    // What a double click delivers: a click, then a second press followed by the
    // double-click event, then the release.
    void DoubleClickView(QPoint p)
    {
        // The sequence is a full click, a second press, the double-click event sent directly, and
        // then the release.
        ClickView(p);
        QTest::mousePress(m_view, Qt::LeftButton, {}, p);
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(p), m_view->mapToGlobal(QPointF(p)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_view, &twice);
        QTest::mouseRelease(m_view, Qt::LeftButton, {}, p);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(m_view, key, modifiers); }
    // The frame's keys (its shortcuts) need the frame to be the active window, the view
    // holding the focus.
    bool Activate() { return TakeFocus(*m_frame, m_view); }

    std::unique_ptr<CMainFrame> m_frame;
    TestView* m_view = nullptr;  // the frame's
    // Also counts the boxes shown and queues their answers; SetUp gives it the lock check.
    std::shared_ptr<LockCheckingBoxes> m_boxes;
    // The box service in place before SetUp; TearDown puts it back.
    std::shared_ptr<tessara::MessageBoxService> m_previousBoxes;
    // Replaced on each Load and reset before the hooks go in TearDown.
    std::unique_ptr<tessara::ScopedDialogScript> m_dialogs;
};

// At each width, every plain button whose command is enabled is clicked, and must emit exactly its
// own id. Every item of every menu button is chosen the same way.
TEST_F(EditRibbonTest, EveryButtonOfBothTabsClickedWhereItIsDrawnSendsAHandledCommand)
{
    // The clicks are recorded instead of run: this test is about reaching commands.
    QObject::disconnect(&Ribbon(), &RibbonBar::CommandTriggered, m_frame.get(), nullptr);
    std::vector<unsigned> sent;
    QObject::connect(&Ribbon(), &RibbonBar::CommandTriggered, [&](unsigned id) { sent.push_back(id); });
    // One snapshot makes 元に戻す enabled, so it is clicked too.
    m_view->PushUndoSnapshot(0x01);  // 元に戻す is live with a snapshot
    m_frame->UpdateCommandUi();
    // 800 is the narrow width at which panels may collapse; Reach then goes through their pop-ups.
    for (const int width : {1280, 800}) {
        SCOPED_TRACE(width);
        m_frame->resize(width, 700);
        QCoreApplication::processEvents();
        for (QToolButton* button : Ribbon().PanelButtons()) {
            const std::string text = button->text().toStdString();
            // Each item must send only its own commandId, and that id must have a handler.
            if (QMenu* menu = button->menu()) {
                for (QAction* item : menu->actions()) {
                    sent.clear();
                    Choose(button, item);
                    ASSERT_EQ(sent.size(), 1u) << text << " / " << item->text().toStdString();
                    EXPECT_EQ(sent[0], item->property("commandId").toUInt());
                    EXPECT_TRUE(m_frame->Router().Handled(sent[0])) << item->text().toStdString();
                }
                continue;
            }
            sent.clear();
            const unsigned id = button->property("commandId").toUInt();
            EXPECT_TRUE(m_frame->Router().Handled(id)) << text << " (" << id << ") has no handler";
            // A disabled button must still have a handler, but it is not clicked, since Reach
            // asserts that it is enabled.
            if (!m_frame->Router().QueryUi(id).enabled)
                continue;
            Reach(button);
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            ASSERT_EQ(sent.size(), 1u) << text;
            EXPECT_EQ(sent[0], id) << text;
            // After the click, the panel's pop-up must already be closed.
            if (RibbonPanel* panel = Ribbon().PanelOf(button)) {
                EXPECT_FALSE(panel->Popup()->isVisible()) << "the pop-up closes before the command runs";
            }
        }
    }
}

// The ids reachable are gathered from panel buttons, their menu items, the about button, the
// frame's key actions, and the two ids that are not on the ribbon.
TEST_F(EditRibbonTest, EveryCommandOfTheViewHasAButtonMenuItemOrKey)
{
    std::set<unsigned> reachable;
    for (QToolButton* button : Ribbon().PanelButtons()) {
        reachable.insert(button->property("commandId").toUInt());
        if (QMenu* menu = button->menu())
            for (QAction* item : menu->actions())
                reachable.insert(item->property("commandId").toUInt());
    }
    // The about button is kept outside PanelButtons, so it is added by hand.
    reachable.insert(Ribbon().AboutButton()->property("commandId").toUInt());
    for (QAction* key : m_frame->actions())
        reachable.insert(key->property("commandId").toUInt());
    reachable.insert(kDeleteKeyCommand);  // the view's own Delete key
    reachable.insert(kDeleteDialogApplyCommand);  // the 削除 dialog's OK
    // Handlers that do nothing, and the two that only say they are not built.
    const std::set<unsigned> unreachable = {57600, 57603, 32771, 32773, 32802, 35208, 32814, 32821, 32822, 32836,
                                            32815, 32816};
    // Every id the view's command map handles, apart from those listed as unreachable, must be in
    // the reachable set.
    for (unsigned id : m_view->Commands().CommandIds()) {
        if (unreachable.count(id) != 0)
            continue;
        EXPECT_TRUE(reachable.count(id) != 0) << "command " << id << " has no button, menu item or key";
    }
    // Ctrl+Z and Alt+Backspace reach the view's undo.
    EXPECT_TRUE(m_frame->Router().Handled(57643));
    // Undo's state follows the snapshots: disabled with none, enabled after one push.
    EXPECT_FALSE(m_frame->Router().QueryUi(57643).enabled) << "nothing to undo yet";
    m_view->PushUndoSnapshot(0x01);
    EXPECT_TRUE(m_frame->Router().QueryUi(57643).enabled);
}

TEST_F(EditRibbonTest, TooltipsSayWhatDepthAndInformationDo)
{
    // Each check looks for a phrase in a button's tooltip; for 32799 one phrase must appear and
    // another must not.
    const auto tip = [&](unsigned id) { return Button(id)->toolTip().toStdString(); };
    EXPECT_NE(tip(32796).find("裏側の点群"), std::string::npos) << tip(32796);
    EXPECT_NE(tip(32799).find("高さの範囲"), std::string::npos) << tip(32799);
    EXPECT_EQ(tip(32799).find("選んだ"), std::string::npos) << "情報 describes all data, not a chosen one";
}

// The overlay button's menu must hold exactly the six toggles, in this order. Each is checkable,
// and its check mark follows the router's state.
TEST_F(EditRibbonTest, TheOverlayMenuChecksItsSixToggles)
{
    const unsigned toggles[] = {cmd::kSupportPaper, cmd::kSupportMesh, cmd::kSupportAxis,
                                cmd::kSupportDirXyz, cmd::kSupportDirNews, cmd::kSupportSize};
    QToolButton* overlays = nullptr;
    for (QToolButton* button : Ribbon().PanelButtons())
        if (button->menu() != nullptr && button->property("commandId").toUInt() == cmd::kSupportPaper)
            overlays = button;
    ASSERT_NE(overlays, nullptr);
    const QList<QAction*> items = overlays->menu()->actions();
    ASSERT_EQ(items.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(items[i]->text().toStdString());
        EXPECT_EQ(items[i]->property("commandId").toUInt(), toggles[i]);
        EXPECT_TRUE(items[i]->isCheckable());
        const bool was = items[i]->isChecked();
        // The menu's mark must agree with the router's checked state before anything is chosen.
        EXPECT_EQ(was, m_frame->Router().QueryUi(toggles[i]).checked);
        // The mark is drawn: the item's picture changes with its state.
        const QRect place = overlays->menu()->actionGeometry(items[i]);
        // The item's picture is grabbed before the toggle, so a change in its pixels shows that
        // the mark is drawn as well as set.
        const QImage before = overlays->menu()->grab(place).toImage();
        Choose(overlays, items[i]);
        EXPECT_NE(items[i]->isChecked(), was) << "the mark follows the toggle";
        EXPECT_NE(overlays->menu()->grab(place).toImage(), before) << "a check mark is drawn";
        // Choosing the item a second time puts the toggle back, so the next item and later tests
        // start from the original settings.
        Choose(overlays, items[i]);
        EXPECT_EQ(items[i]->isChecked(), was);
    }
}

TEST_F(EditRibbonTest, PolygonClicksSelectPointsDeleteRemovesThemAndCtrlZBringsThemBack)
{
    Load(SlopePoints());
    // The west group has 36 points and the east group 25.
    ASSERT_EQ(PointCounts(), (std::vector<int>{36, 25}));
    Press(cmd::kPointSelect);
    EXPECT_TRUE(Button(cmd::kPointSelect)->isChecked());
    EXPECT_EQ(m_view->LastStatusText(), kEditPrompt);
    // Around the 3 x 3 points of the west group's corner; the fourth corner is
    // taken back with Backspace and set again.
    ClickView(At(-0.5, -0.5, 0));
    ClickView(At(2.5, -0.5, 0));
    ClickView(At(2.5, 2.5, 0));
    // This fourth corner lies off the square on purpose, to be taken back by Backspace below.
    ClickView(At(4.5, 4.5, 0));
    EXPECT_EQ(m_view->InputModelPoints().size(), 4u);
    MoveOverView(At(4.0, 4.0, 0));
    Key(Qt::Key_Backspace);
    EXPECT_EQ(m_view->InputModelPoints().size(), 3u);
    ClickView(At(-0.5, 2.5, 0));
    EXPECT_EQ(SelectedPoints(), 0u) << "nothing is selected before the polygon is closed";
    Key(Qt::Key_Return);
    // The closed square runs from -0.5 to 2.5 in x and y, so the 3 × 3 points at 0, 1 and 2 fall
    // inside: 9 points.
    EXPECT_EQ(SelectedPoints(), 9u);
    EXPECT_TRUE(m_view->InputModelPoints().empty()) << "the polygon ends with the selection";

    m_boxes->QueueAnswer(tessara::IDYES);
    Key(Qt::Key_Delete);
    EXPECT_EQ(m_boxes->Count(), 1u);
    // The box asks before deleting, and the queued yes lets it go on: the west group drops from 36
    // to 36 − 9 = 27.
    EXPECT_EQ(PointCounts(), (std::vector<int>{27, 25}));
    m_frame->UpdateCommandUi();
    EXPECT_TRUE(Button(cmd::kUndo)->isEnabled());

    // Ctrl+Z goes to the frame's keys.
    ASSERT_TRUE(Activate()) << "the frame never came on screen";
    // Ctrl+Z is a frame shortcut, so Activate has to succeed first; the key is still sent to the
    // view.
    QTest::keyClick(m_view, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(ProcessEventsUntil([&] { return PointCounts() == std::vector<int>{36, 25}; }));
    m_frame->UpdateCommandUi();
    // The delete pushed one snapshot, and Ctrl+Z used it, so nothing is left to undo.
    EXPECT_FALSE(Button(cmd::kUndo)->isEnabled()) << "the one snapshot is used";

    // A double click closes the polygon too; Escape drops one; the button leaves the mode.
    m_view->BuffersState().pickBuckets.clear();
    // The selection is cleared first, so the count below covers this polygon alone.
    ClickView(At(7.5, -0.5, 0));
    ClickView(At(12.5, -0.5, 0));
    ClickView(At(12.5, 0.5, 0));
    DoubleClickView(At(7.5, 0.5, 0));
    // This polygon spans x from 7.5 to 12.5 and y from -0.5 to 0.5, so it holds the east group's 5
    // points on y = 0.
    EXPECT_EQ(SelectedPoints(), 5u) << "the east group's first row";
    ClickView(At(-0.5, -0.5, 0));
    ClickView(At(12.5, -0.5, 0));
    // Escape drops the two corners set so far without selecting anything.
    Key(Qt::Key_Escape);
    EXPECT_TRUE(m_view->InputModelPoints().empty());
    // Pressing the checked button again leaves point selection.
    Press(cmd::kPointSelect);
    EXPECT_FALSE(Button(cmd::kPointSelect)->isChecked());
    ClickView(At(-0.5, -0.5, 0));
    EXPECT_TRUE(m_view->InputModelPoints().empty()) << "out of the mode, clicks set no corners";
}

// Point selection and each tool mode switch one another off: entering one clears the other's
// checked state or resets the tool mode.
TEST_F(EditRibbonTest, PointSelectionAndTheToolModesExcludeEachOther)
{
    Load(SlopePoints());
    Press(cmd::kPointSelect);
    Press(cmd::kTinFaceDelete);
    EXPECT_EQ(m_view->ToolMode(), toolmode::kTinFaceDelete);
    EXPECT_FALSE(Button(cmd::kPointSelect)->isChecked());
    Press(cmd::kPointSelect);
    EXPECT_EQ(m_view->ToolMode(), toolmode::kNone);
    EXPECT_FALSE(Button(cmd::kTinFaceDelete)->isChecked());
    EXPECT_TRUE(Button(cmd::kPointSelect)->isChecked());
    Press(cmd::kCadSelect);
    EXPECT_EQ(m_view->ToolMode(), toolmode::kCadEdit);
    EXPECT_FALSE(Button(cmd::kPointSelect)->isChecked());
}

TEST_F(EditRibbonTest, TinFromPointsThroughTheRibbonDrawsTheTin)
{
    Load(SlopePoints());
    const QImage empty = Frame();
    Answer<MakeTinDlg>([](MakeTinDlg::Values&) { return tessara::IDOK; });
    Press(cmd::kMakeTin);
    // The script answers MakeTinDlg with OK, and a TIN of 50 and 32 triangles is made on the two
    // groups.
    EXPECT_EQ(TriangleCounts(), (std::vector<int>{50, 32}));
    Press(cmd::kPictureHighLow);
    // The 高低 picture command sets picture mode 4.
    EXPECT_EQ(m_view->Settings().tinPictureMode, 4);
    const QImage picture = Frame();
    // Screenshots are saved only when TESSARA_SCREENSHOT_DIR is set; the pixel checks below run
    // either way.
    if (const char* dir = std::getenv("TESSARA_SCREENSHOT_DIR"))
        picture.save(QString::fromUtf8(dir) + "/tin-from-ribbon.png");
    if (const char* dir = std::getenv("TESSARA_SCREENSHOT_DIR")) {
        // The whole window with the 編集 category on show, as a user sees it.
        QTest::mouseClick(Ribbon().Tabs(), Qt::LeftButton, {}, Ribbon().Tabs()->tabRect(1).center());
        ASSERT_TRUE(ProcessEventsUntil([&] { return Ribbon().Pages()->currentIndex() == 1; }));
        m_view->SetMainFrameStatusText(kEditPrompt);
        Frame();
        m_frame->grab().save(QString::fromUtf8(dir) + "/ribbon-edit.png");
    }
    // The first point lies inside the west group's TIN, and the second in the gap between the
    // groups. Each is compared with the frame drawn before any TIN existed.
    const QPoint inside = At(2.5, 2.2, 1.25), gap = At(6.5, 2.2, 3.25);
    EXPECT_NE(picture.pixel(inside), empty.pixel(inside)) << "a face is drawn between the points";
    EXPECT_EQ(picture.pixel(gap), empty.pixel(gap)) << "no TIN between the groups";
}

// Each row loads the slope afresh and presses one filter. The filter must remove some points, but
// not all of them.
TEST_F(EditRibbonTest, EachOfTheFivePointFiltersThinsTheCloud)
{
    struct Row {
        unsigned id;
        const char* text;
    };
    const Row rows[] = {{32807, "グリッド"}, {32808, "グリッド(最低)"}, {32809, "グリッド(最高)"},
                        {32812, "隣接要素"}, {32813, "外れ値"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Load(SlopePoints());
        EXPECT_EQ(Button(row.id)->text().toStdString(), row.text);
        // The loop does not know which dialog a row opens, so all three answers are registered
        // every time. Load's fresh script drops the unused ones.
        Answer<VurGridDlg>([](VurGridDlg::Values& v) { v.cellM = {2.0, 2.0, 100.0}; return tessara::IDOK; });
        Answer<VurRadiusDlg>([](VurRadiusDlg::Values& v) { v.radiusM = 1.5; v.minimumPoints = 4; return tessara::IDOK; });
        Answer<VurOutRemoveDlg>([](VurOutRemoveDlg::Values& v) { v.neighbourCount = 8; v.standardDeviation = 0.1; return tessara::IDOK; });
        // Two box answers are queued, as FilterWithTypedRadius in EditReachTest does for the 隣接要素
        // filter.
        m_boxes->QueueAnswer(tessara::IDOK);
        m_boxes->QueueAnswer(tessara::IDOK);
        const std::vector<int> before = PointCounts();
        Press(row.id);
        const std::vector<int> after = PointCounts();
        ASSERT_EQ(after.size(), before.size());
        EXPECT_LT(std::accumulate(after.begin(), after.end(), 0), std::accumulate(before.begin(), before.end(), 0));
        EXPECT_GT(std::accumulate(after.begin(), after.end(), 0), 0);
        // Each filter must open exactly one dialog.
        EXPECT_EQ((*m_dialogs)->Dialogs().size(), 1u);
    }
}

TEST_F(EditRibbonTest, CadTinFromFiguresWithElevationsThroughTheRibbon)
{
    // A square polyline with elevations around a spot height, and a line without.
    Load("figure 13\nfp 0 0 1\nfp 10 0 2\nfp 10 10 3\nfp 0 10 4\nfp 0 0 1\n"
         "figure 11\nfp 5 5 8\nfigure 12\nfp 20 0\nfp 30 0\n");
    ASSERT_EQ(Store().m_elmList.size(), 3u);
    // The picture mode is set to 0 first, so the check below shows that the command itself set it
    // to 1.
    m_view->Settings().tinPictureMode = 0;
    m_view->InvalidateAllBuffers();
    EXPECT_TRUE(m_frame->RouteCommand(cmd::kShowUp));
    const QImage before = Frame();
    Answer<MakeTinDlg>([](MakeTinDlg::Values&) { return tessara::IDOK; });
    Press(32791);
    // The four corners of the square and the spot height at its centre give 4 faces. The line
    // without elevations adds none.
    EXPECT_EQ(Store().m_cadTin.GetTriangleCount(), 4);
    EXPECT_EQ(m_view->Settings().tinPictureMode, 1);
    const QImage after = Frame();
    const QPoint face = At(3.0, 5.0, 4.0);
    // The point (3, 5, 4) lies on one of those faces, so its pixel must differ from the frame
    // drawn before.
    EXPECT_NE(after.pixel(face), before.pixel(face)) << "the CAD TIN's face is drawn";
    m_frame->UpdateCommandUi();
    EXPECT_TRUE(Button(cmd::kUndo)->isEnabled());
}

TEST_F(EditRibbonTest, ExportUnderATypedNewNameWritesTheShownPoints)
{
    Load(SlopePoints());
    // A folder under the temporary folder becomes the view's work folder, and the export dialog
    // writes survey.xyz there.
    const std::string folder = tessara::TempFolder() + "ribbon-export/";
    m_view->SetWorkFolder(folder);
    (*m_dialogs)->AcceptAs<CInOutXYZVurDlg>();
    (*m_dialogs)->Answer<ExportFileDlg>([](ExportFileDlg::Values& v) {
        v.fileName = "survey.xyz";
        return tessara::IDOK;
    });
    Press(cmd::kFileExport2);
    const std::string path = folder + "survey.xyz";
    std::vector<std::string> boxes;
    for (const auto& b : m_boxes->ShownBoxes())
        boxes.push_back(b.text);
    // On failure, the message lists the boxes shown and the dialogs opened.
    ASSERT_TRUE(tessara::FileExists(path)) << ::testing::PrintToString(boxes)
                                           << ::testing::PrintToString((*m_dialogs)->Dialogs());
    const std::optional<std::string> text = tessara::ReadWholeFile(path);
    ASSERT_TRUE(text.has_value());
    std::size_t lines = 0;
    for (char c : *text)
        lines += c == '\n' ? 1 : 0;
    // One line per point: 36 + 25 = 61.
    EXPECT_EQ(lines, 61u) << "every point of both groups";
    tessara::DeleteFile(path);
}

// Without a host every exchange button ends as it says it does once the connect
// gives up (it tries for a few seconds: a starting host gets its pipe up meanwhile),
// and nothing is changed.
TEST_F(EditRibbonTest, WithoutAHostEachExchangeButtonEndsWithItsOwnAnswer)
{
    using namespace hosttexts;
    // A command id, the box answers queued for it, and the box texts it must show, in order.
    struct Row {
        unsigned id;
        std::vector<int> answers;
        std::vector<std::string> boxes;
    };
    // 32798 shows a single box and needs no answer; 35209 must end without showing any box.
    const std::vector<Row> rows = {
        {32829, {tessara::IDYES}, {kAskGetCad, kNoAnswer}},
        {32790, {tessara::IDYES}, {kAskRefetchCad, kUpdateFailed}},
        {32830, {tessara::IDYES, tessara::IDYES}, {kAskPointCloudsAdd, kAskDuplicates}},
        {32792, {tessara::IDYES}, {kAskTexture, kUpdateFailed}},
        {32798, {}, {kRegisterNeedsHost}},
        {35209, {}, {}},
    };
    // The frame's place is recorded so the end can check that no exchange moved it.
    const QRect placed = m_frame->geometry();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // A TIN on the eastern group, for the texture to lie on.
        Load(SlopePoints() + "v 8 0 4\nv 9 0 4.5\nv 8 1 4\nt 0 1 2\n");
        // The answers are queued before the press; VurTinToElmDlg is accepted in case a row opens
        // it.
        for (int answer : row.answers)
            m_boxes->QueueAnswer(answer);
        (*m_dialogs)->AcceptAs<VurTinToElmDlg>();
        const int pictureMode = m_view->Settings().tinPictureMode;
        Press(row.id);
        // With no host reply, the picture mode must stay as it was.
        EXPECT_EQ(m_view->Settings().tinPictureMode, pictureMode) << "no answer: the faces keep their look";
        std::vector<std::string> boxes;
        for (const auto& b : m_boxes->ShownBoxes())
            boxes.push_back(b.text);
        EXPECT_EQ(boxes, row.boxes);
        EXPECT_FALSE(m_view->FilesState().hostExchangeRunning.load()) << "the exchange has ended";
        // No exchange may change the point counts.
        EXPECT_EQ(PointCounts(), (std::vector<int>{36, 25}));
    }
    // The place is compared once after all rows, so a move by any row fails this check.
    EXPECT_EQ(m_frame->geometry(), placed) << "no reply, no move";
}

} // namespace
