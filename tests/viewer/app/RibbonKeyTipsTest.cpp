// The ribbon's key tips as a user meets them: keys sent to the frame's focused
// widget, the letters drawn over the ribbon, A opening the About box, a tab's
// letter showing its panels' letters, Escape stepping back, and keys that are
// not the tips' own reaching the focused widget untouched. On a button the tips
// reached, Return and Space run it and Escape gives the keys back to the view.
// At any width every button of both tabs is reached and run by keys alone: the
// arrows walk a tab's buttons round, a collapsed panel among them, and never
// leave them for the tab bar. The button holding the keys is drawn marked, in the
// ribbon and in a collapsed panel's pop-up, until the mouse is used. With
// TESSARA_SCREENSHOT_DIR set, the ribbon with the 編集 tab's letters and with the
// tab row's, and the screen as the keys walk the 編集 tab, are kept there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../render/ViewTestApp.h"
#include "platform/MemoryProfile.h"
#include "platform/Profile.h"
#include "tests/support/PointerMove.h"
#include "tests/support/WindowFocus.h"
#include "viewer/app/CAboutDlg.h"
#include "viewer/app/CMainFrame.h"
#include "viewer/app/RibbonBar.h"
#include "viewer/app/RibbonKeyMark.h"
#include "viewer/app/RibbonKeyTips.h"
#include "viewer/app/RibbonLayout.h"

