#pragma once

// The ribbon's buttons pressed as a user presses them: the button's tab first,
// then its collapsed panel's pop-up when the window is too narrow for the panel,
// then a mouse click where the button is drawn.

#include "tests/viewer/render/ViewTestApp.h"
#include "viewer/app/RibbonBar.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace ribbontest {

// The plain (menu-less) button that sends this command, null when there is none.
inline QToolButton* Button(RibbonBar& ribbon, unsigned id)
{
    for (QToolButton* button : ribbon.PanelButtons())
        if (button->property("commandId").toUInt() == id && button->menu() == nullptr)
            return button;
    ADD_FAILURE() << "no button for " << id;
    return nullptr;
}

// The tab holding a button's panel, -1 when none does.
inline int CategoryOf(RibbonBar& ribbon, const QToolButton* button)
{
    const RibbonPanel* panel = ribbon.PanelOf(button);
    for (int c = 0; c < ribbon.Tabs()->count(); ++c)
        for (const RibbonPanel* p : ribbon.PanelsOf(c))
            if (p == panel)
                return c;
    return -1;
}

// Brings a button on screen: its tab, then its collapsed panel's pop-up.
inline void Reach(RibbonBar& ribbon, QToolButton* button)
{
    const int category = CategoryOf(ribbon, button);
    ASSERT_GE(category, 0);
    QTabBar* tabs = ribbon.Tabs();
    if (tabs->currentIndex() != category) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(category).center());
        ASSERT_TRUE(ProcessEventsUntil([&] { return ribbon.Pages()->currentIndex() == category; }));
    }
    RibbonPanel* panel = ribbon.PanelOf(button);
    if (panel->Collapsed()) {
        QToolButton* opener = panel->CollapsedButton();
        QTest::mouseClick(opener, Qt::LeftButton, {}, opener->rect().center());
        ASSERT_TRUE(ProcessEventsUntil([&] { return panel->Popup()->isVisible(); }));
    }
    ASSERT_TRUE(ProcessEventsUntil([&] { return button->isVisible(); }));
}

// A mouse click on the enabled button of this command where it is drawn.
inline void Press(RibbonBar& ribbon, unsigned id)
{
    QToolButton* button = Button(ribbon, id);
    ASSERT_NE(button, nullptr);
    Reach(ribbon, button);
    ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QCoreApplication::processEvents();
}

} // namespace ribbontest
