// A viewer's start clears what viewers and writers of the same user left behind when
// they were killed (a save's temporary, an old LAS dump, the scratch and fallback
// temporary folders), and nothing that a running one still uses.
#include "viewer/render/CModelViewerView.h"

#include "platform/AtomicFileWriter.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"

#include "../render/ViewTestApp.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// How the user's usual temporary folder ("tessara-<uid>" in $TMPDIR) stands.
enum class Usual { Usable, OwnedByAnotherUser, OpenToOthers };

struct StartCase {
    const char* name;
    Usual usual;
};

// What a viewer process left in its temporary folder: the folder, its scratch
// folder and the temporary of the save it was in.
struct Left {
    std::string tempFolder;
    std::string scratch;
    std::string temporary;
};

// The pipe a stopped viewer waits on while it writes.
int g_goOn = -1;
void WaitAtTheFirstWrite(tessara::SaveStep step, std::uint64_t)
{
    if (step != tessara::SaveStep::Write || g_goOn < 0) return;
    char go = 0;
    [[maybe_unused]] const ssize_t got = ::read(g_goOn, &go, 1);
    g_goOn = -1;
}
void KillAtTheRename(tessara::SaveStep step, std::uint64_t)
{
    if (step == tessara::SaveStep::Rename) ::raise(SIGKILL);
}

std::vector<std::string> Hidden(const std::string& folder)
{
    std::vector<std::string> hidden;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().front() == '.') hidden.push_back(entry.path().string());
    return hidden;
}

// A viewer of this user in a child process: it makes its scratch folder, starts a
// save of the host's exchange file into its temporary folder and is either killed
// between the sync and the rename or stopped at its first write until goOn is
// written to.
class ViewerProcess {
public:
    explicit ViewerProcess(bool killed)
    {
        int toParent[2];
        int toChild[2];
        if (::pipe(toParent) != 0 || ::pipe(toChild) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(toParent[0]);
            ::close(toChild[1]);
            const std::unique_ptr<tessara::ScratchFolder> scratch = tessara::ScratchFolder::Make();
            const std::string temp = tessara::TempFolder();
            tessara::AtomicFileWriter exchange(temp + "~TIN2CAD.DAT");
            if (!scratch || !exchange.Open()) ::_exit(1);
            const std::string report = temp + "\n" + scratch->Path() + "\n" + exchange.TempPath() + "\n";
            [[maybe_unused]] const ssize_t sent = ::write(toParent[1], report.data(), report.size());
            ::close(toParent[1]);
            g_goOn = toChild[0];
            tessara::SetSaveStepHook(killed ? KillAtTheRename : WaitAtTheFirstWrite);
            const bool saved = exchange.Write(std::string(4096, 'x')) && exchange.Commit();
            ::_exit(saved ? 0 : 1);   // no destructors: a running viewer's folders stay in use until here
        }
        ::close(toParent[1]);
        ::close(toChild[0]);
        m_goOn = toChild[1];
        std::string report;
        char buffer[4096];
        for (ssize_t got; (got = ::read(toParent[0], buffer, sizeof buffer)) > 0;) report.append(buffer, std::size_t(got));
        ::close(toParent[0]);
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; (end = report.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(report.substr(at, end - at));
        if (lines.size() == 3) m_left = Left{lines[0], lines[1], lines[2]};
        if (killed) m_status = Reap();
    }
    ~ViewerProcess()
    {
        GoOn();
        Reap();
    }
    ViewerProcess(const ViewerProcess&) = delete;
    ViewerProcess& operator=(const ViewerProcess&) = delete;

    const Left& What() const { return m_left; }
    int Pid() const { return m_pidSeen; }
    int Status() const { return m_status; }
    // Lets a stopped viewer go on (a viewer that has ended reads nothing more).
    void GoOn()
    {
        if (m_goOn < 0) return;
        if (m_pid > 0) [[maybe_unused]] const ssize_t sent = ::write(m_goOn, "g", 1);
        ::close(m_goOn);
        m_goOn = -1;
    }
    int Reap()
    {
        int status = -1;
        if (m_pid > 0) ::waitpid(m_pid, &status, 0);
        m_pidSeen = m_pid > 0 ? m_pid : m_pidSeen;
        m_pid = -1;
        return status;
    }

private:
    pid_t m_pid = -1;
    int m_pidSeen = 0;
    int m_goOn = -1;
    int m_status = -1;
    Left m_left;
};

class StartLeftoversTest : public ::testing::TestWithParam<StartCase> {
protected:
    void SetUp() override
    {
        EnsureViewTestApp();
        if (GetParam().usual == Usual::OwnedByAnotherUser && ::geteuid() != 0)
            GTEST_SKIP() << "only root can give a folder to another user";
        std::string pattern = "/tmp/tessara-start-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_base = pattern;
        const std::string usual = m_base + "/tessara-" + std::to_string(::getuid());
        ASSERT_EQ(::mkdir(usual.c_str(), 0700), 0);
        if (GetParam().usual == Usual::OwnedByAnotherUser) {
            ASSERT_EQ(::chown(usual.c_str(), 4242, 4242), 0);
        }
        if (GetParam().usual == Usual::OpenToOthers) {
            ASSERT_EQ(::chmod(usual.c_str(), 0777), 0);
        }
        m_savedTmpdir = std::getenv("TMPDIR");
        ::setenv("TMPDIR", m_base.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_base.empty()) return;
        ::setenv("TMPDIR", m_savedTmpdir.c_str(), 1);
        std::error_code ignored;
        fs::remove_all(m_base, ignored);
    }