namespace {

constexpr QRgb kTipBackground = 0xFFFFFFE1;

class RibbonKeyTipsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureViewTestApp();
        tessara::SetAppProfile(std::make_shared<tessara::MemoryProfile>());
        // As the application does: the About command runs the About box.
        m_appCommands.On(57664, [] { ShowAboutDialog(); });
        m_frame = std::make_unique<CMainFrame>(&m_appCommands);
        ASSERT_TRUE(m_frame->OnCreate());
        // Stands for the view: the widget that holds the keyboard and shows what reaches it.
        m_focused = new QLineEdit(m_frame.get());
        m_frame->setCentralWidget(m_focused);
    }
    void Show(int width)
    {
        m_frame->resize(width, 600);
        ASSERT_TRUE(TakeFocus(*m_frame, m_focused));
        ASSERT_TRUE(ProcessEventsUntil([&] { return Ribbon().width() > 0 && Ribbon().isVisible(); }));
    }

    RibbonBar& Ribbon() { return *m_frame->Ribbon(); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_focused, key, modifiers);
    }
    void Alt() { Key(Qt::Key_Alt); }
    // The letters drawn, in order; every one on screen.
    std::string Letters()
    {
        std::string letters;
        for (QLabel* label : Ribbon().KeyTips()->ShownLabels()) {
            EXPECT_TRUE(label->isVisible()) << label->text().toStdString();
            letters += label->text().toStdString();
        }
        return letters;
    }

    // Every command of the ribbon but those `except` gets a handler, so that its
    // button is usable; the ids the ribbon sends are kept in order.
    void EnableEveryCommand(const std::vector<unsigned>& except = {})
    {
        for (const RibbonCategoryDef& category : RibbonLayout::Categories())
            for (const RibbonPanelDef& panel : category.panels)
                for (const RibbonButtonDef& button : panel.buttons) {
                    if (std::find(except.begin(), except.end(), button.id) != except.end())
                        continue;
                    m_appCommands.On(button.id, [] {});
                    for (const RibbonButtonDef& item : button.menu)
                        m_appCommands.On(item.id, [] {});
                }
        QObject::connect(&Ribbon(), &RibbonBar::CommandTriggered, [this](unsigned id) { m_sent.push_back(id); });
    }
    // The widget the window system's keys go to: an open pop-up's focus widget, else
    // the active window's, else (no window of ours active) the frame's.
    QWidget* Keys()
    {
        if (const QWidget* popup = QApplication::activePopupWidget())
            return popup->focusWidget();
        if (const QWidget* active = QApplication::activeWindow())
            return active->focusWidget();
        return m_frame->focusWidget();
    }
    // A key to the widget that has the keyboard now.
    void KeyOnFocus(Qt::Key key)
    {
        QWidget* focused = Keys();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key);
    }
    // What the keyboard stands on: a button's caption, a collapsed panel's name with
    // its "-collapsed", or the widget's class for anything else.
    static std::string Describe(const QWidget* widget)
    {
        if (widget == nullptr)
            return "nothing";
        if (const auto* button = qobject_cast<const QToolButton*>(widget))
            return widget->objectName().endsWith("-collapsed") ? widget->objectName().toStdString()
                                                                 : button->text().toStdString();
        return widget->metaObject()->className();
    }
    std::string OnFocus() { return Describe(Keys()); }
    // The keys back to the view: Escape on a ribbon button.
    void BackToTheView()
    {
        if (Keys() != m_focused)
            KeyOnFocus(Qt::Key_Escape);
        ASSERT_TRUE(ProcessEventsUntil([&] { return Keys() == m_focused; })) << OnFocus();
    }
    // Return (or Down) on the focused button. A menu button opens its menu, where
    // Return runs the item under the keys.
    void ReturnOnFocus(Qt::Key press = Qt::Key_Return)
    {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        const auto* tool = qobject_cast<QToolButton*>(focused);
        QMenu* menu = tool != nullptr ? tool->menu() : nullptr;
        bool menuSeen = false;
        QTimer inMenu;
        inMenu.setInterval(10);
        QObject::connect(&inMenu, &QTimer::timeout, [&] {
            if (menuSeen || QApplication::activePopupWidget() != menu)
                return;
            menuSeen = true;
            if (menu->activeAction() == nullptr)
                QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        if (menu != nullptr)
            inMenu.start();
        QTest::keyClick(focused, press);
        if (menu != nullptr) {
            EXPECT_TRUE(ProcessEventsUntil([&] { return menuSeen; })) << "the menu of " << Describe(focused) << " opens";
        }
    }
    // The ids a button sends: its own, or its menu's items'.
    static std::vector<unsigned> IdsOf(const RibbonButtonDef& def)
    {
        if (def.menu.empty())
            return {def.id};
        std::vector<unsigned> ids;
        for (const RibbonButtonDef& item : def.menu)
            ids.push_back(item.id);
        return ids;
    }

    // Where a button is drawn: the ribbon, or the pop-up of its collapsed panel.
    QWidget* CanvasOf(QWidget* button) { return button->window() == m_frame.get() ? &Ribbon() : button->window(); }
    static QImage Picture(QWidget* canvas) { return canvas->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    static QRect PlaceIn(QWidget* canvas, const QWidget* button)
    {
        return QRect(button->mapTo(canvas, QPoint(0, 0)), button->size());
    }
    // How many pixels of two pictures differ inside `inside` (all of them when null),
    // leaving out those inside `outside`.
    static int Changed(const QImage& a, const QImage& b, QRect inside = {}, const std::vector<QRect>& outside = {})
    {
        EXPECT_EQ(a.size(), b.size());
        if (inside.isNull())
            inside = a.rect();
        inside &= a.rect() & b.rect();
        int changed = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QPoint at(x, y);
                if (std::none_of(outside.begin(), outside.end(), [at](const QRect& r) { return r.contains(at); }) &&
                    a.pixel(at) != b.pixel(at))
                    ++changed;
            }
        return changed;
    }
    // The window shown, its keys on the view, but not the active one: as without a
    // window manager, where the display sends it keys all the same.
    void Deactivate()
    {
        QApplication::setActiveWindow(nullptr);
        ASSERT_EQ(QApplication::activeWindow(), nullptr);
        ASSERT_EQ(Keys(), m_focused);
    }
    // A place on the ribbon where the mouse meets no button: the tab row beside the tabs.
    QPoint EmptyPlace()
    {
        const QTabBar* tabs = Ribbon().Tabs();
        return tabs->mapTo(&Ribbon(), QPoint(tabs->width() + 12, tabs->height() / 2));
    }
    // The screen where the frame's ribbon is, with the pop-up open under it.
    void KeepScreen(const QString& name)
    {
        const char* dir = std::getenv("TESSARA_SCREENSHOT_DIR");
        if (dir == nullptr)
            return;
        // Drawn on the screen now, pop-up included, not at the next turn of the event loop.
        m_frame->repaint();
        QRect shown(m_frame->mapToGlobal(QPoint(0, 0)), QSize(m_frame->width(), Ribbon().height() + 8));
        if (QWidget* popup = QApplication::activePopupWidget()) {
            ASSERT_TRUE(ProcessEventsUntil([&] { return popup->windowHandle()->isExposed(); }));
            popup->repaint();
            shown |= popup->frameGeometry().adjusted(0, 0, 8, 8);
        }
        m_frame->screen()
            ->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height())
            .save(QString::fromUtf8(dir) + "/" + name);
    }

    CommandMap m_appCommands;
    std::vector<unsigned> m_sent;
    std::unique_ptr<CMainFrame> m_frame;
    QLineEdit* m_focused = nullptr;
};

