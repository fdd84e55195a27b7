// The legends, the triad, the cube and the size labels over the example site in
// the main frame, as a user opens it (the model file, then the host's scan): at
// the window's starting size and in a small window, nothing covers anything else;
// wherever the group pane goes and however small the window, the legends keep to
// the view's top right.
#include "viewer/app/CMainFrame.h"
#include "viewer/buffers/ViewBuffersState.h"
#include "viewer/dialogs/LegendDrawing.h"
#include "viewer/dialogs/LegendMessagePaint.h"
#include "viewer/grouppane/CGroupPaneDock.h"
#include "viewer/dialogs/LegendSlots.h"
#include "viewer/render/CommandMap.h"
#include "viewer/render/GlFunctions.h"

#include "HostFileWriter.h"
#include "SiteExample.h"
#include "outside/CModelDataMng.h"
#include "platform/MemoryProfile.h"

#include "tests/viewer/dialogs/PopupTestSupport.h"
#include "tests/viewer/grouppane/ShownFrame.h"
#include "tests/viewer/render/TestView.h"
#include "tests/viewer/render/ViewTestApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr unsigned kWholeFromAbove = 32776;
constexpr unsigned kPointsByHeight = 32804;
constexpr unsigned kTinBySlope = 32788;

class OverlayLayoutViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureViewTestApp();
        tessara::SetAppProfile(std::make_shared<tessara::MemoryProfile>());
        static std::int64_t start = 700'000'000;
        start += 1'000'000;
        m_legendClock = std::make_shared<ManualClock>(start);
        SetLegendClock(m_legendClock);
        // The frame at the size the application gives it.
        grouppanetest::ShownFrame shown = grouppanetest::ShowFrame(&m_appCommands, QSize(1280, 800));
        m_frame = std::move(shown.frame);
        m_view = shown.view;
        ASSERT_TRUE(shown.drawn);
        SetPopupSources([this]() -> QWidget* { return m_view; }, [this]() -> QWidget* { return m_frame.get(); });
        InstallPopupHooks();
        m_work = fs::temp_directory_path() / ("tessara-overlay-layout-" + std::to_string(::getpid()));
        fs::create_directories(m_work);
    }
    // The example model chosen at start, fitted from above.
    void OpenSiteModel()
    {
        fs::copy_file(fs::path(TESSARA_SOURCE_DIR_PATH) / "examples/viewer/site.tpf", m_work / "site.tpf",
                      fs::copy_options::overwrite_existing);
        ASSERT_EQ(m_view->LoadModelArchive((m_work / "site.tpf").string()), 1);
        ASSERT_TRUE(m_frame->RouteCommand(kWholeFromAbove));
    }
    // The host hands over the site's ground scan; the user colours it by height.
    void LoadSiteScan()
    {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(hostfile::WriteHostFile(hostfile::MakeSiteExample(1.0), bytes));
        const std::string survey = (m_work / "site-survey.dat").string();
        ASSERT_TRUE(hostfile::SaveBytes(survey, bytes));
        ASSERT_EQ(m_view->LoadHostDataFile(survey, 0, 0), 1);
        ASSERT_TRUE(m_frame->RouteCommand(kPointsByHeight));
    }
    void TearDown() override
    {
        CloseSlopeLegend();
        CloseElevationLegend();
        CloseIntensityLegend();
        RemovePopupHooks();
        SetPopupSources({}, {});
        CMainFrame::SetMainWindow(nullptr);
        m_frame.reset();
        SetLegendClock(nullptr);
        std::error_code ignored;
        fs::remove_all(m_work, ignored);
    }

    void Frame()
    {
        const int before = m_view->sceneFrames;
        m_view->InvalidateScene();
        ASSERT_TRUE(ProcessEventsUntil([&] { return m_view->sceneFrames > before; }));
    }
    const ViewBuffersState::DrawnOverlays& Drawn() { return m_view->BuffersState().drawnOverlays; }
    // The user's click; the window lays itself out after it.
    void Click(QAbstractButton* button)
    {
        ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        Settle();
    }
    void Settle()
    {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }
    static QRect OnScreen(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }
    // The shown legends and where they stand, on the screen.
    static std::vector<QRect> ShownLegends()
    {
        std::vector<QRect> shown;
        for (LegendSlot slot : {LegendSlot::Slope, LegendSlot::Elevation, LegendSlot::Intensity})
            if (const MessagePaint* legend = OpenLegend(slot); legend != nullptr && legend->isVisible())
                shown.push_back(OnScreen(legend));
        return shown;
    }
    // In the next drawn frame the elevation legend stands in the corner of the
    // view's part the user sees (the view less the strip `covered` of its right side).
    void ExpectLegendInTheTopRightCorner(const char* where, int covered = 0)
    {
        SCOPED_TRACE(where);
        Frame();
        const int w = m_view->ClientWidth();
        ASSERT_EQ(Drawn().legends.size(), 1u);
        const QRect legend = Drawn().legends[0];
        EXPECT_EQ(legend.top(), 0);
        EXPECT_EQ(legend.right(), w - 1 - covered);
        EXPECT_TRUE(QRect(0, 0, w, m_view->ClientHeight()).contains(legend));
        const MessagePaint* window = OpenLegend(LegendSlot::Elevation);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(OnScreen(m_view).contains(OnScreen(window)));
    }
    // The overlay layer as drawn, y down like the layout.
    std::vector<std::uint8_t> OverlayPixels()
    {
        const int w = m_view->ClientWidth(), h = m_view->ClientHeight();
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        m_view->makeCurrent();
        EXPECT_TRUE(m_view->BindLayer(COpenGLBaseView::Layer::Overlay));
        m_view->Gl()->glPixelStorei(GL_PACK_ALIGNMENT, 1);
        m_view->Gl()->glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        m_view->BindWindowFramebuffer();
        m_view->doneCurrent();
        return rgba;
    }
    // Pixels of the size labels' text (grey 0.8 on the dark backgrounds), in an
    // area or anywhere.
    int LabelPixels(const std::vector<std::uint8_t>& rgba, const QRect& area = QRect())
    {
        const int w = m_view->ClientWidth(), h = m_view->ClientHeight();
        const QRect inside = area.isNull() ? QRect(0, 0, w, h) : area.intersected(QRect(0, 0, w, h));
        int n = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const std::uint8_t* p = &rgba[(static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) +
                                               static_cast<std::size_t>(x)) * 4];
                n += p[0] == 204 && p[1] == 204 && p[2] == 204 && p[3] == 255;
            }
        return n;
    }
    // What the frame drew covers nothing else: the labels, the aids and the legends.
    void ExpectNothingCovered()
    {

        std::vector<QRect> all = Drawn().legends;
        const std::size_t legends = all.size();
        if (Drawn().triad) all.push_back(*Drawn().triad);
        if (Drawn().compass) all.push_back(*Drawn().compass);
        all.insert(all.end(), Drawn().labels.begin(), Drawn().labels.end());
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = std::max(i + 1, legends); j < all.size(); ++j)
                EXPECT_FALSE(all[i].intersects(all[j])) << i << " and " << j;
        // And the label text really stands where the layout put it.
        const std::vector<std::uint8_t> rgba = OverlayPixels();
        int inLabels = 0;
        for (const QRect& label : Drawn().labels) {
            EXPECT_GT(LabelPixels(rgba, label), 0);
            inLabels += LabelPixels(rgba, label);
        }
        EXPECT_EQ(inLabels, LabelPixels(rgba));
    }

    CommandMap m_appCommands;
    std::shared_ptr<ManualClock> m_legendClock;  // the legends' re-creation limit
    std::unique_ptr<CMainFrame> m_frame;
    TestView* m_view = nullptr;  // owned by the frame
    fs::path m_work;
};

}  // namespace

