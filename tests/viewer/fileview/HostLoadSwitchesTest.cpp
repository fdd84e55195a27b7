// A host load through the real pipe worker and fake-host while the frame brings its
// buttons up to date on the UI thread: the display switches the load turns on
// (CAD drawing, TIN picture, point colours) reach the buttons through the UI
// thread. The load is stopped under the view lock, writing its undo step, until
// the buttons have been brought up to date once; then it installs its data. Run
// under ThreadSanitizer, this shows that the worker and the update-UI handlers
// meet only through the lock and the load-finished message.
#include "outside/CModelDataMng.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Process.h"
#include "tests/support/BuildProgram.h"
#include "tests/viewer/render/ViewTestApp.h"
#include "viewer/app/CMainFrame.h"
#include "viewer/commands/DisplayCommandIds.h"
#include "viewer/render/CModelViewerView.h"
#include "viewer/render/ShellHooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The test's own hand-over between the threads uses relaxed atomics only, so that
// it orders none of the viewer's accesses for the sanitizer.
std::atomic<bool> g_loadHeld{false};
std::atomic<bool> g_buttonsUpdated{false};
std::thread::id g_uiThread;

void HoldTheLoadUntilTheButtonsAreUpdated(tessara::SaveStep, std::uint64_t)
{
    if (std::this_thread::get_id() == g_uiThread || g_loadHeld.exchange(true, std::memory_order_relaxed)) return;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!g_buttonsUpdated.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class HostLoadSwitchesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No window is shown: the platform without a display keeps Qt's own
        // threads out of the picture.
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        EnsureViewTestApp();
        ShellHooks::Instance().showAboutDialog = [] {};
        m_work = fs::temp_directory_path() / ("tessara-switches-" + std::to_string(::getpid()));
        fs::create_directories(m_work);
        m_frame = std::make_unique<CMainFrame>(&m_appCommands);
        ASSERT_TRUE(m_frame->OnCreate());
        CMainFrame::SetMainWindow(m_frame.get());
        m_view = new CModelViewerView;
        m_view->Create();
        m_frame->SetView(m_view);
        g_uiThread = std::this_thread::get_id();
    }
    void TearDown() override
    {
        tessara::SetSaveStepHook(nullptr);
        CMainFrame::SetMainWindow(nullptr);
        m_frame.reset();
        ShellHooks::Instance().showAboutDialog = nullptr;
        std::error_code ignored;
        fs::remove_all(m_work, ignored);
    }

    fs::path MakeHostFile(const std::string& options)
    {
        const fs::path file = m_work / ("host-" + std::to_string(m_files++) + ".dat");
        EXPECT_EQ(RunBuildProgram("make-hostfile " + options + " " + file.string()), 0);
        return file;
    }
    bool Checked(unsigned id)
    {
        m_frame->UpdateCommandUi();
        return m_frame->Router().QueryUi(id).checked;
    }

    CommandMap m_appCommands;
    std::unique_ptr<CMainFrame> m_frame;
    CModelViewerView* m_view = nullptr;  // the frame's
    fs::path m_work;
    int m_files = 0;
};

}  // namespace

TEST_F(HostLoadSwitchesTest, ALoadTurnsTheDisplaySwitchesOnThroughTheUiThread)
{
    // The site first: its survey frame makes the next load write an undo step.
    ASSERT_EQ(RunBuildProgram("fake-host send 1 " + MakeHostFile("--site --spacing 1").string()), 0);
    ASSERT_TRUE(Checked(cmd::kSwitchCad)) << "the site's figures are drawn";
    ASSERT_TRUE(m_frame->RouteCommand(cmd::kSwitchCad));
    ASSERT_FALSE(Checked(cmd::kSwitchCad)) << "the user hid the CAD drawing";
    ASSERT_FALSE(Checked(cmd::kPictureColor));

    // Figures and a TIN from the host while the buttons are brought up to date.
    const fs::path next = MakeHostFile("--cad 20 --tin 400");
    tessara::SetSaveStepHook(HoldTheLoadUntilTheButtonsAreUpdated);
    std::atomic<int> status{-1};
    const std::string host =
        (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "fake-host").string();
    std::thread sender([&] { status.store(tessara::RunProcess({host, "send", "1", next.string()})); });
    const bool answered = ProcessEventsUntil([&] {
        if (g_loadHeld.load(std::memory_order_relaxed) && !g_buttonsUpdated.load(std::memory_order_relaxed)) {
            m_frame->UpdateCommandUi();
            g_buttonsUpdated.store(true, std::memory_order_relaxed);
        }
        return status.load() != -1;
    });
    sender.join();
    ASSERT_TRUE(answered);
    EXPECT_EQ(status.load(), 0) << "the host got no reply, or a refusal";
    EXPECT_TRUE(g_loadHeld.load()) << "the load wrote no undo step";
    EXPECT_TRUE(Checked(cmd::kSwitchCad)) << "the load draws its figures";
    EXPECT_TRUE(Checked(cmd::kPictureColor)) << "and its TIN in one colour";
    EXPECT_FALSE(fs::exists(next)) << "the host's file was consumed";
}
