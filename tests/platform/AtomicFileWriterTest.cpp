// The temporaries of atomic saves: a save cut short by a kill leaves one that the next
// save into the folder removes, and a writer that still runs keeps its own.
#include "platform/AtomicFileWriter.h"

#include "platform/Files.h"
#include "platform/ProcessIdentity.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tessara {
namespace {

namespace fs = std::filesystem;

// A child process that sends its identity and then waits until it is told to end
// (or, with endAtOnce, ends at once: an identity nobody runs under any more).
class ChildProcess {
public:
    explicit ChildProcess(bool endAtOnce, const std::function<void()>& work = {})
    {
        int toParent[2];
        int toChild[2];
        if (::pipe(toParent) != 0 || ::pipe(toChild) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(toParent[0]);
            ::close(toChild[1]);
            const ProcessIdentity self = CurrentProcess();
            [[maybe_unused]] const ssize_t sent = ::write(toParent[1], &self, sizeof self);
            if (work) work();
            char go = 0;
            if (!endAtOnce) [[maybe_unused]] const ssize_t got = ::read(toChild[0], &go, 1);
            ::_exit(0);
        }
        ::close(toParent[1]);
        ::close(toChild[0]);
        m_release = toChild[1];
        [[maybe_unused]] const ssize_t got = ::read(toParent[0], &m_identity, sizeof m_identity);
        ::close(toParent[0]);
        if (endAtOnce) Reap();
    }
    ~ChildProcess()
    {
        if (m_release >= 0) ::close(m_release);   // the child reads the end and goes
        Reap();
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    const ProcessIdentity& Identity() const { return m_identity; }

private:
    void Reap()
    {
        if (m_pid > 0) ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    pid_t m_pid = -1;
    int m_release = -1;
    ProcessIdentity m_identity;
};

class AtomicFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tessara-temporaries-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern + "/";
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    std::vector<std::string> Hidden() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            if (entry.path().filename().string().front() == '.') names.push_back(entry.path().filename().string());
        return names;
    }
    // The name a writer of that identity gives a temporary of target.
    static std::string TemporaryOf(const std::string& target, const ProcessIdentity& writer)
    {
        return "." + target + ".~tmp" + IdentityText(writer) + "-Ab12Cd";
    }
    void Make(const std::string& name, const std::string& bytes = "partial")
    {
        std::ofstream(m_folder + name, std::ios::binary) << bytes;
    }

    std::string m_folder;
};

// Which temporaries a save's sweep removes: only those of writers that certainly
// ended, and only regular files of this user.
TEST_F(AtomicFileWriterTest, TemporariesOfEndedWritersGoAndOnesOfRunningWritersStay)
{
    const ChildProcess ended(true);
    const ChildProcess running(false);
    ASSERT_GT(ended.Identity().pid, 0);
    ASSERT_GT(running.Identity().pid, 0);
    ProcessIdentity reused = running.Identity();   // its id, another start: a reused id
    reused.startTicks += 1;

    enum class Made { File, LockedElsewhere, Link, Folder, OtherUsers };
    struct Case {
        std::string name;
        bool removed;
        Made made = Made::File;
    };
    std::vector<Case> cases = {
        {TemporaryOf("ended.dat", ended.Identity()), true},
        {TemporaryOf("running.dat", running.Identity()), false},
        {TemporaryOf("reused.dat", reused), true},
        {TemporaryOf("mine.dat", CurrentProcess()), false},
        {TemporaryOf("settings.ini", ended.Identity()) + ".lock", true},     // a library's file beside it
        {TemporaryOf("settings.ini", running.Identity()) + ".lock", false},
        {TemporaryOf("locked.dat", ended.Identity()), false, Made::LockedElsewhere},   // a writer elsewhere
        {".old.dat.~tmpAb12Cd", false},                                       // no writer named: never guessed at
        {"ended.dat.~tmp" + IdentityText(ended.Identity()) + "-Ab12Cd", false},   // not hidden
        {TemporaryOf("link.dat", ended.Identity()), false, Made::Link},      // a link is never a temporary
        {TemporaryOf("folder.dat", ended.Identity()), false, Made::Folder},
    };
    // Another user's file is theirs to clear.
    if (::geteuid() == 0) cases.push_back({TemporaryOf("theirs.dat", ended.Identity()), false, Made::OtherUsers});
    Make("precious", "kept");
    int lockedFd = -1;
    std::string locked;
    for (const Case& c : cases) {
        const std::string path = m_folder + c.name;
        switch (c.made) {
        case Made::File: Make(c.name); break;
        case Made::LockedElsewhere:
            Make(c.name);
            lockedFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(lockedFd, 0);
            ASSERT_EQ(::flock(lockedFd, LOCK_EX), 0);
            locked = path;
            break;
        case Made::Link: ASSERT_EQ(::symlink((m_folder + "precious").c_str(), path.c_str()), 0); break;
        case Made::Folder: ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); break;
        case Made::OtherUsers:
            Make(c.name);
            ASSERT_EQ(::chown(path.c_str(), 4242, 4242), 0);
            break;
        }
    }