TEST_F(RibbonKeyTipsTest, AltDrawsTheLettersOverTheRibbonAndAOpensTheAboutBox)
{
    Show(1280);
    const QImage before = Ribbon().grab().toImage().convertToFormat(QImage::Format_RGB32);
    Alt();
    ASSERT_EQ(Letters(), "AHE");
    // Drawn where the ribbon shows them: the tip's face is in the ribbon's picture, and was not before.
    const QImage after = Ribbon().grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(after.size(), before.size());
    for (QLabel* label : Ribbon().KeyTips()->ShownLabels()) {
        SCOPED_TRACE(label->text().toStdString());
        const QPoint face = label->mapTo(&Ribbon(), QPoint(2, label->height() / 2));
        EXPECT_EQ(after.pixel(face) | 0xFF000000u, kTipBackground);
        EXPECT_NE(before.pixel(face) | 0xFF000000u, kTipBackground);
    }
    // The tab row's letters stand over the tabs and the About button.
    const QRect tabs(Ribbon().Tabs()->mapTo(&Ribbon(), QPoint(0, 0)), Ribbon().Tabs()->size());
    const QLabel* home = Ribbon().KeyTips()->ShownLabels()[1];
    EXPECT_TRUE(QRect(home->mapTo(&Ribbon(), QPoint(0, 0)), home->size()).intersects(tabs));

    // A opens the About box from the event loop; the letters are gone meanwhile.
    bool aboutSeen = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget())) {
            aboutSeen = true;
            EXPECT_TRUE(Ribbon().KeyTips()->ShownLabels().empty());
            about->reject();
        }
    });
    watch.start();
    Key(Qt::Key_A);
    EXPECT_TRUE(ProcessEventsUntil([&] { return aboutSeen; }));
    watch.stop();
    EXPECT_TRUE(Ribbon().KeyTips()->ShownLabels().empty());
    EXPECT_EQ(m_focused->text(), "") << "the letter was the tips', not the focused widget's";
}

TEST_F(RibbonKeyTipsTest, ATabsLetterShowsItsPanelsLettersAndEscapeStepsBack)
{
    Show(1280);
    Alt();
    ASSERT_EQ(Letters(), "AHE");
    Key(Qt::Key_E);
    EXPECT_EQ(Ribbon().Tabs()->currentIndex(), 1);
    EXPECT_EQ(Ribbon().Pages()->currentIndex(), 1);
    ASSERT_EQ(Letters(), "XSTPO");
    // Each panel's letter stands over that panel.
    for (std::size_t i = 0; i < Ribbon().PanelsOf(1).size(); ++i) {
        const RibbonPanel* panel = Ribbon().PanelsOf(1)[i];
        const QLabel* label = Ribbon().KeyTips()->ShownLabels()[i];
        const QPoint centre = panel->mapFrom(&Ribbon(), label->geometry().center());
        EXPECT_TRUE(panel->rect().contains(centre)) << label->text().toStdString();
    }
    if (const char* dir = std::getenv("TESSARA_SCREENSHOT_DIR"))
        Ribbon().grab().save(QString::fromUtf8(dir) + "/ribbon-keytips.png");
    Key(Qt::Key_Escape);
    EXPECT_EQ(Letters(), "AHE");
    if (const char* dir = std::getenv("TESSARA_SCREENSHOT_DIR"))
        Ribbon().grab().save(QString::fromUtf8(dir) + "/ribbon-keytips-tabs.png");
    Key(Qt::Key_H);
    EXPECT_EQ(Ribbon().Tabs()->currentIndex(), 0);
    EXPECT_EQ(Letters(), "DIWFCL");
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Letters(), "");
    EXPECT_EQ(m_focused->text(), "");
    // With the letters gone, keys are the focused widget's again.
    Key(Qt::Key_E);
    Key(Qt::Key_Escape);
    EXPECT_EQ(m_focused->text(), "e");
    EXPECT_EQ(Letters(), "");
    EXPECT_EQ(Ribbon().Tabs()->currentIndex(), 0);
}

TEST_F(RibbonKeyTipsTest, AltAsAModifierAClickOrAltAgainLeavesNoLetters)
{
    Show(1280);
    // Alt+Backspace is a shortcut, not a request for the letters.
    Key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(Letters(), "");
    Alt();
    ASSERT_EQ(Letters(), "AHE");
    Alt();
    EXPECT_EQ(Letters(), "");
    Alt();
    ASSERT_EQ(Letters(), "AHE");
    QTest::mouseClick(m_focused, Qt::LeftButton);
    EXPECT_EQ(Letters(), "");
    Key(Qt::Key_A);
    EXPECT_EQ(m_focused->text(), "a");
}

