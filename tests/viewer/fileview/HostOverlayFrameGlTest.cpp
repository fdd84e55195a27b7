// The host's overlay over a scene the host has loaded, in the main frame at the size
// a person uses: the host's side played by the build's make-hostfile and fake-host
// over the pipe, the fit by the ribbon's 全体表示(上) clicked where it is drawn. An
// overlay adds to the picture and takes nothing from it, its clear gives the
// picture back, and a fit afterwards still finds the scan where it is drawn.
#include "../commands/CommandViewFixture.h"
#include "ModelText.h"
#include "tests/support/BuildProgram.h"

#include "outside/CModelDataMng.h"
#include "viewer/app/CMainFrame.h"
#include "viewer/app/RibbonBar.h"
#include "viewer/commands/DisplayCommandIds.h"
#include "viewer/files/SceneFrame.h"
#include "viewer/render/ViewSettings.h"

#include <QImage>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Layer = COpenGLBaseView::Layer;

// Every layer a scene frame composites into the window.
constexpr Layer kSceneLayers[] = {Layer::Grid, Layer::Tin,         Layer::Cloud,  Layer::Figure,
                                  Layer::Part, Layer::HostPolygon, Layer::Overlay};

// One drawn frame: the window's picture and each layer's pixels (RGBA, rows bottom up).
struct Picture {
    QImage window;
    std::map<Layer, std::vector<std::uint32_t>> layers;
};

std::vector<std::uint32_t> LayerPixels(TestView& view, Layer layer)
{
    std::vector<std::uint32_t> pixels(std::size_t(view.ClientWidth()) * std::size_t(view.ClientHeight()));
    view.makeCurrent();
    EXPECT_TRUE(view.BindLayer(layer));
    view.Gl()->glReadPixels(0, 0, view.ClientWidth(), view.ClientHeight(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    view.BindWindowFramebuffer();
    view.doneCurrent();
    return pixels;
}

Picture Take(TestView& view)
{
    Picture p;
    p.window = NextFrame(view).convertToFormat(QImage::Format_RGB32);
    for (Layer layer : kSceneLayers) p.layers[layer] = LayerPixels(view, layer);
    return p;
}

// Pixels a layer holds a drawing in (the layers clear to alpha 0).
int DrawnPixels(const std::vector<std::uint32_t>& layer)
{
    int n = 0;
    for (std::uint32_t rgba : layer) n += (rgba >> 24) != 0 ? 1 : 0;
    return n;
}

int DifferentPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
    return n;
}

// Window pixels that differ between two pictures where the overlay layer of `mask`
// holds nothing: what the overlay took away or moved, not what it drew.
int ChangedOutsideOverlay(const Picture& a, const Picture& b, const Picture& mask)
{
    if (a.window.size() != b.window.size()) return -1;
    const std::vector<std::uint32_t>& overlay = mask.layers.at(Layer::HostPolygon);
    const int w = a.window.width(), h = a.window.height();
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool overlaid = (overlay[std::size_t(h - 1 - y) * std::size_t(w) + std::size_t(x)] >> 24) != 0;
            n += !overlaid && a.window.pixel(x, y) != b.window.pixel(x, y) ? 1 : 0;
        }
    return n;
}

int DifferentWindowPixels(const Picture& a, const Picture& b)
{
    Picture none;
    none.layers[Layer::HostPolygon].assign(std::size_t(a.window.width()) * std::size_t(a.window.height()), 0u);
    return ChangedOutsideOverlay(a, b, none);
}

class HostOverlayFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_boxes = InstallCommandTestServices(m_previousBoxes);
        m_work = fs::temp_directory_path() / ("tessara-overlay-frame-" + std::to_string(::getpid()));
        fs::create_directories(m_work);
        m_frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(m_frame->OnCreate());
        CMainFrame::SetMainWindow(m_frame.get());
        m_view = new TestView;
        m_view->Create();
        m_frame->SetView(m_view);
        m_frame->resize(1280, 800);
        m_frame->show();
        ASSERT_TRUE(ProcessEventsUntil([&] { return m_view->sceneFrames > 0 && m_view->ClientWidth() > 0; }));
        // Everything the view can draw around the data is drawn.
        for (int ViewSettings::*shown : {&ViewSettings::paper, &ViewSettings::grid, &ViewSettings::axis,
                                         &ViewSettings::xyzMark, &ViewSettings::compassMark, &ViewSettings::sizeCaption})
            m_view->Settings().*shown = 1;
    }
    void TearDown() override
    {
        CMainFrame::SetMainWindow(nullptr);
        m_frame.reset();
        RemoveCommandTestServices(m_previousBoxes);
        fs::remove_all(m_work);
    }

    // The host hands a file it has just written with make-hostfile.
    void Send(int command, const std::string& makeArguments)
    {
        const fs::path file = m_work / ("host-" + std::to_string(++m_files) + ".dat");
        ASSERT_EQ(RunBuildProgram("make-hostfile " + makeArguments + " " + file.string()), 0);
        ASSERT_EQ(RunBuildProgram("fake-host send " + std::to_string(command) + " " + file.string()), 0);
    }
    // 全体表示(上) clicked where the ribbon draws it.
    void FitFromAbove()
    {
        QToolButton* fit = nullptr;
        for (QToolButton* button : m_frame->Ribbon()->PanelButtons())
            if (button->property("commandId").toUInt() == cmd::kShowUp && button->menu() == nullptr) fit = button;
        ASSERT_NE(fit, nullptr);
        ASSERT_TRUE(fit->isVisible());
        QTest::mouseClick(fit, Qt::LeftButton, {}, fit->rect().center());
    }

    std::unique_ptr<CMainFrame> m_frame;
    TestView* m_view = nullptr;  // the frame's
    fs::path m_work;
    int m_files = 0;
    std::shared_ptr<LockCheckingBoxes> m_boxes;
    std::shared_ptr<tessara::MessageBoxService> m_previousBoxes;
};

}  // namespace

