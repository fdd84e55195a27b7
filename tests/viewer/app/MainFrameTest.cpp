/*
 * Drives a CMainFrame, built fresh for each test, through its ribbon, command routing, shortcuts,
 * progress bar, close guards, group pane and stored look, and also covers the About dialog and
 * CQuonEditorViewApp's single-instance and profile-folder checks. Before each frame is built, the
 * fixture installs an in-memory profile, clears the scripted message boxes and registers an
 * application command map, so every test starts from the same state. Every dialog answer is queued
 * beforehand. The expected ribbon content lives in two tables that are compared, in order, against
 * what the ribbon builds. No message box is shown; each one's text, caption and flags are read
 * back from the scripted recorder.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "../render/ViewTestApp.h"
#include "platform/Files.h"
#include "platform/MemoryProfile.h"
#include "platform/ScriptedMessageBoxes.h"
#include "platform/SingleInstanceGuard.h"
#include "viewer/app/CAboutDlg.h"
#include "viewer/app/CMainFrame.h"
#include "viewer/app/CQuonEditorViewApp.h"
#include "viewer/app/RibbonBar.h"
#include "viewer/grouppane/CGroupView.h"
#include "viewer/render/CModelViewerView.h"
#include "viewer/render/LongWorkGuard.h"

namespace {

// One ribbon entry as the tests compare it. For a panel button it holds the panel's name; for a
// menu item, the caption of the button whose menu holds it. Then come the entry's caption and the
// id kept in its commandId property.
struct ButtonRow {
    std::string panel;
    std::string text;
    unsigned id;
};

// Every panel button and menu item of the ribbon, written out independently of the layout table.
const std::vector<ButtonRow> kExpectedButtons = {
    {"ファイル", "開く", 32772},          {"ファイル", "設定", 32774},
    {"表示方向", "全体表示(上)", 32776},  {"表示方向", "全体表示(下)", 32777},
    {"表示方向", "表示方向", 32780},      {"表示スイッチ", "CAD", 32782},
    {"表示スイッチ", "ﾊﾟｰﾄ", 32783},     {"表示スイッチ", "TIN", 32784},
    {"表示スイッチ", "TIN点", 32785},     {"面の表示", "単色", 32786},
    {"面の表示", "高低", 32787},          {"面の表示", "傾斜", 32788},
    {"面の表示", "ﾃｸｽﾁｬ", 32789},        {"点群表示", "高さ", 32804},
    {"点群表示", "カラー", 32805},        {"点群表示", "単色", 32806},
    {"点群表示", "強度", 32839},          {"点群表示", "グループ", 32840},
    {"点群表示", "色設定", 32841},        {"ツール", "補助表示", 32793},
    {"ツール", "深度", 32796},            {"ツール", "XYZ確認", 32838},
    {"ツール", "計測", 35210},            {"ツール", "断面確認", 35211},
    {"ツール", "情報", 32799},            {"ツール", "ｸﾞﾙｰﾌﾟ 一覧", 32831},
    // 編集
    {"ファイル", "エクスポート", 32837},  {"ファイル", "元に戻す", 32800},
    {"選択", "点群選択", 32842},          {"選択", "CAD選択", 32801},
    {"選択", "図形の色", 32850},          {"選択", "選択色", 32851},
    {"選択", "範囲削除", 32803},          {"選択", "グループ登録", 32835},
    {"TIN", "点群からTIN", 32820},        {"TIN", "CADからTIN", 32791},
    {"TIN", "面削除", 32817},             {"TIN", "頂点削除", 32818},
    {"TIN", "辺入替", 32819},             {"点群フィルタ", "グリッド", 32807},
    {"点群フィルタ", "グリッド(最低)", 32808}, {"点群フィルタ", "グリッド(最高)", 32809},
    {"点群フィルタ", "隣接要素", 32812},  {"点群フィルタ", "外れ値", 32813},
    {"ホスト連携", "CAD取得", 32829},     {"ホスト連携", "CAD更新", 32790},
    {"ホスト連携", "点群取得", 32830},    {"ホスト連携", "テクスチャ更新", 32792},
    {"ホスト連携", "TIN→CAD登録", 32798}, {"ホスト連携", "ウィンドウ配置", 35209},
};

// Items of menu-opening buttons, in the order the ribbon yields buttons and each menu yields
// actions. 表示方向 appears in both tables because its button carries id 32780 of its own and its
// menu's 前面 item sends that same id.
const std::vector<ButtonRow> kExpectedMenuItems = {
    {"表示方向", "左", 32778},  {"表示方向", "右", 32779},   {"表示方向", "前面", 32780}, {"表示方向", "後面", 32781},
    {"補助表示", "用紙", 32793}, {"補助表示", "ﾒｯｼｭ", 32794}, {"補助表示", "軸", 32795},   {"補助表示", "方向", 32832},
    {"補助表示", "方角", 32833}, {"補助表示", "ｻｲｽﾞ", 32834},
};

// Gives each test its own frame over a fresh in-memory profile, so settings one test writes never
// reach the next.
class MainFrameTest : public ::testing::Test {
protected:
    // The QApplication is ensured before any widget exists, and the profile is swapped in before
    // OnCreate, so settings read during creation come from the empty in-memory store.
    void SetUp() override
    {
        EnsureViewTestApp();
        tessara::SetAppProfile(std::make_shared<tessara::MemoryProfile>());
        // Boxes queued or recorded by an earlier test would otherwise shift the answers and counts
        // checked here.
        ScriptedBoxes().Clear();
        // The application map answers only 57664, the id the About button carries; counting its
        // runs shows whether a command fell through to the application.
        m_appCommands.On(57664, [this] { ++m_aboutRuns; });
        m_frame = std::make_unique<CMainFrame>(&m_appCommands);
        // An ASSERT in SetUp keeps the test body from running on a frame that failed to build.
        ASSERT_TRUE(m_frame->OnCreate());
    }

    // Last link of the command chain. The frame routes to it after construction, so it is declared
    // before m_frame and is therefore destroyed after it.
    CommandMap m_appCommands;
    int m_aboutRuns = 0;
    std::unique_ptr<CMainFrame> m_frame;
};

// Reads every panel button back in the ribbon's own order and compares it row by row with
// kExpectedButtons, so a moved, renamed or renumbered button fails at its index.
TEST_F(MainFrameTest, RibbonHoldsEveryButtonWithTextIdPanelAndIcon)
{
    std::vector<ButtonRow> buttons;
    for (QToolButton* button : m_frame->Ribbon()->PanelButtons()) {
        // The panel name is read from the button's parent widget, so a button must sit directly
        // inside its panel for this to match.
        buttons.push_back({button->parentWidget()->property("panelName").toString().toStdString(),
                           button->text().toStdString(), button->property("commandId").toUInt()});
        EXPECT_FALSE(button->icon().isNull()) << button->text().toStdString();
    }
    // ASSERT, not EXPECT: with a wrong count the indexed loop below would read past the end of one
    // vector.
    ASSERT_EQ(buttons.size(), kExpectedButtons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i].panel, kExpectedButtons[i].panel) << i;
        EXPECT_EQ(buttons[i].text, kExpectedButtons[i].text) << i;
        EXPECT_EQ(buttons[i].id, kExpectedButtons[i].id) << i;
    }
    std::vector<ButtonRow> items;
    // A second pass over the same buttons collects menu items; only buttons that carry a menu
    // contribute.
    for (QToolButton* button : m_frame->Ribbon()->PanelButtons()) {
        if (QMenu* menu = button->menu()) {
            for (QAction* action : menu->actions()) {
                items.push_back({button->text().toStdString(), action->text().toStdString(),
                                 action->property("commandId").toUInt()});
                // Toggles show check marks, which the style draws only without an icon.
                EXPECT_EQ(action->icon().isNull(), action->isCheckable()) << action->text().toStdString();
                // Only 補助表示's menu holds toggles; together with the check above, its items have no
                // icon and every other menu item has one.
                EXPECT_EQ(action->isCheckable(), button->text() == "補助表示") << action->text().toStdString();
            }
        }
    }
    ASSERT_EQ(items.size(), kExpectedMenuItems.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].panel, kExpectedMenuItems[i].panel) << i;
        EXPECT_EQ(items[i].text, kExpectedMenuItems[i].text) << i;
        EXPECT_EQ(items[i].id, kExpectedMenuItems[i].id) << i;
    }
    // The About button is not among PanelButtons, so it is absent from the tables and is checked
    // on its own here.
    EXPECT_EQ(m_frame->Ribbon()->AboutButton()->property("commandId").toUInt(), 57664u);
}

TEST_F(MainFrameTest, ButtonWithoutHandlerIsDisabledAndHandledOnesRoute)
{
    // The refresh asks the command chain about each button; with no view set, only the frame's and
    // the application's handlers can answer.
    m_frame->UpdateCommandUi();
    // Without a view only the frame's own button, the group pane's, is enabled.
    for (QToolButton* button : m_frame->Ribbon()->PanelButtons()) {
        EXPECT_EQ(button->isEnabled(), button->property("commandId").toUInt() == 32831u) << button->text().toStdString();
    }
    EXPECT_TRUE(m_frame->Ribbon()->AboutButton()->isEnabled());
    // A real click travels from the ribbon through the chain and ends at the application's
    // handler, counted once.
    m_frame->Ribbon()->AboutButton()->click();
    EXPECT_EQ(m_aboutRuns, 1);
    // 32776 has no handler in the frame or the application map, so routing reports it unhandled.
    EXPECT_FALSE(m_frame->RouteCommand(32776));
}

// Builds a chain by hand with a view map in front: the first map that knows an id handles it, and
// later maps are not asked.
TEST_F(MainFrameTest, ViewMapComesFirstThenFrameThenApplication)
{
    int viewRuns = 0;
    CommandMap viewCommands;
    viewCommands.On(57664, [&] { ++viewRuns; });
    viewCommands.On(32776, [&] { ++viewRuns; });
    CommandRouter router;
    router.SetChain({&viewCommands, &m_frame->Commands(), &m_appCommands});
    // The view map and the application map both know 57664; the view map wins, and the
    // application's count stays at zero.
    EXPECT_TRUE(router.Route(57664));
    EXPECT_EQ(viewRuns, 1);
    EXPECT_EQ(m_aboutRuns, 0);
    // QueryUi reports enabled only for ids some map in the chain handles: 32776 is in the view
    // map, 32777 is in none.
    EXPECT_TRUE(router.QueryUi(32776).enabled);
    EXPECT_FALSE(router.QueryUi(32777).enabled);
    // The frame's look commands carry a radio mark on the current look.
    EXPECT_TRUE(router.QueryUi(210).checked);
    // Only the current look's id is checked, here 210, so its neighbour 211 is not.
    EXPECT_FALSE(router.QueryUi(211).checked);
}

// Each listed key sequence must be bound to some frame action carrying the expected id; several
// sequences may share an id, as Ctrl+Z and Alt+Backspace do.
TEST_F(MainFrameTest, ShortcutsSendTheirCommands)
{
    struct Row {
        const char* keys;
        unsigned id;
    };
    const Row expected[] = {{"Ctrl+N", 57600},        {"Ctrl+O", 57601},  {"Ctrl+S", 57603},    {"Ctrl+P", 57607},
                            {"Ctrl+Z", 57643},        {"Alt+Backspace", 57643}, {"Ctrl+X", 57635},
                            {"Shift+Del", 57635},     {"Ctrl+C", 57634},  {"Ctrl+Ins", 57634},  {"Ctrl+V", 57637},
                            {"Shift+Ins", 57637},     {"F6", 57680},      {"Shift+F6", 57681}};
    for (const Row& row : expected) {
        bool found = false;
        for (QAction* action : m_frame->actions()) {
            // QKeySequence parses the portable text form, so the match does not depend on how the
            // action's shortcut was built.
            if (action->shortcut() == QKeySequence(QString::fromLatin1(row.keys))) {
                EXPECT_EQ(action->property("commandId").toUInt(), row.id) << row.keys;
                found = true;
            }
        }
        // Any matching action sets found; a sequence bound twice passes only if every binding has
        // the right id.
        EXPECT_TRUE(found) << row.keys;
    }
    // After the refresh, shortcut actions take the enabled state of their command, as ribbon
    // buttons do.
    m_frame->UpdateCommandUi();
    for (QAction* action : m_frame->actions()) {
        if (action->property("commandId").toUInt() == 57643) {
            EXPECT_FALSE(action->isEnabled());   // undo: the view's, and there is no view
        }
        if (action->property("commandId").toUInt() == 57607) {
            EXPECT_TRUE(action->isEnabled());    // print: frame
        }
    }
}

TEST_F(MainFrameTest, ProgressAndAbortStayHiddenUntilWorkShowsProgress)
{
    EXPECT_TRUE(m_frame->ProgressBar()->isHidden());
    EXPECT_TRUE(m_frame->AbortButton()->isHidden());
    // Called on the UI thread, this first update shows both the bar and the abort button at once.
    m_frame->UpdateProgress(0, 0, 1);
    EXPECT_FALSE(m_frame->ProgressBar()->isHidden());
    EXPECT_FALSE(m_frame->AbortButton()->isHidden());
    // A maximum of 0 must not turn the bar into a busy indicator.
    EXPECT_GT(m_frame->ProgressBar()->maximum(), 0);
    m_frame->EndProgress();
    EXPECT_TRUE(m_frame->ProgressBar()->isHidden());
    EXPECT_TRUE(m_frame->AbortButton()->isHidden());
}

TEST_F(MainFrameTest, AbortButtonAsksAndOnlyAYesStopsTheRunningWork)
{
    // A running update is needed before the abort button is shown and can be clicked.
    m_frame->UpdateProgress(100, 10, 1);
    // Each click asks a yes/no question; the queued answer is returned to the frame instead of a
    // dialog being shown.
    ScriptedBoxes().QueueAnswer(tessara::IDNO);
    m_frame->AbortButton()->click();
    // A No leaves the abort request clear, so polling work sees 0 and carries on.
    EXPECT_EQ(m_frame->PollAbort(), 0);
    ScriptedBoxes().QueueAnswer(tessara::IDYES);
    m_frame->AbortButton()->click();
    // A Yes makes PollAbort return -2 for as long as the request stands.
    EXPECT_EQ(m_frame->PollAbort(), -2);
    const auto shown = ScriptedBoxes().ShownBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "処理を中止します。よろしいですか？");
    EXPECT_EQ(shown[0].caption, "ORVANE SurfLook(Free)");
    EXPECT_EQ(shown[0].flags, tessara::MB_YESNO);
    m_frame->EndProgress();
    // EndProgress clears the request, so the next job does not start already aborted.
    EXPECT_EQ(m_frame->PollAbort(), 0);
}

TEST_F(MainFrameTest, WorkerProgressReachesTheUiThreadWithoutBlocking)
{
    // UpdateProgress from another thread must not wait for the UI thread; otherwise this join,
    // made before any events are processed, would never return.
    std::thread worker([this] { m_frame->UpdateProgress(200, 50, 0); });
    worker.join();   // returned although the UI thread was not running events
    // The update is only queued, so the bar stays hidden until the event loop delivers it on the
    // UI thread.
    EXPECT_TRUE(m_frame->ProgressBar()->isHidden());
    ASSERT_TRUE(ProcessEventsUntil([this] { return !m_frame->ProgressBar()->isHidden(); }));
    EXPECT_EQ(m_frame->ProgressBar()->maximum(), 200);
    EXPECT_EQ(m_frame->ProgressBar()->value(), 50);
    // This update passed 0 as its last argument and leaves the abort button hidden.
    EXPECT_TRUE(m_frame->AbortButton()->isHidden());
    // EndProgress from a worker is queued in the same way; only the processed event hides the bar.
    std::thread ender([this] { m_frame->EndProgress(); });
    ender.join();
    EXPECT_TRUE(ProcessEventsUntil([this] { return m_frame->ProgressBar()->isHidden(); }));
}

// A frame with a view, shown: closing it then goes through the guards and the question that a
// frame without a view skips.
class MainFrameCloseTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        m_frame->SetView(new CModelViewerView(m_frame.get()));
        m_frame->show();
    }
};

// While a Saving guard lives, close is refused with a stop-icon box and no question, and the
// window stays up.
TEST_F(MainFrameCloseTest, CloseIsRefusedWhileSaving)
{
    {
        // The guard's scope limits the saving state to this one close attempt.
        LongWorkGuard saving(LongWorkGuard::Kind::Saving);
        EXPECT_FALSE(m_frame->close());
    }
    // Exactly one box is recorded: the refusal, with no exit question after it.
    const auto shown = ScriptedBoxes().ShownBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "ファイル保存中のため終了できません。");
    EXPECT_EQ(shown[0].flags, tessara::MB_ICONHAND);
    EXPECT_TRUE(m_frame->isVisible());
}

TEST_F(MainFrameCloseTest, CloseIsRefusedWhileALoadRuns)
{
    {
        // Any kind other than Saving gives a different message with a warning icon, but close is
        // still refused.
        LongWorkGuard loading(LongWorkGuard::Kind::Other);
        EXPECT_FALSE(m_frame->close());
    }
    const auto shown = ScriptedBoxes().ShownBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "データの適正処理を行っています\nしばらく待って処理を実行してください。");
    EXPECT_EQ(shown[0].flags, tessara::MB_ICONWARNING);
}

TEST_F(MainFrameCloseTest, CloseAsksAndNoKeepsTheWindow)
{
    // The question is asked on every attempt: No keeps the window, and a second close answered Yes
    // goes through, for two boxes in all.
    ScriptedBoxes().QueueAnswer(tessara::IDNO);
    EXPECT_FALSE(m_frame->close());
    ScriptedBoxes().QueueAnswer(tessara::IDYES);
    EXPECT_TRUE(m_frame->close());
    const auto shown = ScriptedBoxes().ShownBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "アプリケーションを終了してよろしいですか？");
    EXPECT_EQ(shown[0].flags, tessara::MB_YESNO | tessara::MB_ICONQUESTION);
}

// Without a view there is nothing to confirm, so close succeeds and no box is recorded.
TEST_F(MainFrameTest, CloseWithoutAViewClosesWithoutAsking)
{
    m_frame->show();
    EXPECT_TRUE(m_frame->close());
    EXPECT_EQ(ScriptedBoxes().Count(), 0u);
}

// The pane starts in the left area and may be moved only between left and right.
TEST_F(MainFrameTest, GroupPaneDocksLeftOrRightOnly)
{
    QDockWidget* pane = m_frame->GroupPane();
    EXPECT_EQ(pane->windowTitle().toStdString(), "グループ一覧");
    EXPECT_EQ(pane->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    EXPECT_EQ(m_frame->dockWidgetArea(pane), Qt::LeftDockWidgetArea);
}

TEST_F(MainFrameTest, GroupPaneHoldsTheTreeAndItsButtonShowsItAgain)
{
    QDockWidget* pane = m_frame->GroupPane();
    ASSERT_NE(m_frame->GroupView(), nullptr);
    EXPECT_EQ(pane->widget(), m_frame->GroupView());
    // A fresh frame's tree has a single root, 3Dデータ.
    ASSERT_EQ(m_frame->GroupView()->Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(m_frame->GroupView()->Tree()->topLevelItem(0)->text(0).toStdString(), "3Dデータ");
    m_frame->show();
    // Visibility needs the shown frame's events processed; until then isVisible stays false.
    ASSERT_TRUE(ProcessEventsUntil([&] { return pane->isVisible(); }));
    pane->close();
    EXPECT_FALSE(pane->isVisible());
    // The frame itself handles 32831, and the closed pane is visible again as soon as routing
    // returns.
    EXPECT_TRUE(m_frame->RouteCommand(32831));
    EXPECT_TRUE(pane->isVisible());
    // Without a view the pane's commands are handled and do nothing.
    EXPECT_TRUE(m_frame->RouteCommand(35009));
    EXPECT_TRUE(m_frame->RouteCommand(35007));
    m_frame->hide();
}

// A stored look id outside the frame's own set is kept as the current look and written back as it
// was read, not replaced by a default.
TEST_F(MainFrameTest, LookOutsideTheKnownIdsIsWrittenBackUnchanged)
{
    tessara::IProfile& profile = *tessara::AppProfile();
    profile.WriteProfileInt("Workspace", "ApplicationLook", 300);
    // A second frame is built after the write, because the fixture's frame already read the look
    // during its OnCreate.
    CMainFrame frame(&m_appCommands);
    ASSERT_TRUE(frame.OnCreate());
    EXPECT_EQ(frame.LookId(), 300u);
    // The last argument is the default; reading 300 rather than 0 shows the value is still stored.
    EXPECT_EQ(profile.GetProfileInt("Workspace", "ApplicationLook", 0), 300);
}

TEST_F(MainFrameTest, AboutBoxNamesTheLinkedLibrariesAndWritesTheStartupChoiceOnOk)
{
    const QString licences = CAboutDlg::LicenceText();
    // Each library's name must appear somewhere in the licence text.
    for (const char* library : {"Qt", "OpenCV", "CGAL", "nanoflann", "pugixml", "FreeType", "Fontconfig", "Mesa"}) {
        EXPECT_TRUE(licences.contains(library)) << library;
    }
    tessara::IProfile& profile = *tessara::AppProfile();
    {
        CAboutDlg dialog;
        // With no stored value, the startup box starts checked.
        EXPECT_TRUE(dialog.StartupCheck()->isChecked());   // no value: checked
        dialog.StartupCheck()->setChecked(false);
        // reject discards the unchecked box, so the value stays absent and reads back as the -1
        // default.
        dialog.reject();                                    // Esc keeps the value
    }
    EXPECT_EQ(profile.GetProfileInt("SectionGlView", "psKeyLicenseView", -1), -1);
    {
        CAboutDlg dialog;
        // Choosing the licence radio swaps the shown text: the licence edit appears, and the
        // agreement edit is hidden but keeps its text.
        dialog.LicenceRadio()->setChecked(true);
        EXPECT_TRUE(dialog.AgreementEdit()->isHidden());
        EXPECT_FALSE(dialog.LicenceEdit()->isHidden());
        EXPECT_FALSE(dialog.AgreementEdit()->toPlainText().isEmpty());
        dialog.StartupCheck()->setChecked(false);
        // accept stores the check box, so unchecked is written as 0.
        dialog.accept();
    }
    EXPECT_EQ(profile.GetProfileInt("SectionGlView", "psKeyLicenseView", -1), 0);
}

TEST(SingleInstanceTest, SecondCopyShowsItsMessageAndEnds)
{
    EnsureViewTestApp();
    ScriptedBoxes().Clear();
    // The first guard holds the viewer's instance name for the whole test, so the application's
    // own attempt below finds it taken.
    tessara::SingleInstanceGuard first(tessara::SingleInstanceGuard::kViewerName);
    ASSERT_TRUE(first.Held());
    std::unique_ptr<tessara::SingleInstanceGuard> second;
    // A taken name makes AcquireSingleInstance return false, leave the out pointer null and show
    // one box naming the running program.
    EXPECT_FALSE(CQuonEditorViewApp::AcquireSingleInstance(second));
    EXPECT_EQ(second, nullptr);
    const auto shown = ScriptedBoxes().ShownBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "SurfLook(Free) は既に起動しています。");
    EXPECT_EQ(shown[0].caption, "ORVANE SurfLook(Free)");
}

// A runtime folder open to others is not used: the viewer runs without its pipe and
// its guard, and says so, with the folder, in one box.
TEST(SingleInstanceTest, AnUnsafeRuntimeFolderIsToldOnceAndTheViewerRuns)
{
    EnsureViewTestApp();
    const std::string kept = std::getenv("TESSARA_PIPE_DIR");
    // mkdtemp replaces the trailing XXXXXX in place, so folder then holds the created path.
    std::string folder = "/tmp/tessara-open-run-XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    // Mode 0777 opens the folder to every user, which makes AcquireSingleInstance refuse it.
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    ::setenv("TESSARA_PIPE_DIR", folder.c_str(), 1);
    ScriptedBoxes().Clear();
    std::unique_ptr<tessara::SingleInstanceGuard> guard;
    // The variable is restored and the folder removed before any check, so a failed expectation
    // does not leave the environment changed.
    const bool runs = CQuonEditorViewApp::AcquireSingleInstance(guard);
    ::setenv("TESSARA_PIPE_DIR", kept.c_str(), 1);
    ::rmdir(folder.c_str());
    // Unlike a second copy, a refused runtime folder still lets the viewer run; the only trace is
    // one box ending with the folder's path.
    EXPECT_TRUE(runs);
    const auto shown = ScriptedBoxes().ShownBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "実行用フォルダがこのユーザー専用ではないため使用できません。\n"
                             "ORVANEとの連携と二重起動の確認は行われません。\n" + folder);
    EXPECT_EQ(shown[0].caption, "ORVANE SurfLook(Free)");
}

// The profile folder is used only when it is the user's own and closed to others:
// otherwise whoever else may write there would choose this user's settings. A folder
// refused is neither read nor written, and the user is told once, with the folder.
TEST(ProfileFolderTest, OnlyAFolderOfTheUsersOwnClosedToOthersIsUsed)
{
    EnsureViewTestApp();
    // Two cases give a folder to another uid with chown, which only root may do; without root
    // those cases are skipped.
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        // make builds the case under base; folder is the path the application is given, which may
        // be a symlink or may not exist.
        std::function<void(const std::string& base, const std::string& folder)> make;
        bool used;
        bool needsRoot;
    };
    // Writes an ini that sets psKeyPointSize to 7, then sets the mode, so reading 7 later proves
    // the folder's settings were used.
    const auto folderWith = [](const std::string& folder, mode_t mode) {
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/QuonEditorView.ini") << "[SectionGlView]\npsKeyPointSize=7\n";
        ::chmod(folder.c_str(), mode);
    };
    const std::vector<Case> cases = {
        {"owned_by_another_user",
         [&](const std::string&, const std::string& folder) {
             folderWith(folder, 0700);
             [[maybe_unused]] const int given = ::chown(folder.c_str(), 4242, 4242);
         },
         false, true},
        {"link_to_another_users_open_folder",
         [&](const std::string& base, const std::string& folder) {
             folderWith(base + "/theirs", 0777);
             [[maybe_unused]] const int given = ::chown((base + "/theirs").c_str(), 4242, 4242);
             // The path handed over is a link, and the folder it reaches belongs to another uid
             // and is open to all.
             [[maybe_unused]] const int linked = ::symlink((base + "/theirs").c_str(), folder.c_str());
         },
         false, true},
        {"open_to_others", [&](const std::string&, const std::string& folder) { folderWith(folder, 0777); }, false,
         false},
        {"link_to_a_folder_open_to_others",
         [&](const std::string& base, const std::string& folder) {
             folderWith(base + "/open", 0777);
             [[maybe_unused]] const int linked = ::symlink((base + "/open").c_str(), folder.c_str());
         },
         false, false},
        {"own_and_readable_by_others", [&](const std::string&, const std::string& folder) { folderWith(folder, 0755); },
         true, false},
        {"own_and_private", [&](const std::string&, const std::string& folder) { folderWith(folder, 0700); }, true,
         false},
        {"missing", [](const std::string&, const std::string&) {}, true, false},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && !root) continue;
        // Each case gets its own base directory, removed at the end of the loop body.
        std::string base = "/tmp/tessara-profile-XXXXXX";
        ASSERT_NE(::mkdtemp(base.data()), nullptr);
        const std::string folder = base + "/Bralden";
        const std::string ini = folder + "/QuonEditorView.ini";
        c.make(base, folder);
        // The ini's content before installing, absent when the case made no file, is what a
        // refused folder must still hold afterwards.
        const std::optional<std::string> before = tessara::ReadWholeFile(ini);
        ScriptedBoxes().Clear();

        // Replaces the application profile; a refused folder still yields a profile, one that
        // neither reads nor writes the folder.
        CQuonEditorViewApp::InstallUserProfile(folder);
        tessara::IProfile* profile = tessara::AppProfile();
        ASSERT_NE(profile, nullptr) << c.name;
        const int pointSize = profile->GetProfileInt("SectionGlView", "psKeyPointSize", -1);
        // This probe write shows whether the profile writes through to the folder's ini.
        profile->WriteProfileString("Probe", "Written", "yes");
        const auto shown = ScriptedBoxes().ShownBoxes();
        const std::optional<std::string> after = tessara::ReadWholeFile(ini);
        struct stat info {};
        // stat follows links, so the mode checked is that of the folder reached.
        const bool there = ::stat(folder.c_str(), &info) == 0;

        if (c.used) {
            // An existing ini must have been read (7); the missing case has no file and reads the
            // -1 default.
            EXPECT_EQ(pointSize, before ? 7 : -1) << c.name;
            ASSERT_TRUE(after.has_value()) << c.name;
            EXPECT_NE(after->find("Written=yes"), std::string::npos) << c.name;
            // A folder made with 0755, or one the application created in the missing case, must
            // end with mode 0700.
            EXPECT_TRUE(there && (info.st_mode & 0777) == 0700) << c.name << ": closed to others";
            EXPECT_TRUE(shown.empty()) << c.name;
        } else {
            EXPECT_EQ(pointSize, -1) << c.name << ": the folder's settings are not read";
            // The optionals are compared directly: a file absent before must still be absent, and
            // an existing one unchanged byte for byte.
            EXPECT_EQ(after, before) << c.name << ": nothing is written there";
            ASSERT_EQ(shown.size(), 1u) << c.name;
            EXPECT_EQ(shown[0].text, "設定フォルダがこのユーザー専用ではないため使用できません。\n"
                                     "設定は読み込まれず、変更した設定は保存されません。\n" + folder)
                << c.name;
            EXPECT_EQ(shown[0].caption, "ORVANE SurfLook(Free)");
            EXPECT_EQ(shown[0].flags, unsigned(tessara::MB_OK | tessara::MB_ICONWARNING));
        }
        // A fresh in-memory profile replaces the one bound to this case's folder before that
        // folder is deleted.
        tessara::SetAppProfile(std::make_shared<tessara::MemoryProfile>());
        std::error_code ignored;
        // remove_all with an error_code does not throw on failure, so a failed cleanup cannot end
        // the loop early.
        std::filesystem::remove_all(base, ignored);
    }
}

}  // namespace
