/*
 * Tests the legend and hint pop-ups that the viewer shows over a view: where they are placed, how
 * their slots fill and empty, how repeated openings are timed, and that they never take focus. The
 * fixture builds a main window holding an edit field and a 600 x 400 WheelRecordingView. It points
 * the pop-up sources at them, installs the pop-up hooks and gives the legend code a ManualClock,
 * so time moves only through Pass. Tests read pop-ups back through OpenLegend and OpenHint and
 * compare their window geometry with ViewOnScreen. TearDown closes every legend and hint kind 1 to
 * 7 before the window goes, so no pop-up reaches the next test.
 */
#include "viewer/dialogs/HintSlots.h"
#include "viewer/dialogs/HintToolTip.h"
#include "viewer/dialogs/LegendMessagePaint.h"
#include "viewer/dialogs/LegendSlots.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <utility>

#include "PopupTestSupport.h"
#include "outside/PT.h"
#include "tests/support/WindowFocus.h"
#include "tests/viewer/render/ViewTestApp.h"
#include "viewer/dialogs/HintPlacement.h"
#include "viewer/render/ShellHooks.h"

namespace {

// Colour stops shared by every elevation and intensity legend call in these tests.
const std::vector<ColorConf> kStops = {{255, 0x0000FF}, {128, 0x00FF00}, {0, 0xFF0000}};

// A main window with an edit field above a view of 600 x 400.
class PopupWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object must exist before any widget below is created.
        EnsureViewTestApp();
        // Each test's clock starts far after the last one's, so no slot is still
        // inside a window left by an earlier test.
        static std::int64_t start = 0;
        start += 1'000'000;
        // SetLegendClock shares this clock with the legend code, so Pass moves the time that code
        // reads. The first test starts at 1,000,000 ms and the second at 2,000,000 ms.
        m_clock = std::make_shared<ManualClock>(start);
        SetLegendClock(m_clock);
        m_main = std::make_unique<QWidget>();
        m_main->move(40, 30);
        auto* layout = new QVBoxLayout(m_main.get());
        m_edit = new QLineEdit(m_main.get());
        m_view = new WheelRecordingView(m_main.get());
        m_view->setFixedSize(600, 400);
        layout->addWidget(m_edit);
        layout->addWidget(m_view);
        // The first callback gives the view the pop-ups cover and the second the window they
        // belong to. Both capture this, so they read the members as they are when called.
        SetPopupSources([this]() -> QWidget* { return m_view; }, [this]() -> QWidget* { return m_main.get(); });
        InstallPopupHooks();
        m_main->show();
        // Waits for the window to be exposed, so mapToGlobal and every pop-up position are final
        // before a test compares them.
        ASSERT_TRUE(ProcessEventsUntil([this] { return m_view->isVisible() && m_main->windowHandle()->isExposed(); }));
    }
    void TearDown() override
    {
        // Pop-ups are closed while their window still exists. Then the hooks and sources go, then
        // the window, and the clock is cleared last.
        CloseSlopeLegend();
        CloseElevationLegend();
        CloseIntensityLegend();
        for (int kind = 1; kind <= 7; ++kind) CloseToolTip(kind);
        RemovePopupHooks();
        SetPopupSources({}, {});
        // Destroying the window also destroys its children, the edit field and the view, so m_edit
        // and m_view dangle from here on.
        m_main.reset();
        SetLegendClock(nullptr);
    }
    // Pop-ups are top-level windows, so their geometry is in screen coordinates. The view's own
    // rectangle is mapped to the screen in the same way for comparison.
    QRect ViewOnScreen() const { return QRect(m_view->mapToGlobal(QPoint(0, 0)), m_view->size()); }
    // Only moves the manual clock. No events are processed, so a deferred opening waits for the
    // next ProcessEventsUntil.
    void Pass(int ms) { m_clock->now += ms; }

    std::shared_ptr<ManualClock> m_clock;
    std::unique_ptr<QWidget> m_main;
    // Owned by m_main through the Qt parent, not by the fixture.
    QLineEdit* m_edit = nullptr;
    WheelRecordingView* m_view = nullptr;
};

