// Two viewers of one user side by side: each keeps its undo snapshots in a folder of
// its own under the shared temporary folder, so the second one's start, loads and end
// leave the first one's undo whole.
#include "viewer/render/CModelViewerView.h"

#include "outside/CModelDataMng.h"
#include "platform/Files.h"
#include "viewer/files/ViewFilesState.h"

#include "../render/ViewTestApp.h"
#include "HostFileFixture.h"
#include "HostFileWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* kChildMode = "TESSARA_TEST_SECOND_VIEWER";
constexpr const char* kSharedTemp = "TESSARA_TEST_SHARED_TMPDIR";

// Runs this test program again as the second viewer: same TMPDIR, its own runtime and
// config folders (the test app makes them). mode "ends" closes the view normally,
// "dies" ends the process with the view still open. Returns the exit status.
int RunSecondViewer(const std::string& mode)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    env.push_back(std::string(kChildMode) + "=" + mode);
    env.push_back(std::string(kSharedTemp) + "=" + std::getenv("TMPDIR"));
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=SecondViewer.LoadsTwiceAndEnds";
    char* argv[] = {exe.data(), filter.data(), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::set<std::string> ScratchFolders()
{
    std::set<std::string> folders;
    for (const auto& entry : std::filesystem::directory_iterator(tessara::TempFolder()))
        if (entry.path().filename().string().rfind("scratch-", 0) == 0) folders.insert(entry.path().string() + "/");
    return folders;
}

int PointsOf(const CModelDataMng& store)
{
    int total = 0;
    for (int i = 0; i < store.GetGroupCount(); ++i) total += store.GetGroup(i)->GetCloudPointSize();
    return total;
}

}  // namespace

// The second viewer: only when the first one starts it.
TEST(SecondViewer, LoadsTwiceAndEnds)
{
    const char* mode = std::getenv(kChildMode);
    if (mode == nullptr) GTEST_SKIP() << "run by the first viewer's tests";
    EnsureViewTestApp();
    const std::vector<std::string> ownFolders = {std::getenv("TMPDIR"), std::getenv("TESSARA_PIPE_DIR"),
                                                 std::getenv("XDG_CONFIG_HOME")};
    ::setenv("TMPDIR", std::getenv(kSharedTemp), 1);
    HostFileFolder dir;
    auto view = std::make_unique<CModelViewerView>();
    view->Create();
    ASSERT_EQ(view->LoadHostDataFile(dir.WriteLayout("c.dat", hostfile::MakeExample({50, 0, 0, 0})), 0, 0), 1);
    ASSERT_EQ(view->LoadHostDataFile(dir.WriteLayout("d.dat", hostfile::MakeExample({30, 0, 0, 0})), 0, 0), 1);
    ASSERT_TRUE(view->CanUndo()) << "its own first snapshot is written";
    if (std::string(mode) == "dies") {
        // Ends with the view open, as a killed viewer does; only the test app's
        // folders are tidied.
        std::error_code ignored;
        for (const std::string& folder : ownFolders) std::filesystem::remove_all(folder, ignored);
        ::_exit(0);
    }
    view.reset();
}

class UndoScratchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureViewTestApp();
        m_view = std::make_unique<CModelViewerView>();
        m_view->Create();
    }
    void TearDown() override { m_view.reset(); }

    HostFileFolder m_dir;
    std::unique_ptr<CModelViewerView> m_view;
};

TEST_F(UndoScratchTest, TheFirstViewersUndoRestoresEveryPointAfterASecondViewerStartsLoadsAndEnds)
{
    ASSERT_EQ(m_view->LoadHostDataFile(m_dir.WriteLayout("a.dat", hostfile::MakeExample({10, 0, 0, 0})), 0, 0), 1);
    ASSERT_EQ(m_view->LoadHostDataFile(m_dir.WriteLayout("b.dat", hostfile::MakeExample({7, 0, 0, 0})), 0, 0), 1);
    ASSERT_EQ(m_view->ModelStore().GetGroupCount(), 2);
    const std::string mine = m_view->FilesState().undo0.SlotName(0);

    ASSERT_EQ(RunSecondViewer("ends"), 0);

    ASSERT_TRUE(m_view->CanUndo());
    m_view->Undo();
    EXPECT_EQ(m_view->LastStatusText(), "処理完了（元に戻す）");
    ASSERT_GE(m_view->ModelStore().GetGroupCount(), 1);
    EXPECT_EQ(m_view->ModelStore().GetGroup(0)->GetCloudPointSize(), 10);
    EXPECT_EQ(PointsOf(m_view->ModelStore()), 10) << "the first viewer's own points, every one";

    // The view's folder goes with it; nothing of it stays in the temporary folder.
    const std::string folder = mine.substr(0, mine.find_last_of('/') + 1);
    ASSERT_TRUE(tessara::FolderExists(folder));
    m_view.reset();
    EXPECT_FALSE(tessara::FolderExists(folder));
}

// A viewer that ended without closing leaves its folder; the next viewer's start
// clears it, and only it.
TEST_F(UndoScratchTest, TheSnapshotsOfAViewerNoLongerRunningAreClearedAtTheNextStart)
{
    ASSERT_EQ(m_view->LoadHostDataFile(m_dir.WriteLayout("a.dat", hostfile::MakeExample({10, 0, 0, 0})), 0, 0), 1);
    ASSERT_EQ(m_view->LoadHostDataFile(m_dir.WriteLayout("b.dat", hostfile::MakeExample({7, 0, 0, 0})), 0, 0), 1);
    const std::set<std::string> before = ScratchFolders();
    ASSERT_EQ(RunSecondViewer("dies"), 0);
    std::set<std::string> left = ScratchFolders();
    for (const std::string& f : before) left.erase(f);
    ASSERT_EQ(left.size(), 1u) << "the ended viewer's folder stays until a start clears it";
    const std::string stale = *left.begin();
    EXPECT_TRUE(tessara::FileExists(stale + "~DAveru_undo_0_000.tmp"));

    CModelViewerView next;
    next.Create();
    EXPECT_FALSE(tessara::FolderExists(stale));
    for (const std::string& f : before) EXPECT_TRUE(tessara::FolderExists(f)) << f;
    ASSERT_TRUE(m_view->CanUndo());
    m_view->Undo();
    EXPECT_EQ(PointsOf(m_view->ModelStore()), 10);
}