TEST_F(RibbonKeyTipsTest, APanelsLetterOpensACollapsedPanel)
{
    Show(360);
    RibbonPanel* surfaces = Ribbon().PanelsOf(0)[3];
    ASSERT_EQ(surfaces->objectName(), "面の表示");
    ASSERT_TRUE(surfaces->Collapsed()) << "a narrow window collapses the panel";
    Alt();
    Key(Qt::Key_H);
    ASSERT_EQ(Letters(), "DIWFCL");
    Key(Qt::Key_F);
    EXPECT_EQ(Letters(), "");
    EXPECT_TRUE(ProcessEventsUntil([&] { return surfaces->Popup()->isVisible(); }));
    surfaces->ClosePopup();
    EXPECT_EQ(m_focused->text(), "");
}

// Alt, H, D opens ファイル with the keyboard on 開く; Right goes on to 設定.
// Return and Space each run it; Escape then leaves the ribbon, and the next keys
// are the view's. In a narrow window the same holds in the collapsed panel's pop-up.
TEST_F(RibbonKeyTipsTest, ReturnAndSpaceRunTheFocusedButtonAndEscapeGivesTheKeysBack)
{
    constexpr unsigned kOpen = 32772;
    constexpr unsigned kSettings = 32774;
    std::vector<unsigned> ran;
    m_appCommands.On(kOpen, [&] { ran.push_back(kOpen); });
    m_appCommands.On(kSettings, [&] { ran.push_back(kSettings); });
    struct Width {
        const char* name;
        int pixels;
    };
    for (const Width& width : {Width{"wide", 1280}, Width{"narrow", 150}}) {
        SCOPED_TRACE(width.name);
        ran.clear();
        m_focused->clear();
        Show(width.pixels);
        m_frame->UpdateCommandUi();
        RibbonPanel* file = Ribbon().PanelsOf(0)[0];
        ASSERT_EQ(file->objectName(), "ファイル");
        EXPECT_EQ(file->Collapsed(), width.pixels < 1280);
        Alt();
        Key(Qt::Key_H);
        Key(Qt::Key_D);
        QWidget* onOpen = QApplication::focusWidget();
        ASSERT_NE(qobject_cast<QToolButton*>(onOpen), nullptr);
        EXPECT_EQ(onOpen->property("commandId").toUInt(), kOpen);
        QTest::keyClick(onOpen, Qt::Key_Right);
        QWidget* onSettings = QApplication::focusWidget();
        ASSERT_NE(onSettings, nullptr);
        ASSERT_EQ(onSettings->property("commandId").toUInt(), kSettings);

        QTest::keyClick(onSettings, Qt::Key_Return);
        EXPECT_EQ(ran, std::vector<unsigned>{kSettings});
        // Run from a collapsed panel, the command closes its pop-up: the keys
        // then start from the view again.
        if (!file->Collapsed()) {
            ASSERT_EQ(QApplication::focusWidget(), onSettings);
            QTest::keyClick(onSettings, Qt::Key_Space);
            EXPECT_EQ(ran, (std::vector<unsigned>{kSettings, kSettings}));
            QTest::keyClick(onSettings, Qt::Key_Escape);
        } else {
            EXPECT_FALSE(file->Popup()->isVisible());
            Alt();
            Key(Qt::Key_H);
            Key(Qt::Key_D);
            ASSERT_TRUE(ProcessEventsUntil([&] { return file->Popup()->isVisible(); }));
            QWidget* button = QApplication::focusWidget();
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(file->Popup()->isAncestorOf(button));
            QTest::keyClick(button, Qt::Key_Space);
            EXPECT_EQ(ran, (std::vector<unsigned>{kSettings, kOpen}));
            Alt();
            Key(Qt::Key_H);
            Key(Qt::Key_D);
            ASSERT_TRUE(ProcessEventsUntil([&] { return file->Popup()->isVisible(); }));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_FALSE(file->Popup()->isVisible());
        }
        // No focus frame is left on the ribbon, no letters show, the view has the keys.
        EXPECT_TRUE(m_focused->hasFocus());
        EXPECT_FALSE(Ribbon().isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(Letters(), "");
        Key(Qt::Key_E);
        EXPECT_EQ(m_focused->text(), "e");
        EXPECT_EQ(Ribbon().Tabs()->currentIndex(), 0);
    }
}

// Every button of both tabs, at a wide and two narrow widths, reached from Alt by
// its tab's letter, its panel's letter and Right, and run by Return: in a
// collapsed panel's pop-up where the panel is collapsed, the item under the keys
// where the button opens a menu.
TEST_F(RibbonKeyTipsTest, EveryButtonOfBothTabsRunsByKeysAloneAtAnyWidth)
{
    EnableEveryCommand();
    const auto& categories = RibbonLayout::Categories();
    for (const int width : {1280, 700, 420}) {
        Show(width);
        m_frame->UpdateCommandUi();
        for (std::size_t c = 0; c < categories.size(); ++c) {
            const RibbonCategoryDef& category = categories[c];
            for (std::size_t p = 0; p < category.panels.size(); ++p) {
                const RibbonPanelDef& panel = category.panels[p];
                ASSERT_NE(panel.keyTip, nullptr) << panel.name;
                RibbonPanel* shown = Ribbon().PanelsOf(static_cast<int>(c))[p];
                for (std::size_t b = 0; b < panel.buttons.size(); ++b) {
                    const RibbonButtonDef& button = panel.buttons[b];
                    SCOPED_TRACE(std::to_string(width) + " px, " + category.name + " " + panel.name + " " + button.text);
                    BackToTheView();
                    Alt();
                    Key(static_cast<Qt::Key>(category.keyTip[0]));
                    Key(static_cast<Qt::Key>(panel.keyTip[0]));
                    if (shown->Collapsed()) {
                        ASSERT_TRUE(ProcessEventsUntil([&] { return shown->Popup()->isVisible(); }));
                    }
                    for (std::size_t right = 0; right < b; ++right)
                        KeyOnFocus(Qt::Key_Right);
                    ASSERT_EQ(OnFocus(), button.text);
                    m_sent.clear();
                    ReturnOnFocus();
                    ASSERT_TRUE(ProcessEventsUntil([&] { return !m_sent.empty(); }));
                    const std::vector<unsigned> ids = IdsOf(button);
                    EXPECT_NE(std::find(ids.begin(), ids.end(), m_sent.front()), ids.end()) << m_sent.front();
                    EXPECT_FALSE(shown->Popup()->isVisible());
                }
            }
        }
    }
}

// The arrows walk the open tab's buttons, a collapsed panel as its one button,
// and come round at either end; the focus never reaches the tab bar, so after
// Escape the keys are the view's and no arrow switches the tab.
TEST_F(RibbonKeyTipsTest, TheArrowsWalkATabsButtonsRoundAndNeverReachTheTabBar)
{
    EnableEveryCommand();
    const auto& categories = RibbonLayout::Categories();
    for (const int width : {1280, 700}) {
        Show(width);
        m_frame->UpdateCommandUi();
        for (std::size_t c = 0; c < categories.size(); ++c) {
            SCOPED_TRACE(std::to_string(width) + " px, " + categories[c].name);
            ASSERT_FALSE(Ribbon().PanelsOf(static_cast<int>(c)).front()->Collapsed());
            // The row as the tab shows it now.
            std::vector<std::string> row;
            for (std::size_t p = 0; p < categories[c].panels.size(); ++p) {
                const RibbonPanelDef& panel = categories[c].panels[p];
                if (Ribbon().PanelsOf(static_cast<int>(c))[p]->Collapsed())
                    row.push_back(std::string(panel.name) + "-collapsed");
                else
                    for (const RibbonButtonDef& button : panel.buttons)
                        row.push_back(button.text);
            }
            BackToTheView();
            Alt();
            Key(static_cast<Qt::Key>(categories[c].keyTip[0]));
            Key(static_cast<Qt::Key>(categories[c].panels.front().keyTip[0]));
            std::vector<std::string> walked{OnFocus()};
            for (std::size_t i = 0; i < row.size(); ++i) {
                KeyOnFocus(Qt::Key_Right);
                walked.push_back(OnFocus());
            }
            std::vector<std::string> expected = row;
            expected.push_back(row.front());
            EXPECT_EQ(walked, expected);
            KeyOnFocus(Qt::Key_Left);
            EXPECT_EQ(OnFocus(), row.back());
            KeyOnFocus(Qt::Key_Up);
            EXPECT_EQ(OnFocus(), row[row.size() - 2]);
            BackToTheView();
            KeyOnFocus(Qt::Key_Right);
            KeyOnFocus(Qt::Key_Left);
            EXPECT_EQ(Ribbon().Tabs()->currentIndex(), static_cast<int>(c)) << "the arrows are the view's";
        }
    }
}

// Down, Return or Space on a collapsed panel opens it with the keys on its first
// button; the arrows walk the pop-up's buttons and, past either end, close it and
// go on along the tab. With every panel collapsed the arrows still reach them all.
TEST_F(RibbonKeyTipsTest, ACollapsedPanelOpensByKeysAndItsEndsLeadOnAlongTheTab)
{
    EnableEveryCommand();
    Show(700);
    m_frame->UpdateCommandUi();
    RibbonPanel* points = Ribbon().PanelsOf(0)[4];
    RibbonPanel* tools = Ribbon().PanelsOf(0)[5];
    ASSERT_EQ(tools->objectName(), "ツール");
    ASSERT_TRUE(points->Collapsed());
    ASSERT_TRUE(tools->Collapsed());
    for (const Qt::Key opens : {Qt::Key_Down, Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(QTest::toString(opens));
        BackToTheView();
        Alt();
        Key(Qt::Key_H);
        Key(Qt::Key_D);
        KeyOnFocus(Qt::Key_Left);
        ASSERT_EQ(OnFocus(), "ツール-collapsed");
        KeyOnFocus(opens);
        ASSERT_TRUE(ProcessEventsUntil([&] { return tools->Popup()->isVisible(); }));
        EXPECT_EQ(OnFocus(), "補助表示");
        if (opens == Qt::Key_Down) {
            // Down on a menu button opens its menu.
            m_sent.clear();
            ReturnOnFocus(Qt::Key_Down);
            ASSERT_EQ(m_sent.size(), 1u);
            ASSERT_TRUE(ProcessEventsUntil([&] { return !tools->Popup()->isVisible(); }));
            KeyOnFocus(Qt::Key_Down);
            ASSERT_TRUE(ProcessEventsUntil([&] { return tools->Popup()->isVisible(); }));
            ASSERT_EQ(OnFocus(), "補助表示");
        }
        KeyOnFocus(Qt::Key_Right);
        EXPECT_EQ(OnFocus(), "深度");
        KeyOnFocus(Qt::Key_Left);
        KeyOnFocus(Qt::Key_Left);
        EXPECT_EQ(OnFocus(), "点群表示-collapsed");
        EXPECT_FALSE(tools->Popup()->isVisible());
    }
    KeyOnFocus(Qt::Key_Right);
    KeyOnFocus(Qt::Key_Down);
    ASSERT_TRUE(ProcessEventsUntil([&] { return tools->Popup()->isVisible(); }));
    for (int i = 0; i < 6; ++i)
        KeyOnFocus(Qt::Key_Right);
    EXPECT_EQ(OnFocus(), "ｸﾞﾙｰﾌﾟ 一覧");
    EXPECT_TRUE(tools->Popup()->isVisible());
    KeyOnFocus(Qt::Key_Right);
    EXPECT_EQ(OnFocus(), "開く") << "past the pop-up's end, round the tab";
    EXPECT_FALSE(tools->Popup()->isVisible());

    // Every panel collapsed: from ファイル's pop-up along the panels and back.
    Show(150);
    m_frame->UpdateCommandUi();
    for (const RibbonPanel* panel : Ribbon().PanelsOf(0))
        ASSERT_TRUE(panel->Collapsed()) << panel->objectName().toStdString();
    BackToTheView();
    Alt();
    Key(Qt::Key_H);
    Key(Qt::Key_D);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Ribbon().PanelsOf(0)[0]->Popup()->isVisible(); }));
    std::vector<std::string> walked{OnFocus()};
    for (int i = 0; i < 7; ++i) {
        KeyOnFocus(Qt::Key_Right);
        walked.push_back(OnFocus());
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"開く", "設定", "表示方向-collapsed", "表示スイッチ-collapsed",
                                                "面の表示-collapsed", "点群表示-collapsed", "ツール-collapsed",
                                                "ファイル-collapsed"}));
    KeyOnFocus(Qt::Key_Down);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Ribbon().PanelsOf(0)[0]->Popup()->isVisible(); }));
    KeyOnFocus(Qt::Key_Left);
    EXPECT_EQ(OnFocus(), "ツール-collapsed");
}

