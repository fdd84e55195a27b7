// The group pane's pin, tab and auto-hide in the main frame, by the user's clicks,
// and its place kept over a restart with the same profile; the prompts of the
// pane's context menu in the status bar wherever the pane is.
#include "viewer/app/CMainFrame.h"
#include "viewer/grouppane/CGroupPaneDock.h"
#include "viewer/grouppane/CGroupView.h"

#include "platform/MemoryProfile.h"
#include "platform/MessageBox.h"
#include "platform/ScriptedMessageBoxes.h"

#include "tests/viewer/grouppane/ShownFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

using grouptree::NodeKey;
using grouptree::NodeKind;

namespace {

class GroupPaneDockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureViewTestApp();
        m_profile = std::make_shared<tessara::MemoryProfile>();
        tessara::SetAppProfile(m_profile);
        ScriptedBoxes().Clear();
        Start();
    }
    void TearDown() override
    {
        CMainFrame::SetMainWindow(nullptr);
        m_frame.reset();
    }
    // The viewer's start with the profile as it stands.
    void Start()
    {
        grouppanetest::ShownFrame shown = grouppanetest::ShowFrame(&m_appCommands, QSize(1000, 700));
        m_frame = std::move(shown.frame);
        m_view = shown.view;
        ASSERT_TRUE(shown.drawn);
        Settle();
    }
    // The user closes the viewer (and confirms).
    void Stop()
    {
        ScriptedBoxes().QueueAnswer(tessara::IDYES);
        ASSERT_TRUE(m_frame->close());
        CMainFrame::SetMainWindow(nullptr);
        m_frame.reset();
    }
    void Restart()
    {
        Stop();
        Start();
    }
    // Lets the window lay itself out after a change.
    static void Settle()
    {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }
    CGroupPaneDock& Dock() { return *m_frame->GroupPaneDock(); }
    void Click(QWidget* widget, QPoint at = {})
    {
        ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.isNull() ? widget->rect().center() : at);
        Settle();
    }
    QRect InFrame(QWidget* widget) { return QRect(widget->mapTo(m_frame.get(), QPoint(0, 0)), widget->size()); }
    // The widget the user sees at a point of the frame.
    bool Shows(QWidget* parent, QPoint at)
    {
        QWidget* top = m_frame->childAt(at);
        return top != nullptr && (top == parent || parent->isAncestorOf(top));
    }

    std::shared_ptr<tessara::MemoryProfile> m_profile;
    CommandMap m_appCommands;
    std::unique_ptr<CMainFrame> m_frame;
    TestView* m_view = nullptr;  // owned by the frame
};

} // namespace