// Counts shown top-level MessagePaint windows. Each match adds the bool, which is 0 or 1.
int VisibleLegendWindows()
{
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) count += dynamic_cast<MessagePaint*>(w) && w->isVisible();
    return count;
}

}  // namespace

// Legends line up leftwards from the view's right edge in slot order, and they move up when one
// closes.
TEST_F(PopupWindowTest, SlopeLegendOpensBesideTheElevationLegendFlushRight)
{
    ShowElevationLegend(m_view, 0x000000, 20.0, 10.0, kStops);
    ShowSlopeLegend(m_view, 0x000000, 0);
    MessagePaint* elevation = OpenLegend(LegendSlot::Elevation);
    MessagePaint* slope = OpenLegend(LegendSlot::Slope);
    ASSERT_NE(elevation, nullptr);
    ASSERT_NE(slope, nullptr);
    const QRect view = ViewOnScreen();
    // Elevation is flush right: in view coordinates x = 600 - 100 = 500, and it is 100 x 340.
    EXPECT_EQ(elevation->geometry(), QRect(view.right() + 1 - 100, view.top(), 100, 340));
    // Slope sits just left of elevation, at x = 600 - 200 = 400, and is 100 x 140.
    EXPECT_EQ(slope->geometry(), QRect(view.right() + 1 - 200, view.top(), 100, 140));
    EXPECT_EQ(slope->parentWidget(), m_main.get());
    // Over the view, in slot order: slope, elevation.
    EXPECT_EQ(LegendRectsOver(*m_view), (std::vector<QRect>{QRect(400, 0, 100, 140), QRect(500, 0, 100, 340)}));
    // The shell hooks report the same rectangles as the slot bookkeeping.
    EXPECT_EQ(ShellHooks::Instance().legendRects(*m_view), LegendRectsOver(*m_view));

    ShowIntensityLegend(m_view, 0x000000, kStops);
    ASSERT_NE(OpenLegend(LegendSlot::Intensity), nullptr);
    // The 70-wide intensity legend goes between slope and elevation at 500 - 70 = 430, and slope
    // moves out to 430 - 100 = 330.
    EXPECT_EQ(OpenLegend(LegendSlot::Intensity)->geometry(), QRect(view.right() + 1 - 170, view.top(), 70, 340));
    EXPECT_EQ(LegendRectsOver(*m_view),
              (std::vector<QRect>{QRect(330, 0, 100, 140), QRect(500, 0, 100, 340), QRect(430, 0, 70, 340)}));

    // Closing through the shell hooks answers true while the legend is open.
    EXPECT_TRUE(ShellHooks::Instance().closeElevationLegend());
    // After elevation closes, slope keeps x = 400 while intensity takes the flush-right place at
    // 600 - 70 = 530.
    EXPECT_EQ(slope->geometry().topLeft(), QPoint(view.right() + 1 - 200, view.top()));
    EXPECT_EQ(OpenLegend(LegendSlot::Intensity)->geometry().topLeft(), QPoint(view.right() + 1 - 70, view.top()));
    EXPECT_TRUE(CloseIntensityLegend());
    // With slope alone left, it moves to the flush-right place at 500.
    EXPECT_EQ(slope->geometry().topLeft(), QPoint(view.right() + 1 - 100, view.top()));
    EXPECT_EQ(ShellHooks::Instance().legendRects(*m_view), (std::vector<QRect>{QRect(500, 0, 100, 140)}));
}

// A show within 100 ms of the last one keeps the open window and applies its values only once the
// window has passed.
TEST_F(PopupWindowTest, ASecondOpeningWithin100MsKeepsTheLegendAndShowsItsValuesAfterwards)
{
    ShowElevationLegend(m_view, 0x000000, 20.0, 10.0, kStops);
    MessagePaint* first = OpenLegend(LegendSlot::Elevation);
    ASSERT_NE(first, nullptr);
    // 10 ms later, still inside the 100 ms window.
    Pass(10);
    ShowElevationLegend(m_view, 0x000000, 30.0, 5.0, kStops);
    EXPECT_EQ(OpenLegend(LegendSlot::Elevation), first) << "the open legend must not vanish";
    EXPECT_EQ(VisibleLegendWindows(), 1);

    // The clock is now 110 ms after the first show, past the window. Processing events lets the
    // deferred values land.
    Pass(100);
    ASSERT_TRUE(ProcessEventsUntil([] {
        const MessagePaint* p = OpenLegend(LegendSlot::Elevation);
        return p != nullptr && p->m_top == 30.0;
    }));
    EXPECT_EQ(OpenLegend(LegendSlot::Elevation)->m_bottom, 5.0);
    EXPECT_EQ(VisibleLegendWindows(), 1);
}

