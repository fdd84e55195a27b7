// The distance and coordinate tools end to end on a shown view: the commands,
// clicks on known points of the measure fixture, the status texts and the
// distance settings window.
#include "MeasureFixture.h"

#include "viewer/commands/DisplayCommandIds.h"
#include "viewer/commands/Measurement.h"
#include "viewer/dialogs/DstConfDlg.h"
#include "viewer/files/ViewFilesState.h"
#include "viewer/render/ViewConstants.h"

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

namespace {

// The fixture's points, in the order of the file.
const PT kFirst(0, 0, 0);
// From kFirst, kSecond lies 3 and 4 apart in plan and 12 higher: a plane distance of 5, a slope
// distance of sqrt(25 + 144) = 13 and a height difference of 12.
const PT kSecond(3, 4, 12);
// kThird lies at kFirst's height and 5 from it in plan, so that pair gives a slope distance equal
// to its plane distance.
const PT kThird(-3, 4, 0);

// Each test starts with the fixture loaded, the camera aimed at its points and one frame already
// drawn before the first click.
class MeasureCommandTest : public MeasureViewTest {
protected:
    void SetUp() override
    {
        MeasureViewTest::SetUp();
        LoadMeasureFixture();
        LookAt(QVector3D(0.0f, 2.0f, 6.0f), 12.0f);
        Frame();
    }