// The file dialog cancelled, the host's scan where the starting camera looks:
// the height label lies at the cube's corner.
TEST_F(OverlayLayoutViewTest, AtTheStartingSizeEveryAidAndLabelIsWhole)
{
    LoadSiteScan();
    ASSERT_EQ(m_view->Settings().background, 0);
    // Without the triad and the cube every label shows whole.
    m_view->Settings().xyzMark = 0;
    m_view->Settings().compassMark = 0;
    Frame();
    const int whole = LabelPixels(OverlayPixels());
    ASSERT_GT(whole, 0);

    m_view->Settings().xyzMark = 1;
    m_view->Settings().compassMark = 1;
    Frame();
    ASSERT_NE(OpenLegend(LegendSlot::Elevation), nullptr);
    EXPECT_EQ(Drawn().legends.size(), 1u);
    EXPECT_TRUE(Drawn().triad.has_value());
    EXPECT_TRUE(Drawn().compass.has_value());
    EXPECT_EQ(Drawn().labels.size(), 3u);
    // Neither aid hides any of the labels' text.
    EXPECT_EQ(LabelPixels(OverlayPixels()), whole);
    ExpectNothingCovered();
}

TEST_F(OverlayLayoutViewTest, InASmallWindowWhatDoesNotFitIsLeftOut)
{
    m_frame->resize(640, 480);
    ASSERT_TRUE(ProcessEventsUntil([&] { return m_view->ClientHeight() < 400; }));
    OpenSiteModel();
    LoadSiteScan();
    Frame();
    ASSERT_NE(OpenLegend(LegendSlot::Elevation), nullptr);
    EXPECT_EQ(Drawn().legends.size(), 1u);
    EXPECT_FALSE(Drawn().labels.empty());
    ExpectNothingCovered();
}