// The second show, 10 ms after the first, is waiting. Closing drops both the open legend and the
// waiting show.
TEST_F(PopupWindowTest, ACloseInsideTheWindowCancelsTheWaitingOpening)
{
    ShowSlopeLegend(m_view, 0x000000, 0);
    Pass(10);
    ShowSlopeLegend(m_view, 0x000000, 1);
    EXPECT_TRUE(CloseSlopeLegend());
    EXPECT_FALSE(CloseSlopeLegend()) << "closing twice answers false the second time";
    EXPECT_EQ(OpenLegend(LegendSlot::Slope), nullptr);
    // This moves past the window, so the next show opens at once and takes the new colour set 1.
    Pass(100);
    ShowSlopeLegend(m_view, 0x000000, 1);
    ASSERT_NE(OpenLegend(LegendSlot::Slope), nullptr);
    EXPECT_EQ(OpenLegend(LegendSlot::Slope)->m_colourSet, 1);
}

// Pop-ups shown for another window are destroyed with it, and their slots then read as empty.
TEST_F(PopupWindowTest, PopUpsDestroyedWithTheirOwnerEmptyTheirSlots)
{
    auto owner = std::make_unique<QWidget>();
    auto* otherView = new WheelRecordingView(owner.get());
    otherView->setFixedSize(300, 200);
    owner->show();
    // Redirects the pop-ups to a second window and view. The owner is captured by reference, so
    // the callback sees it reset.
    SetPopupSources([otherView]() -> QWidget* { return otherView; }, [&owner]() -> QWidget* { return owner.get(); });
    ShowSlopeLegend(otherView, 0xFFFFFF, 0);
    // Shows a hint of kind 2, so that a hint slot as well as a legend slot is filled.
    ASSERT_TRUE(ShowValueToolTip(1.5, QPoint(10, 10), 0x0000FF, 2));
    ASSERT_NE(OpenLegend(LegendSlot::Slope), nullptr);
    ASSERT_NE(OpenHint(2), nullptr);

    owner.reset();
    // Restores the fixture's sources before querying, so no lookup reaches the destroyed owner.
    SetPopupSources([this]() -> QWidget* { return m_view; }, [this]() -> QWidget* { return m_main.get(); });
    EXPECT_EQ(OpenLegend(LegendSlot::Slope), nullptr);
    EXPECT_EQ(OpenHint(2), nullptr);
    EXPECT_TRUE(LegendRectsOver(*m_view).empty());
    EXPECT_FALSE(CloseSlopeLegend());
    EXPECT_FALSE(CloseToolTip(2));
}

// Each show function accepts only its own kinds. Here text with 4 and section value with 3 are
// refused, while other tests open text as 7 and section values as 6.
TEST_F(PopupWindowTest, HintKindsOutsideOneToSevenAreRefusedAndCloseAnswersOnce)
{
    for (int kind : {0, 8, -1, 1000}) {
        EXPECT_FALSE(ShowValueToolTip(1.0, QPoint(10, 10), 0, kind)) << kind;
        EXPECT_FALSE(CloseToolTip(kind)) << kind;
        EXPECT_EQ(OpenHint(kind), nullptr) << kind;
    }
    EXPECT_FALSE(ShowTextToolTip(nullptr, "x", QPoint(10, 10), 4));
    EXPECT_FALSE(ShowSectionValueToolTip(1.0, QPoint(10, 10), 3));
    ASSERT_TRUE(ShowValueToolTip(1.0, QPoint(10, 10), 0, 1));
    EXPECT_TRUE(CloseToolTip(1));
    EXPECT_FALSE(CloseToolTip(1));
}