    // A save into the folder clears it first.
    ASSERT_TRUE(AtomicWriteFile(m_folder + "saved.dat", "new"));
    for (const Case& c : cases) {
        EXPECT_EQ(!fs::exists(fs::symlink_status(m_folder + c.name)), c.removed) << c.name;
    }
    EXPECT_EQ(ReadWholeFile(m_folder + "precious"), "kept");
    ::close(lockedFd);
    // Its lock released, the killed writer's temporary goes with the next save.
    ASSERT_TRUE(AtomicWriteFile(m_folder + "saved.dat", "newer"));
    EXPECT_FALSE(fs::exists(locked));
}

// The pipe a stopped writer waits on, and the step it stops at.
int g_stoppedSignal = -1;
int g_goOn = -1;
void StopAtTheFirstWrite(SaveStep step, std::uint64_t)
{
    if (step != SaveStep::Write || g_goOn < 0) return;
    const char stopped = 's';
    [[maybe_unused]] const ssize_t sent = ::write(g_stoppedSignal, &stopped, 1);
    char go = 0;
    [[maybe_unused]] const ssize_t got = ::read(g_goOn, &go, 1);
    g_goOn = -1;
}
void KillAtTheRename(SaveStep step, std::uint64_t)
{
    if (step == SaveStep::Rename) ::raise(SIGKILL);
}

