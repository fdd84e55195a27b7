/*
 * Tests the model view's drawing loop through a TestView that counts scene frames, refinement
 * steps and extension loads. It covers the default empty picture, what a paint does while another
 * thread or the UI thread holds the view mutex, overlay-only redraws, axis and grid buffers built
 * once, and the blank view when GL entry points fail. It also covers stopping the worker on
 * destruction, the projection for each setting, and the detail level driven by a stepping frame
 * clock. The fixture installs a fresh in-memory profile before making each 320 x 240 view, and
 * waits for the first frame before any pixels are grabbed.
 */
#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "TestView.h"
#include "viewer/render/FrameClock.h"
#include "platform/Log.h"
#include "platform/MemoryProfile.h"
#include "ViewTestApp.h"

namespace {

// Converting to RGB32 gives every image the 32-bit layout that the QRgb cast of each scan line
// relies on. Only the low 24 bits are compared, so alpha never affects the count.
int CountPixels(const QImage& image, QRgb colour)
{
    int count = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) count += (line[x] & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
    }
    return count;
}

class BaseViewFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Qt application must exist before any widget is made.
        EnsureViewTestApp();
        // Views save their settings when destroyed: every test starts from the defaults.
        tessara::SetAppProfile(std::make_shared<tessara::MemoryProfile>());
        // Made after the profile is set, so the view reads default settings.
        m_view = std::make_unique<TestView>();
        m_view->resize(320, 240);
    }

    void ShowAndWaitForFirstFrame()
    {
        m_view->show();
        // An ASSERT inside this helper ends only the helper, so a test calling it keeps running
        // after a failed wait.
        ASSERT_TRUE(ProcessEventsUntil([this] { return m_view->sceneFrames > 0; }));
    }

    std::unique_ptr<TestView> m_view;
};

TEST_F(BaseViewFrameTest, EmptyViewDrawsTheGridInItsColourAtFullDetail)
{
    ShowAndWaitForFirstFrame();
    const QImage picture = m_view->grabFramebuffer();
    // Default background 0 with the gradient on: grid lines in (0.4, 0.4, 0.4).
    EXPECT_GT(CountPixels(picture, qRgb(102, 102, 102)), 200);
    EXPECT_EQ(m_view->DetailLevel(), 0);
    EXPECT_FALSE(m_view->RefinementActive());
    // The window picture stays opaque although the layers clear with alpha 0.
    EXPECT_EQ(qAlpha(picture.pixel(5, 5)), 255);
}

