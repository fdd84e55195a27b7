// The ribbon's key tips as a user meets them: keys sent to the frame's focused
// widget, the letters drawn over the ribbon, A opening the About box, a tab's
// letter showing its panels' letters, Escape stepping back, and keys that are
// not the tips' own reaching the focused widget untouched. With TESSARA_SCREENSHOT_DIR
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

#include <cstdlib>
#include <memory>
#include <string>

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

}  // namespace
