// The ribbon's key tips as a user meets them: keys sent to the frame's focused
// widget, the letters drawn over the ribbon, A opening the About box, a tab's
// letter showing its panels' letters, Escape stepping back, and keys that are
// not the tips' own reaching the focused widget untouched. On a button the tips
// reached, Return and Space run it and Escape gives the keys back to the view. With TESSARA_SCREENSHOT_DIR
// set, the ribbon with the 編集 tab's letters and with the tab row's is kept there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../render/ViewTestApp.h"
#include "platform/MemoryProfile.h"
#include "platform/Profile.h"
#include "tests/support/WindowFocus.h"
#include "viewer/app/CAboutDlg.h"
#include "viewer/app/CMainFrame.h"
#include "viewer/app/RibbonBar.h"
#include "viewer/app/RibbonKeyTips.h"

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

    CommandMap m_appCommands;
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
    EXPECT_EQ(Letters(), "DIF");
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
    ASSERT_EQ(Letters(), "DIF");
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

}  // namespace