TEST_F(BaseViewFrameTest, FrameWhileTheLockIsHeldShowsTheLastPictureAndKeepsTheRequest)
{
    ShowAndWaitForFirstFrame();
    const QImage before = m_view->grabFramebuffer();
    const int frames = m_view->sceneFrames;
    {
        // Another thread holds the store, as the pipe worker does during a load.
        std::atomic<bool> locked{false};
        std::atomic<bool> release{false};
        // The worker holds the view mutex until released. The main thread waits for `locked`, so
        // InvalidateScene and the grab are sure to run while the lock is held, and release comes
        // only after the picture is taken.
        std::thread worker([&] {
            std::lock_guard lock(m_view->ViewMutex());
            locked = true;
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        while (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_view->InvalidateScene();
        const QImage during = m_view->grabFramebuffer();
        release = true;
        worker.join();
        // An unchanged frame count and matching pixels mean the paint showed the last picture
        // instead of drawing.
        EXPECT_EQ(m_view->sceneFrames, frames);
        EXPECT_EQ(during.pixel(160, 120), before.pixel(160, 120));
        EXPECT_EQ(CountPixels(during, qRgb(102, 102, 102)), CountPixels(before, qRgb(102, 102, 102)));
    }
    // The kept request draws the scene once the lock is free.
    EXPECT_TRUE(ProcessEventsUntil([&] { return m_view->sceneFrames > frames; }));
}

TEST_F(BaseViewFrameTest, FrameWhileTheUiThreadItselfHoldsTheLockShowsTheLastPicture)
{
    ShowAndWaitForFirstFrame();
    const QImage before = m_view->grabFramebuffer();
    // The frame count is read before the UI thread takes the lock, so the later wait compares
    // against the picture from before it.
    const std::uint64_t frames = m_view->SceneFrameCount();
    {
        // A command on the UI thread holds the store and pumps events: the paint
        // sees the lock busy and keeps the request.
        std::lock_guard lock(m_view->ViewMutex());
        m_view->InvalidateScene();
        const QImage during = m_view->grabFramebuffer();
        EXPECT_EQ(m_view->SceneFrameCount(), frames);
        EXPECT_EQ(during.pixel(160, 120), before.pixel(160, 120));
        EXPECT_TRUE(m_view->ViewMutex().HeldByThisThread());
    }
    // The lock_guard has gone out of scope here, so the kept request can now draw.
    EXPECT_TRUE(ProcessEventsUntil([&] { return m_view->SceneFrameCount() > frames; }));
}

TEST_F(BaseViewFrameTest, OverlayUpdateRedrawsFromTheCacheWithoutASceneFrame)
{
    ShowAndWaitForFirstFrame();
    // The predicate never holds, so this only pumps events for 100 ms and lets pending paints
    // finish before the count is read.
    ProcessEventsUntil([] { return false; }, 100);
    const int frames = m_view->sceneFrames;
    // Only the overlay is redrawn: the grid still shows while the scene count stays put.
    m_view->DrawXorOverlay(0);
    const QImage picture = m_view->grabFramebuffer();
    EXPECT_EQ(m_view->sceneFrames, frames);
    EXPECT_GT(CountPixels(picture, qRgb(102, 102, 102)), 200);
}

TEST_F(BaseViewFrameTest, AxisAndGridBuffersAreBuiltOnceAndNoPaperWithoutData)
{
    ShowAndWaitForFirstFrame();
    // The peer reads GL buffer state, which needs the view's context current until doneCurrent.
    m_view->makeCurrent();
    ModelViewerViewTestPeer peer(*m_view);
    EXPECT_TRUE(peer.AxisBuilt());
    EXPECT_TRUE(peer.GridBuilt());
    EXPECT_FALSE(peer.PaperBuilt());
    EXPECT_EQ(peer.AxisVertexBytes(), 144);
    EXPECT_EQ(peer.AxisColourBytes(), 192);
    EXPECT_EQ(peer.GridBytes(), 400 * 3 * 4);
    const GLuint axisBuffer = peer.AxisBufferId();
    m_view->doneCurrent();

    // Switching the axis off and on draws from the same buffers.
    m_view->Settings().axis = 0;
    // Each toggle invalidates and grabs, so a real scene frame runs with the axis off and then on
    // before the buffer id is compared.
    m_view->InvalidateScene();
    m_view->grabFramebuffer();
    m_view->Settings().axis = 1;
    m_view->InvalidateScene();
    m_view->grabFramebuffer();
    EXPECT_EQ(peer.AxisBufferId(), axisBuffer);
}

TEST_F(BaseViewFrameTest, MissingEntryPointsLeaveABlankViewLoggedOnce)
{
    // Set before the first show, so the view's first GL setup already sees the failure.
    m_view->failExtensions = true;
    std::atomic<int> blankWarnings{0};
    // The sink counts only lines containing "stays blank", and the previous sink is put back
    // before the checks.
    const tessara::LogSink previous = tessara::SetLogSink([&](std::string_view line) {
        if (line.find("stays blank") != std::string_view::npos) ++blankWarnings;
    });
    m_view->show();
    ProcessEventsUntil([] { return false; }, 200);
    QImage picture;
    // Three more invalidated frames show that the extension load and the warning happen once, not
    // once per frame.
    for (int i = 0; i < 3; ++i) {
        m_view->InvalidateScene();
        picture = m_view->grabFramebuffer();
    }
    tessara::SetLogSink(previous);
    EXPECT_FALSE(m_view->IsGlReady());
    EXPECT_EQ(m_view->axisGridDraws, 0);
    EXPECT_EQ(m_view->sceneFrames, 0);
    EXPECT_EQ(m_view->extensionLoads, 1);
    EXPECT_EQ(blankWarnings.load(), 1);
    // Every pixel of the blank view is black.
    EXPECT_EQ(CountPixels(picture, qRgb(0, 0, 0)), picture.width() * picture.height());
}

TEST_F(BaseViewFrameTest, ViewDestroyedWhileItsWorkerWaitsStopsTheWorker)
{
    // The view is created but never shown, then destroyed at once; the test passes as soon as the
    // destructor returns.
    m_view->Create();
    const auto start = std::chrono::steady_clock::now();
    m_view.reset();
    // It ended: the bound only tells a stop from a hang on a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

struct ProjectionCase {
    const char* name;
    short projection;
    double eyeDistanceAtZoom9;
    bool perspective;
};

class ProjectionTest : public ::testing::TestWithParam<ProjectionCase> {};

TEST_P(ProjectionTest, ProjectionAndEyeDistanceFollowTheSetting)
{
    EnsureViewTestApp();
    TestView view;
    // The 400 x 200 client and zoom 9 are the numbers the expected matrices below are built from.
    view.SetClientSize(400, 200);
    view.Zoom() = 9.0f;
    view.Settings().projection = GetParam().projection;
    view.UpdateProjection();
    view.UpdateModelView();
    EXPECT_NEAR(CModelViewerView::EyeDistance(GetParam().projection, 9.0f), GetParam().eyeDistanceAtZoom9, 1e-9);

    QMatrix4x4 expected;
    if (GetParam().perspective) {
        // Perspective half-extents are the client size times 2.5e-5 times the setting, at near
        // plane 0.1. Setting 2 gives ±0.02 by ±0.01.
        const float k = 2.5e-5f * GetParam().projection;
        expected.frustum(-400 * k, 400 * k, -200 * k, 200 * k, 0.1f, 10000.0f);
    } else {
        // The orthographic box is half the client size divided by the zoom: ±22.2 by ±11.1 at zoom
        // 9.
        expected.ortho(-400 * 0.5f / 9.0f, 400 * 0.5f / 9.0f, -200 * 0.5f / 9.0f, 200 * 0.5f / 9.0f, 0.1f, 10000.0f);
    }
    EXPECT_TRUE(qFuzzyCompare(view.ProjectionMatrix(), expected));
    // The camera looks down the z axis from the eye distance.
    QVector3D window;
    ASSERT_TRUE(view.ProjectToWindow(QVector3D(0, 0, 0), window));
    // The world origin lands in the middle of the 400 x 200 client.
    EXPECT_NEAR(window.x(), 200.0, 1e-3);
    EXPECT_NEAR(window.y(), 100.0, 1e-3);
}

// Setting 0 is orthographic with eye distance 500, and settings 1 to 3 are perspective. Setting 4
// is orthographic again, with an eye distance that follows zoom, as the edge test below also
// checks.
INSTANTIATE_TEST_SUITE_P(Settings, ProjectionTest,
                         ::testing::Values(ProjectionCase{"ortho_fixed_eye", 0, 500.0, false},
                                           ProjectionCase{"perspective_1", 1, 230.0, true},
                                           ProjectionCase{"perspective_2", 2, 120.0, true},
                                           ProjectionCase{"perspective_3", 3, 85.0, true},
                                           ProjectionCase{"other_is_ortho_scaled_eye", 4, 50.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectionEdgeTest, NoProjectionForAnEmptyWindow)
{
    EnsureViewTestApp();
    TestView view;
    // With zero width, UpdateProjection must leave the matrix at identity.
    view.SetClientSize(0, 240);
    view.UpdateProjection();
    EXPECT_TRUE(view.ProjectionMatrix().isIdentity());
}

TEST(ProjectionEdgeTest, OrthographicZoomChangesTheBoxNotTheEyeDistance)
{
    EXPECT_EQ(CModelViewerView::EyeDistance(0, 1.0f), CModelViewerView::EyeDistance(0, 1000.0f));
    EXPECT_NE(CModelViewerView::EyeDistance(4, 1.0f), CModelViewerView::EyeDistance(4, 1000.0f));
}

}  // namespace

namespace {

TEST_F(BaseViewFrameTest, FrameAfterASlowOneRefinesStepByStepThenStops)
{
    // A step of 0 ms makes the first frames fast, so the level starts at full detail.
    auto clock = std::make_shared<SteppingFrameClock>(0);
    m_view->SetFrameClock(clock);
    ShowAndWaitForFirstFrame();
    ASSERT_EQ(m_view->DetailLevel(), 0);
    // A frame of 150 ms (over 100, not over 300) coarsens the detail level halfway: 0 -> 49.
    clock->SetStepMs(150);
    m_view->InvalidateScene();
    m_view->grabFramebuffer();
    ASSERT_EQ(m_view->DetailLevel(), 49);
    EXPECT_FALSE(m_view->RefinementActive());   // that frame was drawn at full detail
    // The next frame is drawn at that level: as many refinement steps follow, and the
    // fast frame lowers the level by 15.
    clock->SetStepMs(5);
    const std::uint64_t framesBefore = m_view->SceneFrameCount();
    const std::uint64_t stepsBefore = m_view->RefinementStepCount();
    m_view->InvalidateScene();
    m_view->grabFramebuffer();
    EXPECT_EQ(m_view->SceneFrameCount(), framesBefore + 1);
    // The fast frame takes 15 off the level it was drawn at: 49 - 15 = 34.
    EXPECT_EQ(m_view->DetailLevel(), 34);
    EXPECT_TRUE(m_view->RefinementActive());
    EXPECT_TRUE(ProcessEventsUntil([this] { return !m_view->RefinementActive(); }, 60000))
        << "refinement still running after a minute";
    // One step for each level the frame was drawn at, 49 and not 34, because this frame was drawn
    // before it lowered the level.
    EXPECT_EQ(m_view->RefinementStepCount() - stepsBefore, 49u);
    // The counter has run down to zero once refinement ends.
    EXPECT_EQ(m_view->RefinementCounter(), 0);
    EXPECT_EQ(m_view->SceneFrameCount(), framesBefore + 1);   // steps are no scene frames
    // Fast frames bring the level back to full detail: 34 -> 19 -> 4 -> 0.
    for (int frame = 0; frame < 3; ++frame) {
        m_view->InvalidateScene();
        m_view->grabFramebuffer();
        // Each frame's refinement must finish first; otherwise the next frame would cancel it
        // instead of only lowering the level.
        EXPECT_TRUE(ProcessEventsUntil([this] { return !m_view->RefinementActive(); }, 60000));
    }
    EXPECT_EQ(m_view->DetailLevel(), 0);
}

TEST_F(BaseViewFrameTest, AFrameOverThreeHundredMillisecondsDropsToTheCoarsestLevel)
{
    auto clock = std::make_shared<SteppingFrameClock>(0);
    m_view->SetFrameClock(clock);
    ShowAndWaitForFirstFrame();
    clock->SetStepMs(301);
    m_view->InvalidateScene();
    m_view->grabFramebuffer();
    // 99 is the coarsest level, reached straight away and not halfway.
    EXPECT_EQ(m_view->DetailLevel(), 99);
}

TEST_F(BaseViewFrameTest, ASceneFrameCancelsARunningRefinement)
{
    auto clock = std::make_shared<SteppingFrameClock>(0);
    m_view->SetFrameClock(clock);
    ShowAndWaitForFirstFrame();
    clock->SetStepMs(150);
    m_view->InvalidateScene();
    m_view->grabFramebuffer();
    clock->SetStepMs(60);   // 50..100 ms keeps the level
    m_view->InvalidateScene();
    m_view->grabFramebuffer();
    ASSERT_TRUE(m_view->RefinementActive());
    // The second frame was drawn at 49 and so started a refinement; a 60 ms frame leaves the level
    // at 49.
    ASSERT_EQ(m_view->DetailLevel(), 49);
    m_view->InvalidateScene();
    m_view->grabFramebuffer();   // cancels the running refinement and starts its own
    const std::uint64_t stepsBefore = m_view->RefinementStepCount();
    ASSERT_TRUE(m_view->RefinementActive());
    // The new refinement starts over from the full 49 and does not continue the cancelled one's
    // count.
    EXPECT_EQ(m_view->RefinementCounter(), 49);
    EXPECT_TRUE(ProcessEventsUntil([this] { return !m_view->RefinementActive(); }, 60000))
        << "refinement still running after a minute";
    // Exactly 49 steps after the restart show the cancelled refinement added none of its own.
    EXPECT_EQ(m_view->RefinementStepCount() - stepsBefore, 49u);
}

}  // namespace