TEST_F(GroupPaneDockTest, ThePinLeavesATabThatOpensThePaneOverTheViewAndDocksItAgain)
{
    CGroupPaneDock& dock = Dock();
    ASSERT_TRUE(dock.isVisible());
    EXPECT_EQ(m_frame->dockWidgetArea(&dock), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(dock.Tab()->isVisible());
    const QRect docked = m_view->geometry();

    Click(dock.PinButton());
    EXPECT_TRUE(dock.isHidden());
    ASSERT_TRUE(dock.Tab()->isVisible());
    EXPECT_FALSE(dock.Overlay()->isVisible());
    const QRect collapsed = m_view->geometry();
    EXPECT_LT(collapsed.left(), docked.left()) << "the view takes the pane's room";
    const QRect tab = InFrame(dock.Tab());
    EXPECT_LE(tab.right(), collapsed.left()) << "the tab stands on the window's left edge";
    EXPECT_LT(tab.left(), 8);
    EXPECT_TRUE(m_frame->GroupPaneVisible());

    // The tab opens the pane over the view, which keeps its size.
    Click(dock.Tab());
    ASSERT_TRUE(dock.Overlay()->isVisible());
    const QRect over = dock.Overlay()->geometry();
    EXPECT_EQ(m_view->geometry(), collapsed);
    EXPECT_EQ(over.left(), collapsed.left());
    EXPECT_EQ(over.top(), collapsed.top());
    EXPECT_EQ(over.height(), collapsed.height());
    EXPECT_GE(over.width(), 200);
    EXPECT_TRUE(Shows(dock.Overlay(), over.center()));
    EXPECT_TRUE(Shows(m_view, QPoint(collapsed.right() - 10, collapsed.center().y())));
    EXPECT_TRUE(m_frame->GroupView()->isVisible());
    EXPECT_TRUE(dock.Overlay()->isAncestorOf(m_frame->GroupView()));
    EXPECT_FALSE(dock.OverlayPinButton()->isHidden());

    // A click on the view collapses it; the tab clicked twice opens and collapses it.
    Click(m_view, QPoint(collapsed.width() - 20, collapsed.height() / 2));
    EXPECT_FALSE(dock.Overlay()->isVisible());
    EXPECT_TRUE(dock.Tab()->isVisible());
    Click(dock.Tab());
    EXPECT_TRUE(dock.Overlay()->isVisible());
    Click(dock.Tab());
    EXPECT_FALSE(dock.Overlay()->isVisible());

    // The open pane's pin docks it again where it was, with the tree.
    Click(dock.Tab());
    Click(dock.OverlayPinButton());
    EXPECT_TRUE(dock.isVisible());
    EXPECT_FALSE(dock.Overlay()->isVisible());
    EXPECT_FALSE(dock.Tab()->isVisible());
    EXPECT_EQ(m_frame->dockWidgetArea(&dock), Qt::LeftDockWidgetArea);
    EXPECT_EQ(dock.widget(), m_frame->GroupView());
    EXPECT_TRUE(m_frame->GroupView()->isVisible());
    EXPECT_EQ(m_view->geometry().left(), docked.left());
}

TEST_F(GroupPaneDockTest, TheProfileKeepsThePaneAutoHiddenOnItsSideOverARestart)
{
    // The user docks the pane on the right (as a drag there does) and pins it away.
    m_frame->addDockWidget(Qt::RightDockWidgetArea, &Dock());
    Settle();
    Click(Dock().PinButton());
    ASSERT_TRUE(Dock().Tab()->isVisible());
    EXPECT_GE(InFrame(Dock().Tab()).left(), m_view->geometry().right());

    Restart();
    CGroupPaneDock& dock = Dock();
    EXPECT_TRUE(dock.isHidden());
    ASSERT_TRUE(dock.Tab()->isVisible());
    EXPECT_FALSE(dock.Overlay()->isVisible());
    EXPECT_GE(InFrame(dock.Tab()).left(), m_view->geometry().right()) << "on the right edge";
    // The ribbon's group-list button takes the tab away and brings it back.
    EXPECT_TRUE(m_frame->RouteCommand(grouppane::kShowGroupPane));
    EXPECT_FALSE(dock.Tab()->isVisible());
    EXPECT_FALSE(m_frame->GroupPaneVisible());
    EXPECT_TRUE(m_frame->RouteCommand(grouppane::kShowGroupPane));
    EXPECT_TRUE(dock.Tab()->isVisible());
    EXPECT_TRUE(dock.isHidden());
    // Opened, it lies over the view's right side.
    Click(dock.Tab());
    ASSERT_TRUE(dock.Overlay()->isVisible());
    EXPECT_EQ(dock.Overlay()->geometry().right(), m_view->geometry().right());
    EXPECT_TRUE(Shows(dock.Overlay(), dock.Overlay()->geometry().center()));

    // Docked again, it starts docked on the right.
    Click(dock.OverlayPinButton());
    Restart();
    EXPECT_TRUE(Dock().isVisible());
    EXPECT_EQ(m_frame->dockWidgetArea(&Dock()), Qt::RightDockWidgetArea);
    EXPECT_FALSE(Dock().Tab()->isVisible());

    // Torn off into a window of its own, it starts there again.
    Click(Dock().FloatButton());
    ASSERT_TRUE(Dock().isFloating());
    const QRect floating = Dock().geometry();
    Restart();
    EXPECT_TRUE(Dock().isFloating());
    EXPECT_TRUE(Dock().isVisible());
    EXPECT_EQ(Dock().geometry(), floating);
    EXPECT_TRUE(Dock().PinButton()->isHidden()) << "a floating pane has no pin";
    Click(Dock().FloatButton());
    EXPECT_FALSE(Dock().isFloating());
    EXPECT_FALSE(Dock().PinButton()->isHidden());

    // Values the program never writes start it docked on the left.
    Stop();
    m_profile->WriteProfileInt(CGroupPaneDock::kProfileSection, CGroupPaneDock::kModeKey, 7);
    m_profile->WriteProfileInt(CGroupPaneDock::kProfileSection, CGroupPaneDock::kSideKey, -3);
    m_profile->WriteProfileInt(CGroupPaneDock::kProfileSection, CGroupPaneDock::kWidthKey, -50);
    Start();
    EXPECT_TRUE(Dock().isVisible());
    EXPECT_EQ(m_frame->dockWidgetArea(&Dock()), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(Dock().Tab()->isVisible());
    EXPECT_GE(Dock().width(), 200);
}

TEST_F(GroupPaneDockTest, ContextMenuItemsShowTheirPromptsInTheStatusBarWhereverThePaneIs)
{
    const std::map<unsigned, std::string> prompts = {
        {35006, "ツリーで選択されたグループを削除します。"},
        {35007, "全てのグループを削除します。"},
        {35008, "ツリーで選択されたグループの名称を変更します。"},
        {35009, "全てのグループを表示状態に切り替えます。"},
        {35010, "全てのグループを非表示状態に切り替えます。"},
        {35011, "ツリーで選択されたグループを複製します。"},
        {35015, "ツリーで選択されたグループのプロパティを編集します。"},
    };
    CGroupView& pane = *m_frame->GroupView();
    pane.SelectNode(NodeKey{NodeKind::Root, 0, 0});
    const std::string paneText = m_frame->MessagePane()->text().toStdString();
    struct Place {
        const char* name;
        std::function<void()> put;
    };
    const Place places[] = {
        {"docked", [] {}},
        {"floating", [&] { Click(Dock().FloatButton()); }},
        {"auto-hidden and open", [&] {
             Click(Dock().FloatButton());
             Click(Dock().PinButton());
             Click(Dock().Tab());
         }},
    };
    for (const Place& place : places) {
        place.put();
        ASSERT_TRUE(pane.isVisible()) << place.name;
        // The user walks the menu with the arrow keys, then leaves it with Escape.
        std::map<unsigned, std::string> shown;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return;
            for (int i = 0; i < 6; ++i) {
                QTest::keyClick(menu, Qt::Key_Down);
                if (QAction* active = menu->activeAction())
                    shown[active->property("commandId").toUInt()] = m_frame->statusBar()->currentMessage().toStdString();
            }
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        pane.ShowContextMenu(pane.Tree()->viewport()->mapToGlobal(QPoint(20, 20)));
        EXPECT_GE(shown.size(), 3u) << place.name;
        for (const auto& [id, text] : shown)
            EXPECT_EQ(text, prompts.at(id)) << place.name << " " << id;
        // With the menu gone, the message pane shows its own text again.
        EXPECT_EQ(m_frame->statusBar()->currentMessage().toStdString(), "") << place.name;
        EXPECT_TRUE(m_frame->MessagePane()->isVisible()) << place.name;
        EXPECT_EQ(m_frame->MessagePane()->text().toStdString(), paneText);
    }
}

// A damaged or hand-edited profile never hides the view: a pane kept wider than the
// window leaves the view its share, docked or opened over it, and is written back
// so; a floating pane kept larger than the screen, or hanging off it, comes back
// wholly on the screen.
TEST_F(GroupPaneDockTest, PaneValuesFromTheProfileThatWouldHideTheViewAreTakenInRange)
{
    using grouppane::PaneDockRules;
    const auto write = [&](int mode, int width) {
        m_profile->WriteProfileInt(CGroupPaneDock::kProfileSection, CGroupPaneDock::kModeKey, mode);
        m_profile->WriteProfileInt(CGroupPaneDock::kProfileSection, CGroupPaneDock::kSideKey, 0);
        m_profile->WriteProfileInt(CGroupPaneDock::kProfileSection, CGroupPaneDock::kWidthKey, width);
    };
    const auto storedWidth = [&] {
        return m_profile->GetProfileInt(CGroupPaneDock::kProfileSection, CGroupPaneDock::kWidthKey, 0);
    };
    Stop();
    write(0, 999999);
    Start();
    ASSERT_TRUE(Dock().isVisible());
    EXPECT_GE(m_view->width(), PaneDockRules::kLeastViewWidth);
    EXPECT_GE(Dock().width(), PaneDockRules::kLeastWidth);
    EXPECT_TRUE(Shows(m_view, m_view->geometry().center()));
    // The user widens the window: the pane keeps its width, the view takes the rest.
    const int paneWidth = Dock().width();
    m_frame->resize(1200, 700);
    Settle();
    EXPECT_EQ(Dock().width(), paneWidth);
    EXPECT_GE(m_view->width(), PaneDockRules::kLeastViewWidth + 200);
    Stop();
    EXPECT_GE(storedWidth(), PaneDockRules::kLeastWidth);
    EXPECT_LE(storedWidth(), 1200 - PaneDockRules::kLeastViewWidth);

    // Auto-hidden: opened over the view, it leaves the view's right side to click on.
    write(2, 999999);
    Start();
    ASSERT_TRUE(Dock().Tab()->isVisible());
    Click(Dock().Tab());
    ASSERT_TRUE(Dock().Overlay()->isVisible());
    const QRect view = m_view->geometry();
    EXPECT_LE(Dock().Overlay()->geometry().right(), view.right() - PaneDockRules::kLeastViewWidth);
    const QPoint free(view.right() - PaneDockRules::kLeastViewWidth / 2, view.center().y());
    EXPECT_TRUE(Shows(m_view, free));
    Click(m_view, m_view->mapFrom(m_frame.get(), free));
    EXPECT_FALSE(Dock().Overlay()->isVisible());
    // Docked by its pin, it leaves the view its share too.
    Click(Dock().Tab());
    Click(Dock().OverlayPinButton());
    ASSERT_TRUE(Dock().isVisible());
    EXPECT_GE(m_view->width(), PaneDockRules::kLeastViewWidth);
    Stop();

    // Floating, kept larger than the screen, then hanging off its bottom right.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect kept[] = {QRect(0, 0, 999999, 999999),
                          QRect(screen.right() - 10, screen.bottom() - 10, 300, 400)};
    for (const QRect& place : kept) {
        write(1, 300);
        const int values[4] = {place.left(), place.top(), place.width(), place.height()};
        for (int i = 0; i < 4; ++i)
            m_profile->WriteProfileInt(CGroupPaneDock::kProfileSection, CGroupPaneDock::kFloatKeys[i], values[i]);
        Start();
        ASSERT_TRUE(Dock().isFloating()) << place.width();
        EXPECT_TRUE(screen.contains(Dock().geometry())) << place.width();
        EXPECT_LE(Dock().width(), screen.width() - PaneDockRules::kLeastViewWidth) << place.width();
        Stop();
    }
}