TEST_F(HostOverlayFrameTest, AnOverlayAfterALoadAddsToThePictureAndItsClearGivesItBack)
{
    Send(1, "--site");
    FitFromAbove();
    const Picture loaded = Take(*m_view);
    // The site in full: scan, CAD figures, traverse, axes and paper, size labels.
    for (Layer layer : {Layer::Cloud, Layer::Figure, Layer::Part, Layer::Grid, Layer::Overlay})
        ASSERT_GT(DrawnPixels(loaded.layers.at(layer)), 0) << "layer " << int(layer);
    EXPECT_EQ(DrawnPixels(loaded.layers.at(Layer::HostPolygon)), 0);

    // Command 20: the overlay is drawn over the site, and all of the site still is.
    Send(20, "--overlay 3,2,1");
    const Picture overlaid = Take(*m_view);
    EXPECT_GT(DrawnPixels(overlaid.layers.at(Layer::HostPolygon)), 0) << "the overlay is in view";
    for (Layer layer : kSceneLayers) {
        if (layer == Layer::HostPolygon) continue;
        EXPECT_EQ(DifferentPixels(overlaid.layers.at(layer), loaded.layers.at(layer)), 0) << "layer " << int(layer);
    }
    EXPECT_EQ(ChangedOutsideOverlay(overlaid, loaded, overlaid), 0);

    // Command 21: the picture before the overlay, pixel for pixel.
    ASSERT_EQ(RunBuildProgram("fake-host send 21"), 0);
    const Picture cleared = Take(*m_view);
    EXPECT_EQ(DifferentWindowPixels(cleared, loaded), 0);
    for (Layer layer : kSceneLayers)
        EXPECT_EQ(DifferentPixels(cleared.layers.at(layer), loaded.layers.at(layer)), 0) << "layer " << int(layer);

    // A fit finds the site where it was found before the overlay, the scan with it.
    FitFromAbove();
    const Picture fitted = Take(*m_view);
    EXPECT_EQ(DifferentPixels(fitted.layers.at(Layer::Cloud), loaded.layers.at(Layer::Cloud)), 0);
    EXPECT_EQ(DifferentWindowPixels(fitted, loaded), 0);
}

// A scene with a centre of its own and no frame from the host: the overlay gives it
// the host's frame and moves the centre, and the scan is drawn again from the new
// centre, so a fit finds it.
TEST_F(HostOverlayFrameTest, AnOverlayThatGivesTheSceneItsFrameRedrawsTheScanFromTheNewCentre)
{
    std::string scene = "center 1000 2000 0\ngroup 地盤 colour 3080C0\n";
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j) scene += "p " + std::to_string(1000 + i) + " " + std::to_string(2000 + j) + " 5\n";
    {
        std::lock_guard lock(m_view->ViewMutex());
        ModelViewState state;
        std::string error;
        ASSERT_TRUE(ModelText::Read(scene, m_view->ModelStore(), state, error)) << error;
        m_view->ModelStore().GetGroup(0)->CreateGrid();
    }
    m_view->m_pointColourMode = 2;  // the points' own colours, as a host load sets
    m_view->InvalidateAllBuffers();
    FitFromAbove();
    const int scan = DrawnPixels(Take(*m_view).layers.at(Layer::Cloud));
    ASSERT_GT(scan, 0);

    Send(20, "--overlay 3,2,1");
    ASSERT_NE(m_view->ModelStore().GetRenderingCenterPt(), PT(1000, 2000, 0)) << "the file's origin is the centre";
    FitFromAbove();
    // The same points in the same window: as many pixels, give or take the rounding
    // of coordinates taken from another centre.
    const int fitted = DrawnPixels(Take(*m_view).layers.at(Layer::Cloud));
    EXPECT_GT(fitted, scan * 9 / 10);
    EXPECT_LT(fitted, scan * 11 / 10);
}
