// The axis triad and the orientation cube in the overlay layer of a real view.
#include <QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "TestView.h"
#include "ViewTestApp.h"
#include "platform/MemoryProfile.h"
#include "viewer/render/ShellHooks.h"
#include "viewer/render/GlFunctions.h"

namespace {

// Fixture that gives each test a shown 400×300 TestView with an in-memory app profile, already
// past its first scene frame. Helpers redraw the scene and count the pixels read back from the
// view's overlay layer.
class OverlayViewTest : public ::testing::Test {
protected:
    // Probe squares are placed relative to this size; for example, the triad probe is centred at
    // (kW-100, kH-100) = (300, 200).
    static constexpr int kW = 400, kH = 300;

    void SetUp() override
    {
        EnsureViewTestApp();
        // The app profile is replaced before the view exists, so each test's view is created
        // against a fresh, empty profile.
        tessara::SetAppProfile(std::make_shared<tessara::MemoryProfile>());
        m_view = std::make_unique<TestView>();
        m_view->resize(kW, kH);
        m_view->show();
        // Without this wait, the first Frame() could start from a count of 0, and tests could read
        // an overlay that was never drawn.
        ASSERT_TRUE(ProcessEventsUntil([this] { return m_view->sceneFrames > 0; }));
    }
    // The legend hook is global to ShellHooks, so it is cleared after every test, even one that
    // stopped before clearing it itself; otherwise later tests would still see a legend.
    void TearDown() override { ShellHooks::Instance().legendRects = nullptr; }

    void Frame()
    {
        // The pass-1 count is taken before invalidating, so the wait ends only on a frame drawn
        // after the settings change, not on an earlier one.
        const int before = m_view->sceneFrames;
        m_view->InvalidateScene();
        ASSERT_TRUE(ProcessEventsUntil([&] { return m_view->sceneFrames > before; }));
    }

    // Pixels of the overlay layer in a square around a window point (y up) that
    // pass a test.
    int Count(int cx, int cy, int half, const std::function<bool(const std::uint8_t*)>& test)
    {
        // The overlay layer must be bound in the view's context before glReadPixels. Afterwards
        // the window framebuffer is bound again and the context is released.
        m_view->makeCurrent();
        EXPECT_TRUE(m_view->BindLayer(COpenGLBaseView::Layer::Overlay));
        // The square spans 2*half pixels each way from (cx-half, cy-half). For example, half 45 at
        // (300, 200) reads x 255..344 and y 155..244, which is 8100 pixels.
        const int side = 2 * half;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side * side * 4));
        // Tight packing makes the buffer layout independent of any pack state left by earlier GL
        // calls.
        m_view->Gl()->glPixelStorei(GL_PACK_ALIGNMENT, 1);
        m_view->Gl()->glReadPixels(cx - half, cy - half, side, side, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        m_view->BindWindowFramebuffer();
        m_view->doneCurrent();
        int n = 0;
        // Each pixel takes 4 RGBA bytes; the predicate gets a pointer to the pixel's first byte.
        for (std::size_t i = 0; i < rgba.size(); i += 4) n += test(&rgba[i]) ? 1 : 0;
        return n;
    }
    int Drawn(int cx, int cy, int half)
    {
        // Any pixel with non-zero alpha counts as drawn.
        return Count(cx, cy, half, [](const std::uint8_t* p) { return p[3] != 0; });
    }

    std::unique_ptr<TestView> m_view;
};

// One combination of the two overlay switches: xyz goes to xyzMark and dir to compassMark.
struct SwitchCase {
    int xyz, dir;
};

class OverlaySwitchTest : public OverlayViewTest, public ::testing::WithParamInterface<SwitchCase> {};

// The triad probe sits near the upper right and the cube probe near the lower left (window
// coordinates, y up). Each aid must show pixels exactly when its own switch is on, so a switch
// that also draws or hides the other aid fails.
TEST_P(OverlaySwitchTest, EachSwitchShowsOnlyItsAid)
{
    m_view->Settings().xyzMark = GetParam().xyz;
    m_view->Settings().compassMark = GetParam().dir;
    Frame();
    EXPECT_EQ(Drawn(kW - 100, kH - 100, 45) > 0, GetParam().xyz != 0);
    EXPECT_EQ(Drawn(100, 100, 70) > 0, GetParam().dir != 0);
}

// All four on/off combinations.
INSTANTIATE_TEST_SUITE_P(Cases, OverlaySwitchTest,
                         ::testing::Values(SwitchCase{0, 0}, SwitchCase{1, 0}, SwitchCase{0, 1}, SwitchCase{1, 1}));