TEST_F(PopupWindowTest, AViewNarrowerThan100PixelsRefusesHints)
{
    // 99 is one pixel short of the 100-pixel minimum. Waiting lets the layout apply the fixed size
    // before the hints are tried.
    m_view->setFixedSize(99, 400);
    ASSERT_TRUE(ProcessEventsUntil([this] { return m_view->width() == 99; }));
    EXPECT_FALSE(ShowValueToolTip(1.0, QPoint(10, 10), 0, 1));
    EXPECT_FALSE(ShowListToolTip(nullptr, {"X: 1"}, QPoint(10, 10)));
    EXPECT_FALSE(ShowTextToolTip(nullptr, "x", QPoint(10, 10), 7));
    for (int kind = 1; kind <= 7; ++kind) EXPECT_EQ(OpenHint(kind), nullptr);
    // Exactly 100 pixels is accepted.
    m_view->setFixedSize(100, 400);
    ASSERT_TRUE(ProcessEventsUntil([this] { return m_view->width() == 100; }));
    EXPECT_TRUE(ShowValueToolTip(1.0, QPoint(10, 10), 0, 1));
}

TEST_F(PopupWindowTest, CoordinateHintStandsBesideItsAnchorAndSectionHintsSeekTheEdges)
{
    // The point's third value does not appear among the hint's lines.
    ASSERT_TRUE(ShowMeasureListToolTip(PT(1.5, -20.25, 1e-16), QPoint(100, 100)));
    ToolTip* list = OpenHint(4);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_lines, (QStringList{"X:   1.5000", "Y: -20.2500"}));
    const QRect view = ViewOnScreen();
    // Hint positions are given in view coordinates and compared in screen coordinates.
    const QPoint anchor = view.topLeft() + QPoint(100, 100);
    EXPECT_EQ(list->geometry().topLeft(), HintNearAnchor(anchor, list->size(), view));
    EXPECT_EQ(list->parentWidget(), m_main.get());

    // (590, 390) lies 10 pixels inside the bottom-right corner of the 600 x 400 view. The hint
    // must move toward the edges and stay inside the view.
    ASSERT_TRUE(ShowSectionValueToolTip(1e-16, QPoint(590, 390), 6));
    ToolTip* section = OpenHint(6);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->m_lines, QStringList{QStringLiteral("高低差：     m")});
    const QPoint corner = view.topLeft() + QPoint(590, 390);
    EXPECT_EQ(section->geometry().topLeft(), HintSeekingEdges(corner, section->size(), view));
    EXPECT_LE(section->geometry().right(), view.right());
}

TEST_F(PopupWindowTest, ThreeStackedDistanceHintsArePulledApart)
{
    // All three hints share one anchor, so they open on the same rectangle.
    for (int kind = 1; kind <= 3; ++kind) ASSERT_TRUE(ShowValueToolTip(kind * 1.25, QPoint(200, 150), 0, kind));
    const QRect stacked = OpenHint(1)->geometry();
    EXPECT_EQ(OpenHint(2)->geometry(), stacked);
    // Hint 2 stays put, 1 moves up by one hint height and 3 moves down by one, so none overlap.
    ArrangeDistanceToolTips();
    EXPECT_EQ(OpenHint(1)->geometry(), stacked.translated(0, -stacked.height()));
    EXPECT_EQ(OpenHint(2)->geometry(), stacked);
    EXPECT_EQ(OpenHint(3)->geometry(), stacked.translated(0, stacked.height()));
    EXPECT_FALSE(OpenHint(1)->geometry().intersects(OpenHint(2)->geometry()));

    ShellHooks::Instance().closeDistanceToolTips();
    for (int kind = 1; kind <= 3; ++kind) EXPECT_EQ(OpenHint(kind), nullptr);
    // Nothing is left open, so the second close answers false.
    EXPECT_FALSE(CloseDistanceToolTips());
}