// A save into a folder where one writer was killed and another is stopped half-way
// removes the killed one's temporary and leaves the running one's, whose save then
// completes.
TEST_F(AtomicFileWriterTest, ASaveRemovesAKilledWritersTemporaryAndLeavesARunningOnesAlone)
{
    ASSERT_TRUE(AtomicWriteFile(m_folder + "points.dat", "previous"));
    ASSERT_TRUE(AtomicWriteFile(m_folder + "killed.dat", "previous"));
    int stopped[2];
    int goOn[2];
    ASSERT_EQ(::pipe(stopped), 0);
    ASSERT_EQ(::pipe(goOn), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        g_stoppedSignal = stopped[1];
        g_goOn = goOn[0];
        SetSaveStepHook(StopAtTheFirstWrite);
        ::_exit(AtomicWriteFile(m_folder + "points.dat", "the running writer's") ? 0 : 1);
    }
    char signal = 0;
    ASSERT_EQ(::read(stopped[0], &signal, 1), 1);
    const std::vector<std::string> temporary = Hidden();
    ASSERT_EQ(temporary.size(), 1u);
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        SetSaveStepHook(KillAtTheRename);
        // Killed between its sync and its rename: the whole new file stays behind.
        AtomicWriteFile(m_folder + "killed.dat", std::string(1 << 20, 'n'));
        ::_exit(0);
    }
    int killedStatus = 0;
    ASSERT_EQ(::waitpid(killed, &killedStatus, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(killedStatus) && WTERMSIG(killedStatus) == SIGKILL);
    ASSERT_EQ(Hidden().size(), 2u) << "the killed writer's temporary beside the running one's";

    ASSERT_TRUE(AtomicWriteFile(m_folder + "other.dat", "other"));
    EXPECT_EQ(Hidden(), temporary) << "the killed writer's temporary goes, a running writer's stays";
    EXPECT_EQ(ReadWholeFile(m_folder + "killed.dat"), "previous");

    ASSERT_EQ(::write(goOn[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    for (const int fd : {stopped[0], stopped[1], goOn[0], goOn[1]}) ::close(fd);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadWholeFile(m_folder + "points.dat"), "the running writer's");
    EXPECT_EQ(Hidden(), std::vector<std::string>{});
}

// True when text is UTF-8 with no character cut short.
bool WholeCharacters(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// A name as long as a folder entry allows still saves: the temporary's copy of it is
// cut short, never in the middle of a character.
TEST_F(AtomicFileWriterTest, ANameAsLongAsAFolderEntryAllowsStillSaves)
{
    std::string name;
    while (name.size() + 3 <= 243) name += "測";   // 243 bytes of three-byte characters
    name += ".dat";                               // 247 bytes in all
    const std::string target = m_folder + name;
    ASSERT_TRUE(AtomicWriteFile(target, "first"));
    ASSERT_TRUE(AtomicWriteFile(target, "second"));
    EXPECT_EQ(ReadWholeFile(target), "second");
    const std::string temporary = HiddenTemporaryPath(target);
    const std::string temporaryName = temporary.substr(temporary.find_last_of('/') + 1);
    EXPECT_LE(temporaryName.size(), 255u);
    EXPECT_TRUE(WholeCharacters(temporaryName)) << temporaryName;
    EXPECT_EQ(Hidden(), std::vector<std::string>{});
}

// The hook that fails the second rename of a set.
int g_renames = 0;
void FailTheSecondRename(SaveStep step, std::uint64_t)
{
    if (step == SaveStep::Rename && ++g_renames == 2) FailThisSaveStep(EIO);
}

// A set of files saved as one: a target that cannot be replaced when the set is
// committed (a folder or a protected file took its place meanwhile, or its rename is
// refused after the first file's) leaves every target as it was, the very file it
// was, and no temporary; a committed set replaces them all, and of the files it was
// told to remove only those that are none of its new files go, however their names
// are written: a link among them goes, never the file it names.
TEST_F(AtomicFileWriterTest, ASetOfFilesIsReplacedWholeOrNotAtAll)
{
    const auto writer = [&](const std::string& name, const std::string& bytes) {
        auto file = std::make_unique<AtomicFileWriter>(m_folder + name);
        EXPECT_TRUE(file->Open() && file->Write(bytes) && file->Complete()) << name;
        return file;
    };
    const auto inode = [&](const std::string& name) {
        struct stat info {};
        return ::lstat((m_folder + name).c_str(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    enum class Meanwhile { Folder, Protected, RenameFails, Nothing };
    for (const Meanwhile meanwhile :
         {Meanwhile::Folder, Meanwhile::Protected, Meanwhile::RenameFails, Meanwhile::Nothing}) {
        for (const char* name : {"a(1).txt", "a(2).txt", "a(3).txt", "keep.txt"}) Make(name, "old");
        ASSERT_EQ(::symlink("keep.txt", (m_folder + "a(4).txt").c_str()), 0);
        const ino_t first = inode("a(1).txt");
        const ProtectedFilesKept keep;
        AtomicFileSet set;
        set.Add(writer("a(1).txt", "new 1"));
        set.Add(writer("a(2).txt", "new 2"));
        set.RemoveAfter({m_folder + "./a(1).txt", m_folder + "a(3).txt", m_folder + "a(4).txt"});
        if (meanwhile == Meanwhile::Folder) {
            fs::remove(m_folder + "a(2).txt");
            fs::create_directory(m_folder + "a(2).txt");
        } else if (meanwhile == Meanwhile::Protected) {
            ::chmod((m_folder + "a(2).txt").c_str(), 0444);
        } else if (meanwhile == Meanwhile::RenameFails) {
            g_renames = 0;
            SetSaveStepHook(FailTheSecondRename);
        }
        const bool committed = set.Commit();
        SetSaveStepHook(nullptr);
        EXPECT_EQ(committed, meanwhile == Meanwhile::Nothing);
        EXPECT_EQ(ReadWholeFile(m_folder + "a(1).txt"), committed ? "new 1" : "old");
        EXPECT_EQ(fs::exists(m_folder + "a(3).txt"), !committed);
        EXPECT_EQ(fs::is_symlink(m_folder + "a(4).txt"), !committed);
        if (committed) {
            EXPECT_EQ(ReadWholeFile(m_folder + "a(2).txt"), "new 2");
        } else {
            EXPECT_EQ(inode("a(1).txt"), first) << "the very file it was";
            EXPECT_EQ(LastSaveFailure().kind, meanwhile == Meanwhile::Folder      ? SaveFailure::Kind::NotRegularFile
                                              : meanwhile == Meanwhile::Protected ? SaveFailure::Kind::WriteProtected
                                                                                  : SaveFailure::Kind::System);
        }
        if (meanwhile == Meanwhile::Protected || meanwhile == Meanwhile::RenameFails) {
            EXPECT_EQ(ReadWholeFile(m_folder + "a(2).txt"), "old");
        }
        EXPECT_EQ(ReadWholeFile(m_folder + "keep.txt"), "old");
        EXPECT_EQ(Hidden(), std::vector<std::string>{});
        fs::remove_all(m_folder + "a(2).txt");
        fs::remove(m_folder + "a(4).txt");
    }
}

} // namespace
} // namespace tessara