// In a window narrow enough to collapse 点群表示 and ツール, the keys from Alt
// reach and run 高さ (by the arrows and Down) and ｸﾞﾙｰﾌﾟ 一覧 (by the panel's letter
// and Right), each doing what it does.
TEST_F(RibbonKeyTipsTest, ANarrowWindowsKeysRunTheButtonsOfCollapsedPanels)
{
    constexpr unsigned kByHeight = 32804;
    int byHeight = 0;
    m_appCommands.On(kByHeight, [&] { ++byHeight; });
    EnableEveryCommand();
    for (const int width : {700, 420}) {
        SCOPED_TRACE(std::to_string(width) + " px");
        Show(width);
        m_frame->UpdateCommandUi();
        RibbonPanel* points = Ribbon().PanelsOf(0)[4];
        RibbonPanel* tools = Ribbon().PanelsOf(0)[5];
        ASSERT_EQ(points->objectName(), "点群表示");
        ASSERT_TRUE(points->Collapsed());
        ASSERT_TRUE(tools->Collapsed());

        byHeight = 0;
        BackToTheView();
        Alt();
        Key(Qt::Key_H);
        Key(Qt::Key_D);
        for (int i = 0; i < 20 && OnFocus() != "点群表示-collapsed"; ++i)
            KeyOnFocus(Qt::Key_Right);
        ASSERT_EQ(OnFocus(), "点群表示-collapsed");
        KeyOnFocus(Qt::Key_Down);
        ASSERT_TRUE(ProcessEventsUntil([&] { return points->Popup()->isVisible(); }));
        ASSERT_EQ(OnFocus(), "高さ");
        KeyOnFocus(Qt::Key_Return);
        EXPECT_TRUE(ProcessEventsUntil([&] { return byHeight == 1; }));
        EXPECT_FALSE(points->Popup()->isVisible());

        QDockWidget* pane = m_frame->GroupPane();
        for (const bool shownBefore : {pane->isVisible(), !pane->isVisible()}) {
            BackToTheView();
            Alt();
            Key(Qt::Key_H);
            Key(Qt::Key_L);
            ASSERT_TRUE(ProcessEventsUntil([&] { return tools->Popup()->isVisible(); }));
            for (int i = 0; i < 10 && OnFocus() != "ｸﾞﾙｰﾌﾟ 一覧"; ++i)
                KeyOnFocus(Qt::Key_Right);
            ASSERT_EQ(OnFocus(), "ｸﾞﾙｰﾌﾟ 一覧");
            KeyOnFocus(Qt::Key_Space);
            EXPECT_TRUE(ProcessEventsUntil([&] { return pane->isVisible() != shownBefore; }));
            EXPECT_FALSE(tools->Popup()->isVisible());
        }
    }
}

