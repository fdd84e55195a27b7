// The legends, the triad, the cube and the size labels over the example site in
// the main frame, as a user opens it (the model file, then the host's scan): at
// the window's starting size and in a small window, nothing covers anything else.
#include "viewer/app/CMainFrame.h"
#include "viewer/buffers/ViewBuffersState.h"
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

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr unsigned kWholeFromAbove = 32776;
constexpr unsigned kPointsByHeight = 32804;

class OverlayLayoutViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureViewTestApp();
        tessara::SetAppProfile(std::make_shared<tessara::MemoryProfile>());
        static std::int64_t start = 700'000'000;
        start += 1'000'000;
        SetLegendClock(std::make_shared<ManualClock>(start));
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