// Coloured by height, the pane floated, dropped on the right edge, floated over
// the view there, pinned away, opened from its tab over the view, docked again by
// its pin and widened: after each, the next frame shows the legend in the view's
// top-right corner, clear of the pane.
TEST_F(OverlayLayoutViewTest, TheLegendKeepsToTheViewsTopRightWhereverThePaneGoes)
{
    LoadSiteScan();
    m_view->Settings().xyzMark = 1;
    CGroupPaneDock& pane = *m_frame->GroupPaneDock();
    ASSERT_EQ(m_frame->dockWidgetArea(&pane), Qt::LeftDockWidgetArea);
    ExpectLegendInTheTopRightCorner("docked on the left");

    Click(pane.FloatButton());
    ASSERT_TRUE(pane.isFloating());
    ExpectLegendInTheTopRightCorner("floating");

    // Dropped on the window's right edge: the drag hands it to the right dock
    // area and docks it there.
    m_frame->addDockWidget(Qt::RightDockWidgetArea, &pane);
    pane.setFloating(false);
    Settle();
    ASSERT_EQ(m_frame->dockWidgetArea(&pane), Qt::RightDockWidgetArea);
    ASSERT_FALSE(pane.isFloating());
    ExpectLegendInTheTopRightCorner("docked on the right");
    EXPECT_FALSE(OnScreen(pane.CloseButton()).intersects(ShownLegends().at(0))) << "the pane's close button shows";

    // Floated, and dragged by its title over the view's right side as a window
    // of its own: the legend keeps left of it; docked again, it goes back.
    Click(pane.FloatButton());
    ASSERT_TRUE(pane.isFloating());
    pane.move(OnScreen(m_view).right() + 1 - pane.width() - 30, OnScreen(m_view).top() + 20);
    Settle();
    const int under = OnScreen(m_view).right() - pane.frameGeometry().left() + 1;
    ASSERT_GT(under, 0);
    ExpectLegendInTheTopRightCorner("floating over the view's right side", under);
    EXPECT_FALSE(pane.frameGeometry().intersects(ShownLegends().at(0)));
    Click(pane.FloatButton());
    ASSERT_FALSE(pane.isFloating());
    ExpectLegendInTheTopRightCorner("docked on the right again");

    Click(pane.PinButton());
    ASSERT_TRUE(pane.Tab()->isVisible());
    ExpectLegendInTheTopRightCorner("pinned away");

    // Opened over the view, the pane keeps its pin and close button: the legend
    // stands left of it.
    Click(pane.Tab());
    ASSERT_TRUE(pane.Overlay()->isVisible());
    ExpectLegendInTheTopRightCorner("opened over the view", pane.Overlay()->width());
    EXPECT_FALSE(OnScreen(pane.Overlay()).intersects(ShownLegends().at(0)));
    Click(pane.Tab());
    ASSERT_FALSE(pane.Overlay()->isVisible());
    ExpectLegendInTheTopRightCorner("closed again");

    Click(pane.Tab());
    Click(pane.OverlayPinButton());
    ASSERT_EQ(m_frame->dockWidgetArea(&pane), Qt::RightDockWidgetArea);
    ExpectLegendInTheTopRightCorner("docked by its pin");

    // The user widens the docked pane.
    m_frame->resizeDocks({&pane}, {pane.width() + 120}, Qt::Horizontal);
    Settle();
    ExpectLegendInTheTopRightCorner("widened");
}