TEST_F(OverlayViewTest, AnOpenLegendMovesTheTriadLeftByItsWidth)
{
    m_view->Settings().xyzMark = 1;
    m_view->Settings().compassMark = 0;
    // The hook reports a rect 150 pixels wide on the right edge, taller than the 300-pixel window.
    // The triad probe is expected to move from x=300 to x=150, which is 150 pixels left.
    ShellHooks::Instance().legendRects = [](const QWidget&) { return std::vector<QRect>{QRect(kW - 150, 0, 150, 340)}; };
    Frame();
    EXPECT_EQ(Drawn(kW - 100, kH - 100, 45), 0);
    EXPECT_GT(Drawn(kW - 250, kH - 100, 45), 0);
    // Clearing the hook and redrawing must bring the triad back, so the offset has to be worked
    // out again for each frame.
    ShellHooks::Instance().legendRects = nullptr;
    Frame();
    EXPECT_GT(Drawn(kW - 100, kH - 100, 45), 0);
}

TEST_F(OverlayViewTest, TheUndersideOfThePlateShowsItsOwnPicture)
{
    m_view->Settings().xyzMark = 0;
    m_view->Settings().compassMark = 1;
    Frame();
    // The plate from above is dark blue, from below dark red.
    const auto blue = [](const std::uint8_t* p) { return p[3] != 0 && p[2] > 60 && p[0] < 50 && p[1] < 70; };
    // Red needs a strong first channel and weak others, the mirror of the blue test.
    const auto red = [](const std::uint8_t* p) { return p[3] != 0 && p[0] > 90 && p[1] < 70 && p[2] < 60; };
    // More than 100 of the 19600 pixels in the 140-pixel square around the cube must be blue.
    EXPECT_GT(Count(100, 100, 70, blue), 100);
    // Half a turn about the x axis turns the plate over, so the view now faces its underside; no
    // blue at all may remain.
    m_view->ApplyRotation(180.0f, 1.0f, 0.0f, 0.0f);
    Frame();
    EXPECT_EQ(Count(100, 100, 70, blue), 0);
    EXPECT_GT(Count(100, 100, 70, red), 100);
}

// ---- tool feedback -----------------------------------------------------------------

class FeedbackTest : public OverlayViewTest {
protected:
    // The window framebuffer's pixels after running draw with XOR active, as
    // the base view runs the feedback.
    std::vector<std::uint8_t> DrawXor(const std::function<void()>& draw)
    {
        m_view->makeCurrent();
        GlFunctions& gl = *m_view->Gl();
        // Draws straight into the window framebuffer, not a layer, with a full-window viewport and
        // the depth test off so that scene depth never hides feedback lines.
        m_view->BindWindowFramebuffer();
        gl.glViewport(0, 0, kW, kH);
        gl.glDisable(GL_DEPTH_TEST);
        // Under XOR, drawing the same outline twice restores every pixel, which is how the tests
        // tell erased feedback from leftovers.
        gl.glEnable(GL_COLOR_LOGIC_OP);
        gl.glLogicOp(GL_XOR);
        draw();
        // Switched off again so that later drawing in this context is not XORed.
        gl.glDisable(GL_COLOR_LOGIC_OP);
        // Reads the whole window at 3 bytes per pixel, rows bottom-up, so pixel (x, y) is at (y*kW
        // + x)*3.
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kW * kH * 3));
        gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.glReadPixels(0, 0, kW, kH, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        m_view->doneCurrent();
        return rgb;
    }
};

TEST_F(FeedbackTest, AnOutlineDrawnTwiceInXorLeavesThePictureAndARedrawUploadsNothing)
{
    // Edit mode 0 with the polygon inactive; the four band points give the rectangle's corners.
    m_view->SetEditPolygon(0, 0);
    m_view->RubberBand() = {QPoint(50, 50), QPoint(150, 50), QPoint(150, 120), QPoint(50, 120)};
    // An empty draw returns the current picture, which serves as the baseline for comparison.
    const std::vector<std::uint8_t> clean = DrawXor([] {});
    const std::vector<std::uint8_t> once = DrawXor([this] { m_view->DrawToolFeedback(0); });
    EXPECT_NE(once, clean);
    // The rectangle's top edge runs along row 50 from the top (stippled), and
    // nothing lies inside it.
    int onEdge = 0;
    // Band points use y down while read-back rows use y up, so top row 50 is read row kH-50 = 250.
    // The loop scans rows 248..252 and x 60..139 to allow for where the line lands.
    for (int y = kH - 52; y <= kH - 48; ++y)
        for (int x = 60; x < 140; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * kW + x) * 3;
            onEdge += once[at] != clean[at] ? 1 : 0;
        }
    // More than 20 of the 400 scanned pixels must change; since the edge is stippled, not all of
    // them change.
    EXPECT_GT(onEdge, 20);
    // Pixel (100, 85 from the top) lies inside the rectangle's 50..150 × 50..120 and must be
    // unchanged, so the outline is not filled.
    const std::size_t inside = (static_cast<std::size_t>(kH - 85) * kW + 100) * 3;
    EXPECT_EQ(once[inside], clean[inside]);
    // Drawing with argument 1 over the first drawing must give back the baseline exactly, which
    // holds only if the same pixels are XORed again.
    const std::vector<std::uint8_t> twice = DrawXor([this] { m_view->DrawToolFeedback(1); });
    EXPECT_EQ(twice, clean);
}