// Alt E X puts the keys on エクスポート, and from there the arrows (Down on a
// collapsed panel) walk the whole 編集 tab, CAD選択 skipped while it is disabled.
// At every step the ribbon, or the pop-up, drawn before and after the key differs
// where the button left and where it arrived, and nowhere else in the ribbon: the
// user sees which button Return will run, at every width and in every pop-up.
TEST_F(RibbonKeyTipsTest, TheButtonHoldingTheKeysIsMarkedAsTheyWalkTheEditTab)
{
    constexpr unsigned kCadSelect = 32801;
    EnableEveryCommand({kCadSelect});
    const RibbonCategoryDef& edit = RibbonLayout::Categories()[1];
    ASSERT_STREQ(edit.name, "編集");
    struct Run {
        int width;
        bool active;   // false: the window system sends the window keys without making it active
    };
    for (const Run run : {Run{1280, true}, Run{700, true}, Run{420, true}, Run{1280, false}, Run{420, false}}) {
        const int width = run.width;
        SCOPED_TRACE(std::to_string(width) + (run.active ? " px" : " px, the window not active"));
        Show(width);
        if (!run.active)
            Deactivate();
        m_frame->UpdateCommandUi();
        const std::vector<RibbonPanel*>& panels = Ribbon().PanelsOf(1);
        // The walk as this width shows the tab: a collapsed panel's button, then its pop-up's buttons.
        std::vector<std::string> expected;
        for (std::size_t p = 0; p < edit.panels.size(); ++p) {
            if (p > 0 && panels[p]->Collapsed())
                expected.push_back(std::string(edit.panels[p].name) + "-collapsed");
            for (const RibbonButtonDef& button : edit.panels[p].buttons)
                if (button.id != kCadSelect)
                    expected.push_back(button.text);
        }
        if (panels.front()->Collapsed())
            expected.push_back(std::string(edit.panels.front().name) + "-collapsed");
        if (width == 420) {
            EXPECT_TRUE(panels.back()->Collapsed()) << "the narrow window has a pop-up to walk";
        }

        BackToTheView();
        Alt();
        Key(Qt::Key_E);
        Key(Qt::Key_X);
        std::vector<std::string> walked{OnFocus()};
        while (walked.size() < expected.size()) {
            QWidget* from = Keys();
            ASSERT_NE(from, nullptr);
            const bool opens = QString::fromStdString(walked.back()).endsWith("-collapsed");
            // Every window shown now, drawn before the key.
            std::vector<std::pair<QWidget*, QImage>> before{{&Ribbon(), Picture(&Ribbon())}};
            if (CanvasOf(from) != &Ribbon())
                before.emplace_back(CanvasOf(from), Picture(CanvasOf(from)));
            KeyOnFocus(opens ? Qt::Key_Down : Qt::Key_Right);
            QWidget* to = Keys();
            ASSERT_NE(to, nullptr);
            walked.push_back(OnFocus());
            SCOPED_TRACE(Describe(from) + " to " + walked.back());
            ASSERT_NE(to, from);
            if (walked.back() == "元に戻す" || walked.back() == "図形の色" || walked.back() == "外れ値")
                KeepScreen(QStringLiteral("ribbon-keys-%1%2-%3.png")
                               .arg(width)
                               .arg(run.active ? "" : "-inactive")
                               .arg(walked.size()));
            int compared = 0;
            for (const auto& [canvas, picture] : before) {
                if (!canvas->isVisible())
                    continue;   // a pop-up the keys left: closed
                const QImage after = Picture(canvas);
                std::vector<QRect> moved;
                for (QWidget* button : {from, to}) {
                    if (CanvasOf(button) != canvas || !button->isVisible())
                        continue;
                    moved.push_back(PlaceIn(canvas, button));
                    EXPECT_GT(Changed(picture, after, moved.back()), 20) << Describe(button) << " drawn as before";
                    ++compared;
                }
                if (canvas == &Ribbon()) {
                    EXPECT_EQ(Changed(picture, after, {}, moved), 0) << "only the two buttons change";
                }
            }
            // The button the keys left, or the one they reached, is seen to change; both where they share a window.
            EXPECT_GE(compared, CanvasOf(from) == CanvasOf(to) ? 2 : 1);
        }
        EXPECT_EQ(walked, expected);
        BackToTheView();
    }
}

