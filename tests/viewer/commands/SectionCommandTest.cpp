/*
 * Drives the cross-section tool on a shown view loaded with the section fixture. The tool's
 * command toggles the tool and opens the section dialog. Two clicks at distinct plan positions
 * build a SectionSheet of TIN and cloud crossings; a repeated position is refused, and a dialog
 * switch rebuilds the sheet. Other tests set the two section points directly and call
 * DrawCrossSection, to check a section over no data, removal by another tool, a busy store, and
 * where the rubber band starts when a rendering centre is set.
 */
#include "CommandViewFixture.h"
#include "SectionViewSupport.h"

#include "viewer/commands/CrossSection.h"
#include "viewer/dialogs/ControlIds.h"
#include "viewer/dialogs/DanmenConfDlg.h"

#include <QCheckBox>
#include "viewer/render/ViewConstants.h"

#include <cmath>
#include <future>
#include <thread>

namespace {

class SectionCommandTest : public CommandViewTest {
protected:
    void SetUp() override
    {
        // ASSERT_NO_FATAL_FAILURE stops SetUp, and with it the test, when the base setup or the
        // fixture load fails.
        ASSERT_NO_FATAL_FAILURE(CommandViewTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(LoadSectionFixture(View()));
        View().OnShowUp();
    }
    // The view with the section tool's lists at hand.
    std::unique_ptr<TestView> MakeView() override { return std::make_unique<SectionPickView>(); }
    // The static_cast holds because MakeView makes the view a SectionPickView.
    SectionPickView& Section() { return static_cast<SectionPickView&>(View()); }
    bool WaitForStatus(const std::string& text)
    {
        // Requests a redraw first, since the prompt is checked after frames have run; returns
        // false if the text never appears while events are processed.
        View().InvalidateScene();
        return ProcessEventsUntil([&] { return View().LastStatusText() == text; });
    }
};

// The cross-section tool's command id.
constexpr unsigned kToolDanmen = 35211;

}  // namespace

TEST_F(SectionCommandTest, TwoClicksAcrossTinAndCloudBuildTheSheet)
{
    // The cloud's points stand a metre apart along the line: a small spacing keeps
    // the TIN crossings beside them in the profile.
    View().Settings().sectionPointSpacingM = 0.05;
    Run(kToolDanmen);
    EXPECT_EQ(Section().ToolMode(), toolmode::kSection);
    EXPECT_TRUE(Ui(kToolDanmen).checked);
    EXPECT_EQ(View().LastStatusText(), "計測する点群の1点目を指示して下さい。");
    ASSERT_NE(View().SectionDialog(), nullptr);

    ASSERT_TRUE(Section().ClickAtUser(2.0, 7.05, 16.35));
    EXPECT_EQ(Section().SectionPoints().size(), 1u);
    EXPECT_TRUE(WaitForStatus("計測する点群の2点目を指示して下さい。"));

    // The second point at the first's plan position: kept one, asked again.
    ASSERT_TRUE(Section().ClickAtUser(2.0, 7.05, 16.35));
    EXPECT_EQ(Section().SectionPoints().size(), 1u);
    // No sheet is built for a refused point.
    EXPECT_EQ(View().CurrentSectionSheet(), nullptr);
    EXPECT_EQ(View().LastStatusText(), "計測する点群の2点目を指示して下さい。");

    ASSERT_TRUE(Section().ClickAtUser(28.0, 7.05, 16.03));
    const SectionSheet* sheet = View().CurrentSectionSheet();
    ASSERT_NE(sheet, nullptr);
    // The two points lie 26 apart along x at the same y, so the sheet's length is about 26.
    EXPECT_NEAR(sheet->length, 26.0, 0.5);
    EXPECT_FALSE(sheet->tinHits.empty());
    EXPECT_FALSE(sheet->pointHits.empty());
    // 1e-16 marks an unset height, as the no-data test shows; here a left height was found.
    EXPECT_NE(sheet->leftHeight, 1e-16);
    EXPECT_TRUE(sheet->stationGrid && sheet->elevationGrid);
    // Drawn: the prompt asks for the next section's first point, and the frames
    // that follow leave it so.
    EXPECT_TRUE(WaitForStatus("計測する点群の1点目を指示して下さい。"));
    // Counts the frames drawn so far, then forces one more to check that the prompt survives it.
    const int frames = View().sceneFrames;
    View().InvalidateScene();
    ASSERT_TRUE(ProcessEventsUntil([&] { return View().sceneFrames > frames; }));
    EXPECT_EQ(View().LastStatusText(), "計測する点群の1点目を指示して下さい。");
    // The points stand above the ground they cross.
    for (const SectionRecord& r : sheet->records)
        EXPECT_GT(r.point.z(), 11.0);

    // The dialog's switches rebuild the section at once.
    auto* points = ControlIds::Find<QCheckBox>(View().SectionDialog(), 35391);
    // Clicking dialog control 35391 turns sectionThroughPoints off.
    ASSERT_NE(points, nullptr);
    points->click();
    EXPECT_EQ(View().Settings().sectionThroughPoints, 0);
    // The sheet is rebuilt at once without cloud crossings, while the TIN crossings stay.
    ASSERT_NE(View().CurrentSectionSheet(), nullptr);
    EXPECT_TRUE(View().CurrentSectionSheet()->pointHits.empty());
    EXPECT_FALSE(View().CurrentSectionSheet()->tinHits.empty());

    // A new click after a built sheet starts the next section.
    ASSERT_TRUE(Section().ClickAtUser(10.0, 7.05, 18.78));
    // After a built sheet, a click starts a new pair of points.
    EXPECT_EQ(Section().SectionPoints().size(), 1u);

    Run(kToolDanmen);
    // The command run again leaves the tool, closing the dialog and dropping the sheet and the
    // points.
    EXPECT_EQ(Section().ToolMode(), toolmode::kNone);
    EXPECT_EQ(View().SectionDialog(), nullptr);
    EXPECT_EQ(View().CurrentSectionSheet(), nullptr);
    EXPECT_TRUE(Section().SectionPoints().empty());
}

TEST_F(SectionCommandTest, ASectionAcrossNoDataLeavesTheHeightsUnset)
{
    Run(kToolDanmen);
    {
        std::lock_guard lock(View().ViewMutex());
        // Hiding group 0's TIN and group 1's cloud leaves the section nothing to cross.
        View().ModelStore().GetGroup(0)->m_nShowTin = 0;
        View().ModelStore().GetGroup(1)->m_nShowPCloud = 0;
    }
    Section().SectionPoints() = {PT(1.0, 1.0, 0.5), PT(9.0, 1.0, 0.7)};
    View().DrawCrossSection(2);
    const SectionSheet* sheet = View().CurrentSectionSheet();
    ASSERT_NE(sheet, nullptr);
    // Two records, with both end heights left at the unset value 1e-16.
    EXPECT_EQ(sheet->records.size(), 2u);
    EXPECT_EQ(sheet->leftHeight, 1e-16);
    EXPECT_EQ(sheet->rightHeight, 1e-16);
    // Drawing it is safe too.
    const int before = View().sceneFrames;
    View().InvalidateScene();
    // A frame holding such a sheet must still complete.
    EXPECT_TRUE(ProcessEventsUntil([&] { return View().sceneFrames > before; }));
}

TEST_F(SectionCommandTest, AnotherToolTakesTheDialogAndSheetAway)
{
    Run(kToolDanmen);
    Section().SectionPoints() = {PT(1.0, 7.0, 12.0), PT(20.0, 7.0, 14.0)};
    View().DrawCrossSection(2);
    ASSERT_NE(View().CurrentSectionSheet(), nullptr);
    // The mode is set directly rather than by command; the test then waits for the dialog to go on
    // a later frame.
    View().SetToolMode(toolmode::kTinFaceDelete);
    const int before = View().sceneFrames;
    View().InvalidateScene();
    ASSERT_TRUE(ProcessEventsUntil([&] { return View().sceneFrames > before && View().SectionDialog() == nullptr; }));
    EXPECT_EQ(View().CurrentSectionSheet(), nullptr);
}

TEST_F(SectionCommandTest, ABusyStoreShowsTheBusyBoxAndKeepsThePoints)
{
    Run(kToolDanmen);
    Section().SectionPoints() = {PT(1.0, 7.0, 12.0), PT(20.0, 7.0, 14.0)};
    std::thread holder;
    std::promise<void> locked, release;
    holder = std::thread([&] {
        std::lock_guard lock(View().ViewMutex());
        locked.set_value();
        release.get_future().wait();
    });
    locked.get_future().wait();
    // DrawCrossSection must return without waiting for the lock, because release is set only after
    // it returns, on this same thread.
    View().DrawCrossSection(2);
    release.set_value();
    holder.join();
    // One busy message box, no sheet, and both points kept for another try.
    ASSERT_EQ(Boxes().Count(), 1u);
    EXPECT_EQ(View().CurrentSectionSheet(), nullptr);
    EXPECT_EQ(Section().SectionPoints().size(), 2u);
}

TEST_F(SectionCommandTest, TheRubberBandStartsAtTheFirstPointWhereverTheCentreIs)
{
    Run(kToolDanmen);
    // The model is drawn offset by this centre.
    View().ModelStore().SetRenderingCenterPt(PT(100.0, 50.0, 10.0));
    // A ground point, as the tool holds it: drawn at model (3, 4, 2).
    Section().SectionPoints() = {PT(103.0, 54.0, 12.0)};
    // (103, 54, 12) minus the centre (100, 50, 10) gives model (3, 4, 2).
    QVector3D window;
    ASSERT_TRUE(View().ProjectToWindow(QVector3D(3.0f, 4.0f, 2.0f), window));
    const std::vector<float> band = ModelViewerViewTestPeer(View()).BandVertices();
    // Six floats for the band; the first two are the start point's window position, truncated.
    ASSERT_EQ(band.size(), 6u);
    EXPECT_EQ(band[0], std::trunc(window.x()));
    EXPECT_EQ(band[1], std::trunc(window.y()));
}