// At 420 x 320 with the slope and the elevation legends open: each legend lies
// inside the view and off the status bar; the elevation scale, taller than the
// view, is shortened to the view's height with its ends labelled, and comes back
// whole when the window grows.
TEST_F(OverlayLayoutViewTest, InA420By320WindowEveryLegendStaysInsideTheView)
{
    // The model colours points by height already: the scan's 高さ turned that
    // off, and the user turns it on again.
    OpenSiteModel();
    LoadSiteScan();
    ASSERT_TRUE(m_frame->RouteCommand(kPointsByHeight));
    ASSERT_EQ(m_view->m_pointColourMode, 1);
    ASSERT_TRUE(m_frame->RouteCommand(kTinBySlope));
    // The legends opened again within their 100 ms come when that time is over.
    m_legendClock->now += 1000;
    ASSERT_TRUE(ProcessEventsUntil([] {
        return OpenLegend(LegendSlot::Slope) != nullptr && OpenLegend(LegendSlot::Elevation) != nullptr;
    }));
    Frame();
    EXPECT_EQ(ShownLegends().size(), 2u);

    // The frame goes no lower than the group pane's least height.
    m_frame->resize(420, 320);
    const QSize asked(420, std::max(320, m_frame->minimumSizeHint().height()));
    ASSERT_TRUE(ProcessEventsUntil([&] { return m_frame->size() == asked; }));
    Settle();
    Frame();
    const QRect view = OnScreen(m_view);
    MessagePaint* elevation = OpenLegend(LegendSlot::Elevation);
    const MessagePaint* slope = OpenLegend(LegendSlot::Slope);
    ASSERT_LT(view.height(), elevation->m_height) << "the whole scale cannot fit";
    ASSERT_EQ(ShownLegends().size(), 2u);
    for (const QRect& legend : ShownLegends()) {
        EXPECT_TRUE(view.contains(legend));
        EXPECT_FALSE(legend.intersects(OnScreen(m_frame->statusBar())));
    }
    ASSERT_EQ(Drawn().legends.size(), 2u);
    for (const QRect& legend : Drawn().legends)
        EXPECT_TRUE(QRect(0, 0, m_view->ClientWidth(), m_view->ClientHeight()).contains(legend));
    EXPECT_EQ(OnScreen(elevation), QRect(view.right() + 1 - elevation->width(), view.top(), elevation->width(), view.height()));
    EXPECT_EQ(OnScreen(slope).topRight(), OnScreen(elevation).topLeft() - QPoint(1, 0));
    ExpectNothingCovered();
    // The shortened scale as drawn: its lowest bar in the lowest colour, inside the window.
    const RampLegendLayout scale = LayOutElevationLegend(QRect(QPoint(0, 0), elevation->size()), elevation->m_top,
                                                         elevation->m_bottom, elevation->m_stops);
    const QImage drawn = elevation->grab().toImage();
    ASSERT_FALSE(scale.bars.empty());
    EXPECT_TRUE(QRect(QPoint(0, 0), elevation->size()).contains(scale.bars.back().rect));
    EXPECT_EQ(drawn.pixelColor(scale.bars.back().rect.center()), scale.bars.back().colour);
    EXPECT_EQ(scale.labels.back().text, ElevationLabelText(elevation->m_bottom));

    m_frame->resize(1280, 800);
    ASSERT_TRUE(ProcessEventsUntil([&] { return m_view->ClientHeight() > 400; }));
    Settle();
    Frame();
    EXPECT_EQ(ShownLegends().size(), 2u);
    EXPECT_EQ(Drawn().legends.size(), 2u);
    EXPECT_EQ(OnScreen(elevation).size(), QSize(elevation->m_width, elevation->m_height));
    EXPECT_EQ(OnScreen(elevation).topRight(), OnScreen(m_view).topRight());
}