    // Replaces the survey transform of the scene's frame while holding the view mutex, the same
    // lock that the threaded test shows a click waiting on.
    void SetUserMatrix(const MTRX& m)
    {
        std::lock_guard lock(View().ViewMutex());
        View().FilesState().scene.frame.surveyTransform = m;
    }
};

TEST_F(MeasureCommandTest, TwoClicksGiveTheDistanceInTheStatusLine)
{
    // Entering the tool sets the mode, checks its command, opens the distance settings window and
    // prompts for the first point.
    Run(cmd::kToolDistance);
    EXPECT_EQ(View().ToolMode(), toolmode::kDistance);
    EXPECT_TRUE(Ui(cmd::kToolDistance).checked);
    ASSERT_NE(View().DistanceDialog(), nullptr);
    EXPECT_TRUE(View().DistanceDialog()->isVisible());
    EXPECT_EQ(View().LastStatusText(), measuretexts::kFirstPoint);

    ClickOn(kFirst);
    // With one point held, the second-point prompt is checked after a frame has been drawn.
    ASSERT_EQ(View().MeasurePoints().size(), 1u);
    Frame();
    EXPECT_EQ(View().LastStatusText(), measuretexts::kSecondPoint);

    ClickOn(kSecond);
    ASSERT_EQ(View().MeasurePoints().size(), 2u);
    // The second point completes the pair; each reading is printed with six decimals, here 5, 13
    // and 12 from the kFirst to kSecond offsets.
    EXPECT_EQ(View().LastStatusText(), "平面距離：5.000000 斜距離：13.000000 高低差：12.000000");
    EXPECT_DOUBLE_EQ(View().m_measureResult.plane, 5.0);
    EXPECT_DOUBLE_EQ(View().m_measureResult.height, 12.0);
    EXPECT_DOUBLE_EQ(View().m_measureResult.slope, 13.0);
    Frame();
    EXPECT_EQ(View().LastStatusText(), "平面距離：5.000000 斜距離：13.000000 高低差：12.000000")
        << "the result stays while its lines are drawn";

    // The next click starts a new measurement, here of two points at one height.
    ClickOn(kThird);
    // A click after a finished pair drops both held points and keeps only the new one.
    ASSERT_EQ(View().MeasurePoints().size(), 1u);
    ClickOn(kFirst);
    // kThird to kFirst is dx 3, dy -4, dz 0, so the plane and slope distances are both 5 and the
    // height difference is 0.
    EXPECT_EQ(View().LastStatusText(), "平面距離：5.000000 斜距離：5.000000 高低差：0.000000");

    // The command again leaves the tool.
    Run(cmd::kToolDistance);
    // Running the same command again toggles the tool off: mode none, command unchecked, window
    // gone and held points cleared.
    EXPECT_EQ(View().ToolMode(), toolmode::kNone);
    EXPECT_FALSE(Ui(cmd::kToolDistance).checked);
    EXPECT_EQ(View().DistanceDialog(), nullptr);
    EXPECT_TRUE(View().MeasurePoints().empty());
    // Leaving the tool restores the view's default edit prompt.
    EXPECT_EQ(View().LastStatusText(), "点群の編集を行います。（Ctrl＋：解除選択  Shift＋:追加選択）");
    // No message box was raised at any step.
    EXPECT_EQ(Boxes().Count(), 0u);
}

TEST_F(MeasureCommandTest, ReadingsGoBackThroughTheUserMatrix)
{
    MTRX half;   // user units are half the survey's
    // Only m[0] and m[4] are set on an otherwise default matrix; the expected readings below are
    // 10, 26 and 24 where the survey values are 5, 13 and 12.
    half.m[0] = 0.5;
    half.m[4] = 0.5;
    SetUserMatrix(half);
    Run(cmd::kToolDistance);
    ClickOn(kSecond);
    ClickOn(kFirst);
    EXPECT_EQ(View().LastStatusText(), "平面距離：10.000000 斜距離：26.000000 高低差：24.000000");

    // In the coordinate tool the same matrix gives (3, 4, 12) as X 6, Y 8, Z 12.
    Run(cmd::kShowXyz);
    ClickOn(kSecond);
    EXPECT_EQ(View().LastStatusText(), "X：6.000000  Y：8.000000  Z：12.000000");
}

TEST_F(MeasureCommandTest, ClicksBesideThePointsAndOutsideTheToolsMeasureNothing)
{
    ClickOn(kFirst);
    EXPECT_TRUE(View().MeasurePoints().empty()) << "no tool";
    Run(cmd::kToolDistance);
    // A click 12 window pixels to the right of kFirst's projection takes no point, and the
    // first-point prompt stays.
    Click(ClientPointOf(kFirst) + QPoint(12, 0));
    EXPECT_TRUE(View().MeasurePoints().empty());
    EXPECT_EQ(View().LastStatusText(), measuretexts::kFirstPoint);
    // A hidden group offers no points.
    {
        std::lock_guard lock(View().ViewMutex());
        // Changed while holding the view mutex, like the other store edits in this file.
        View().ModelStore().GetGroup(0)->m_nShowPCloud = 0;
    }
    ClickOn(kFirst);
    EXPECT_TRUE(View().MeasurePoints().empty());
}

TEST_F(MeasureCommandTest, CoordinateToolKeepsOnlyTheLastPoint)
{
    Run(cmd::kToolDistance);
    ClickOn(kFirst);
    Run(cmd::kShowXyz);
    EXPECT_EQ(View().ToolMode(), toolmode::kReadout);
    EXPECT_TRUE(Ui(cmd::kShowXyz).checked);
    EXPECT_EQ(View().DistanceDialog(), nullptr) << "entering the coordinate tool closes the distance window";
    EXPECT_TRUE(View().MeasurePoints().empty()) << "entering a tool empties the lists";
    EXPECT_EQ(View().LastStatusText(), measuretexts::kCoordinatePoint);

    ClickOn(kFirst);
    EXPECT_EQ(View().LastStatusText(), "X：0.000000  Y：0.000000  Z：0.000000");
    ClickOn(kThird);
    // Each click in the coordinate tool replaces the held point: after two clicks only kThird
    // remains.
    ASSERT_EQ(View().MeasurePoints().size(), 1u);
    EXPECT_EQ(View().MeasurePoints()[0], kThird);
    // A new scene's frame exchanges the axes: survey X runs north, Y east.
    EXPECT_EQ(View().LastStatusText(), "X：4.000000  Y：-3.000000  Z：0.000000");
    Frame();

    Run(cmd::kShowXyz);
    // Running the command again leaves the coordinate tool and clears its point.
    EXPECT_EQ(View().ToolMode(), toolmode::kNone);
    EXPECT_TRUE(View().MeasurePoints().empty());
}

TEST_F(MeasureCommandTest, ARenderingCentreMovesTheModelNotTheReadings)
{
    // The model is drawn offset by this centre, so a ground point p appears at model position p -
    // centre.
    const PT centre(1000.0, 2000.0, 50.0);
    {
        std::lock_guard lock(View().ViewMutex());
        View().ModelStore().SetRenderingCenterPt(centre);
    }
    // SetUp's view shifted by the centre: (0, 2, 6) - (1000, 2000, 50) = (-1000, -1998, -44).
    LookAt(QVector3D(-1000.0f, -1998.0f, -44.0f), 12.0f);
    Frame();
    Run(cmd::kToolDistance);
    // Clicks aim at model positions: the ground points minus the centre.
    ClickOn(kFirst - centre);
    ClickOn(kSecond - centre);
    ASSERT_EQ(View().MeasurePoints().size(), 2u);
    EXPECT_EQ(View().MeasurePoints()[1], kSecond) << "held points are the ground points clicked";
    EXPECT_EQ(View().LastStatusText(), "平面距離：5.000000 斜距離：13.000000 高低差：12.000000");
    Run(cmd::kShowXyz);
    ClickOn(kSecond - centre);
    // The readout of kSecond (3, 4, 12) gives X 4 and Y 3, the same axis exchange as in the
    // coordinate-tool test, untouched by the centre.
    EXPECT_EQ(View().LastStatusText(), "X：4.000000  Y：3.000000  Z：12.000000");
}

TEST_F(MeasureCommandTest, AClickWhileAnotherThreadHoldsTheStorePicksOnceItIsFree)
{
    Run(cmd::kToolDistance);
    std::promise<void> locked;
    // Set by the holder once it has seen the click waiting, which shows that the pick blocked on
    // the lock.
    std::atomic<bool> clickWaited{false};
    // The other thread lets the store go once the click waits for it.
    std::thread holder([&] {
        std::lock_guard lock(View().ViewMutex());
        locked.set_value();
        while (View().ViewMutex().Waiting() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        clickWaited = true;
    });
    // The click starts only after the holder owns the lock, so it has to wait.
    locked.get_future().wait();
    ClickOn(kFirst);
    holder.join();
    EXPECT_TRUE(clickWaited.load());
    // Once the lock is freed, the blocked click still takes its point, and no message box is
    // shown.
    ASSERT_EQ(View().MeasurePoints().size(), 1u) << "the click was lost";
    EXPECT_EQ(View().MeasurePoints()[0], kFirst);
    EXPECT_EQ(Boxes().Count(), 0u);
}

TEST_F(MeasureCommandTest, TheDistanceWindowSwitchesAreTheViewSettings)
{
    Run(cmd::kToolDistance);
    DstConfDlg* dialog = View().DistanceDialog();
    ASSERT_NE(dialog, nullptr);
    // The result's show switches point straight at the view settings' fields, so whatever flips
    // those switches flips the view settings themselves.
    EXPECT_EQ(View().m_measureResult.showPlane, &View().Settings().showPlaneDistance);
    EXPECT_EQ(View().m_measureResult.showSlope, &View().Settings().showSlopeDistance);
    EXPECT_EQ(View().m_measureResult.showHeight, &View().Settings().showHeightDifference);
    // Entering the tool again from another tool makes a new window, never a second one.
    Run(cmd::kShowXyz);
    Run(cmd::kToolDistance);
    // Leaving through the coordinate tool and coming back leaves exactly one settings window among
    // the view's children.
    EXPECT_EQ(View().findChildren<DstConfDlg*>().size(), 1);

    // Another tool ends the distance tool and its window with it.
    Run(cmd::kTinFaceDelete);
    Frame();
    EXPECT_EQ(View().DistanceDialog(), nullptr);
    // DistanceDialog() is null at once; the test then processes events until the view has no
    // settings window child left, before entering the tool again.
    EXPECT_TRUE(ProcessEventsUntil([&] { return View().findChildren<DstConfDlg*>().empty(); }));
    Run(cmd::kToolDistance);
    // Entering again after that gives one new, visible window.
    EXPECT_EQ(View().findChildren<DstConfDlg*>().size(), 1);
    ASSERT_NE(View().DistanceDialog(), nullptr);
    EXPECT_TRUE(View().DistanceDialog()->isVisible());
}

} // namespace