// A wheel turned over a hint is passed to the view at the same screen point, with its delta
// unchanged.
TEST_F(PopupWindowTest, TheWheelOverAHintZoomsTheViewAboutThatPoint)
{
    ASSERT_TRUE(ShowValueToolTip(2.0, QPoint(300, 200), 0, 1));
    ToolTip* hint = OpenHint(1);
    // The hint must be shown before mapToGlobal gives its real screen position.
    ASSERT_TRUE(ProcessEventsUntil([hint] { return hint->isVisible(); }));
    const QPointF overHint(7, 5);
    const QPointF global = hint->mapToGlobal(overHint);
    // 120 is one standard wheel notch in Qt's angle-delta units.
    QWheelEvent wheel(overHint, global, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(hint, &wheel);
    ASSERT_TRUE(ProcessEventsUntil([this] { return !m_view->wheels.empty(); }));
    ASSERT_EQ(m_view->wheels.size(), 1u);
    // The view gets the position mapped from the screen point into its own coordinates.
    EXPECT_EQ(m_view->wheels[0].position, m_view->mapFromGlobal(global));
    EXPECT_EQ(m_view->wheels[0].angleDelta, QPoint(0, 120));
}

// Every pop-up kind opens without activating: the main window stays active and the edit field
// keeps focus.
TEST_F(PopupWindowTest, NoPopUpTakesTheFocus)
{
    ASSERT_TRUE(TakeFocus(*m_main, m_edit));
    ShowSlopeLegend(m_view, 0x000000, 0);
    ShowElevationLegend(m_view, 0x000000, 20.0, 10.0, kStops);
    ASSERT_TRUE(ShowValueToolTip(1.0, QPoint(100, 100), 0, 1));
    ASSERT_TRUE(ShowMeasureListToolTip(PT(1, 2, 3), QPoint(200, 200)));
    ASSERT_TRUE(ShowTextToolTip(nullptr, "距離：1.000m", QPoint(300, 300), 7));
    const std::vector<QWidget*> popups{OpenLegend(LegendSlot::Slope), OpenLegend(LegendSlot::Elevation), OpenHint(1),
                                       OpenHint(4), OpenHint(7)};
    // Each pop-up must be exposed before its window flags and the focus are checked.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        for (QWidget* p : popups)
            if (p->windowHandle() == nullptr || !p->windowHandle()->isExposed()) return false;
        return true;
    }));
    for (QWidget* p : popups) {
        EXPECT_TRUE(p->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_TRUE(p->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(p->windowType(), Qt::Tool);
        EXPECT_TRUE(p->testAttribute(Qt::WA_ShowWithoutActivating));
    }
    EXPECT_EQ(QApplication::activeWindow(), m_main.get());
    EXPECT_TRUE(m_edit->hasFocus());
}

// A legend with bounds it cannot draw paints nothing but its background.
TEST_F(PopupWindowTest, LegendsWithBoundsThatCannotBeDrawnShowOnlyTheirBackground)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const auto& [top, bottom] : {std::pair{nan, 10.0}, std::pair{1e-16, 10.0}, std::pair{5.0, 5.0},
                                      std::pair{std::numeric_limits<double>::infinity(), 0.0}}) {
        // Each round jumps 1000 ms, so the reused legend applies the new bounds at once instead of
        // deferring them.
        Pass(1000);
        ShowElevationLegend(m_view, 0x102030, top, bottom, kStops);
        MessagePaint* legend = OpenLegend(LegendSlot::Elevation);
        ASSERT_NE(legend, nullptr);
        const QImage picture = legend->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int other = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) other += picture.pixelColor(x, y) != QColor(0x30, 0x20, 0x10);
        EXPECT_EQ(other, 0) << top << " " << bottom;
    }
}

TEST_F(PopupWindowTest, AHintOfAnyLengthOpens)
{
    // 5000 wide characters; the hint must grow past 5000 pixels to hold them.
    const QString longText(5000, QChar(u'距'));
    ASSERT_TRUE(ShowTextToolTip(nullptr, longText, QPoint(300, 200), 7));
    EXPECT_GT(OpenHint(7)->width(), 5000);
    ASSERT_TRUE(ShowTextToolTip(nullptr, QString(), QPoint(300, 200), 7));
    // Even empty text opens a hint, 20 pixels wide.
    EXPECT_EQ(OpenHint(7)->width(), 20);
}