TEST_F(FeedbackTest, TooFewPointsDrawNoRectangle)
{
    m_view->SetEditPolygon(0, 0);
    // Three points, one short of the four corners used above; the picture must not change.
    m_view->RubberBand() = {QPoint(50, 50), QPoint(150, 50), QPoint(150, 120)};
    const std::vector<std::uint8_t> clean = DrawXor([] {});
    EXPECT_EQ(DrawXor([this] { m_view->DrawToolFeedback(0); }), clean);
}

// A polygon being entered: while the band's last point follows the pointer the
// outline is stippled; with the pointer on the last entered point it is solid.
TEST_F(FeedbackTest, ThePolygonBandIsStippledWhileItsLastPointFollowsThePointer)
{
    // Window coordinates with y down; the first edge runs along row 50 from x 40 to x 260.
    const std::vector<QPoint> entered{QPoint(40, 50), QPoint(260, 50), QPoint(150, 150)};
    const std::vector<std::uint8_t> clean = DrawXor([] {});
    // Pixels changed along the first edge, row 50 from the top.
    const auto onFirstEdge = [&](const std::vector<std::uint8_t>& picture) {
        int n = 0;
        for (int y = kH - 52; y <= kH - 48; ++y)
            for (int x = 60; x < 240; ++x) {
                const std::size_t at = (static_cast<std::size_t>(y) * kW + x) * 3;
                n += picture[at] != clean[at] ? 1 : 0;
            }
        return n;
    };
    m_view->SetEditPolygon(1, 1);
    m_view->InputScreenPoints() = entered;
    // The band equals the entered points, so its last point sits on the last entered point and the
    // outline should be solid.
    m_view->RubberBand() = entered;
    const int solid = onFirstEdge(DrawXor([this] { m_view->DrawToolFeedback(0); }));
    // The outline is erased before the band changes, so the next reading is not mixed with the
    // first outline.
    DrawXor([this] { m_view->DrawToolFeedback(1); });  // the outline taken away again
    // A fourth point that follows the pointer should make the outline stippled.
    m_view->RubberBand().push_back(QPoint(100, 140));
    const int offered = onFirstEdge(DrawXor([this] { m_view->DrawToolFeedback(0); }));
    DrawXor([this] { m_view->DrawToolFeedback(1); });
    // The solid count must exceed 150 of 900. The stippled count must be positive but below three
    // quarters of it; for example, a solid count of 300 allows at most 224.
    EXPECT_GT(solid, 150);
    EXPECT_GT(offered, 0);
    EXPECT_LT(offered, solid * 3 / 4);
}

TEST_F(OverlayViewTest, TheOverlaysLeaveTheBoundTextureAlone)
{
    m_view->Settings().compassMark = 1;
    m_view->makeCurrent();
    GlFunctions& gl = *m_view->Gl();
    // A 2×2 RGBA texture is created and bound in the view's context before any overlay drawing.
    GLuint tin = 0;
    gl.glGenTextures(1, &tin);
    gl.glBindTexture(GL_TEXTURE_2D, tin);
    const std::uint32_t texels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    m_view->BindLayer(COpenGLBaseView::Layer::Overlay);
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    // Orthographic projection centred on the window, ±200 by ±150, with the modelview moved 500
    // units into the view volume.
    gl.glOrtho(-kW / 2.0, kW / 2.0, -kH / 2.0, kH / 2.0, 0.1, 10000.0);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
    gl.glTranslatef(0, 0, -500);
    // Drawing twice checks that neither a first draw nor a repeated one leaves another texture
    // bound or changes this texture's contents.
    for (int i = 0; i < 2; ++i) m_view->DrawOrientationCube();
    GLint bound = 0;
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), tin);
    std::uint32_t back[4] = {};
    gl.glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, back);
    EXPECT_EQ(std::vector<std::uint32_t>(back, back + 4), std::vector<std::uint32_t>(texels, texels + 4));
    gl.glDeleteTextures(1, &tin);
    // Restores the window framebuffer and releases the context, as Count does.
    m_view->BindWindowFramebuffer();
    m_view->doneCurrent();
}

}  // namespace