    std::string m_base;
    std::string m_savedTmpdir;
};

TEST_P(StartLeftoversTest, WhatEndedViewersLeftGoesAndWhatRunningOnesUseStays)
{
    const bool fallback = GetParam().usual != Usual::Usable;
    // The running viewer first: a viewer that starts saving clears what ended ones left.
    ViewerProcess running(false);
    ViewerProcess ended(true);
    ASSERT_TRUE(WIFSIGNALED(ended.Status())) << "the first viewer was not killed in its save";
    const Left left = ended.What();
    const Left used = running.What();
    ASSERT_FALSE(left.temporary.empty());
    ASSERT_FALSE(used.temporary.empty());
    ASSERT_TRUE(tessara::FileExists(left.temporary)) << "the killed save left its temporary";
    EXPECT_EQ(left.tempFolder != used.tempFolder, fallback) << "each fallback folder is its viewer's own";
    // What a LAS export of an older version left, named after its ended process.
    const std::string oldDump = left.tempFolder + "~QUONVEIWLASTEMP." + std::to_string(ended.Pid()) + ".1.DAT";
    std::ofstream(oldDump) << "points";

    {
        auto view = std::make_unique<CModelViewerView>();
        view->Create();   // the viewer starts

        if (fallback) {
            EXPECT_FALSE(tessara::FolderExists(left.tempFolder)) << "the ended viewer's fallback folder";
        } else {
            EXPECT_FALSE(tessara::FileExists(left.temporary)) << "the killed save's temporary";
            EXPECT_FALSE(tessara::FolderExists(left.scratch)) << "the ended viewer's scratch folder";
            EXPECT_FALSE(tessara::FileExists(oldDump)) << "the old export's dump";
            EXPECT_EQ(Hidden(left.tempFolder), std::vector<std::string>{used.temporary})
                << "nothing of the killed save, the running one's only";
        }
        EXPECT_TRUE(tessara::FileExists(used.temporary)) << "the running viewer's save";
        EXPECT_TRUE(tessara::FolderExists(used.scratch)) << "the running viewer's scratch folder";

        running.GoOn();
        EXPECT_EQ(running.Reap(), 0) << "the running viewer's save completes";
        EXPECT_TRUE(tessara::FileExists(used.tempFolder + "~TIN2CAD.DAT"));
        view.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(UsualTemporaryFolder, StartLeftoversTest,
                         ::testing::Values(StartCase{"usable", Usual::Usable},
                                           StartCase{"owned_by_another_user", Usual::OwnedByAnotherUser},
                                           StartCase{"open_to_others", Usual::OpenToOthers}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