// With the keys on a button, a move of the mouse or a click beside the buttons
// takes the mark away, the keys staying where they were; the next arrow marks the
// next button. So in the ribbon and in a collapsed panel's pop-up, at every width.
TEST_F(RibbonKeyTipsTest, TheMarkGoesWhenTheMouseIsUsedAndComesBackWithTheKeys)
{
    EnableEveryCommand();
    enum class Mouse { Move, Click };
    struct Case {
        int width;
        Qt::Key panel;   // a panel of the 編集 tab, by its letter
        Mouse mouse;
        bool active;     // false: the window gets keys without being the active one
    };
    const Case cases[] = {
        {1280, Qt::Key_S, Mouse::Move, true}, {1280, Qt::Key_S, Mouse::Click, true},
        {700, Qt::Key_X, Mouse::Move, true},  {700, Qt::Key_O, Mouse::Move, true},
        {420, Qt::Key_O, Mouse::Move, true},  {1280, Qt::Key_T, Mouse::Click, false},
        {420, Qt::Key_O, Mouse::Move, false},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.width) + " px, panel " + static_cast<char>(c.panel) +
                                 (c.mouse == Mouse::Move ? ", a move" : ", a click") +
                                 (c.active ? "" : ", the window not active");
        SCOPED_TRACE(name);
        Show(c.width);
        if (!c.active)
            Deactivate();
        m_frame->UpdateCommandUi();
        BackToTheView();
        Alt();
        Key(Qt::Key_E);
        Key(c.panel);
        QWidget* on = Keys();
        ASSERT_NE(on, nullptr);
        QWidget* canvas = CanvasOf(on);
        ASSERT_TRUE(ProcessEventsUntil([&] { return canvas->isVisible(); }));
        const bool inPopup = canvas != &Ribbon();
        if (c.panel == Qt::Key_O && c.width <= 700) {
            EXPECT_TRUE(inPopup) << "the panel is collapsed";
        }
        EXPECT_EQ(Ribbon().KeyMark()->MarkedButton(), on);
        const QImage marked = Picture(canvas);

        QPoint place = EmptyPlace();
        if (Ribbon().mapToGlobal(place) == QCursor::pos())
            place += QPoint(4, 0);
        if (c.mouse == Mouse::Move)
            MovePointerOver(Ribbon(), place);
        else
            QTest::mouseClick(&Ribbon(), Qt::LeftButton, {}, place);
        ASSERT_TRUE(ProcessEventsUntil([&] { return Ribbon().KeyMark()->MarkedButton() == nullptr; }));
        ASSERT_EQ(Keys(), on) << "the keys stay on the button";
        ASSERT_TRUE(canvas->isVisible());
        const QImage unmarked = Picture(canvas);
        const QRect onPlace = PlaceIn(canvas, on);
        EXPECT_GT(Changed(marked, unmarked, onPlace), 20) << "the mark is gone";
        EXPECT_EQ(Changed(marked, unmarked, {}, {onPlace}), 0) << "nothing else changed";

        KeyOnFocus(Qt::Key_Right);
        QWidget* next = Keys();
        ASSERT_NE(next, nullptr);
        ASSERT_NE(next, on);
        if (CanvasOf(next) == canvas) {
            const QImage again = Picture(canvas);
            EXPECT_GT(Changed(unmarked, again, PlaceIn(canvas, next)), 20) << Describe(next) << " is marked";
            EXPECT_EQ(Changed(unmarked, again, {}, {PlaceIn(canvas, next)}), 0) << "and nothing else";
        }
        EXPECT_EQ(Ribbon().KeyMark()->MarkedButton(), next);
        BackToTheView();
        EXPECT_EQ(Ribbon().KeyMark()->MarkedButton(), nullptr) << "the keys are the view's: no mark";
    }
}

}  // namespace
