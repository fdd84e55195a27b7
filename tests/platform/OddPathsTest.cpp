// Saves and reads of names that are not regular files: FIFOs, sockets, folders, links.
#include "platform/Files.h"
#include "platform/UniqueFd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <grp.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tessara {
namespace {

// A scratch folder of this test, removed with whatever was made in it.
class OddPathsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = TempFolder() + "odd-paths-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern + '/';
    }
    void TearDown() override
    {
        for (const int fd : m_sockets) ::close(fd);
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    std::string Fifo(const std::string& name)
    {
        const std::string path = m_dir + name;
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return path;
    }
    std::string Socket(const std::string& name)
    {
        const std::string path = m_dir + name;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        m_sockets.push_back(fd);
        return path;
    }
    std::string Link(const std::string& name, const std::string& to)
    {
        const std::string path = m_dir + name;
        EXPECT_EQ(::symlink(to.c_str(), path.c_str()), 0);
        return path;
    }
    static mode_t TypeOf(const std::string& path)
    {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
    }
    static mode_t ModeOf(const std::string& path)
    {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
    }
    static std::pair<uid_t, gid_t> OwnerOf(const std::string& path)
    {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? std::pair{info.st_uid, info.st_gid} : std::pair{~uid_t{}, ~gid_t{}};
    }
    // A file of the given bytes, mode and owner (the owner changed only when given).
    std::string File(const std::string& name, const std::string& bytes, mode_t mode,
                     std::optional<std::pair<uid_t, gid_t>> owner = std::nullopt)
    {
        const std::string path = m_dir + name;
        EXPECT_TRUE(AtomicWriteFile(path, bytes));
        if (owner) {
            EXPECT_EQ(::chown(path.c_str(), owner->first, owner->second), 0);
        }
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
        return path;
    }

    std::string m_dir;
    std::vector<int> m_sockets;
};

// Reads path on another thread; a read that waits (a FIFO nobody writes) is released
// by opening the FIFO's other end, so the test ends either way.
std::optional<std::optional<std::string>> ReadWithoutWaiting(const std::string& path)
{
    auto reading = std::async(std::launch::async, [path] { return ReadWholeFile(path); });
    if (reading.wait_for(std::chrono::seconds(60)) == std::future_status::ready) return reading.get();
    const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    reading.wait();
    return std::nullopt;
}

// Nothing but a regular file is ever replaced: every other kind of entry under the
// target's name is refused, stays what it was, and the reason is kept.
TEST_F(OddPathsTest, ASaveOverAnythingButARegularFileIsRefusedAndLeavesItAsItWas)
{
    struct Case {
        const char* name;
        std::string path;
        mode_t type;
        SaveFailure::Kind kind;
    };
    ASSERT_EQ(::mkdir((m_dir + "folder").c_str(), 0700), 0);
    const std::string fifo = Fifo("fifo");
    const Case cases[] = {
        {"fifo", fifo, S_IFIFO, SaveFailure::Kind::NotRegularFile},
        {"socket", Socket("socket"), S_IFSOCK, SaveFailure::Kind::NotRegularFile},
        {"folder", m_dir + "folder", S_IFDIR, SaveFailure::Kind::NotRegularFile},
        {"link to a fifo", Link("fifo-link", fifo), S_IFLNK, SaveFailure::Kind::BadLink},
        {"link to nothing", Link("dangling", m_dir + "missing"), S_IFLNK, SaveFailure::Kind::BadLink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetLastSaveFailure();
        EXPECT_FALSE(AtomicWriteFile(c.path, "new"));
        EXPECT_EQ(TypeOf(c.path), c.type);
        EXPECT_EQ(LastSaveFailure().kind, c.kind);
        EXPECT_EQ(LastSaveFailure().path, c.path);

        const std::string from = m_dir + "from";
        ASSERT_TRUE(AtomicWriteFile(from, "moved"));
        EXPECT_FALSE(RenameOver(from, c.path));
        EXPECT_EQ(TypeOf(c.path), c.type);
        EXPECT_EQ(ReadWholeFile(from), "moved");
        ::unlink(from.c_str());
    }
    EXPECT_FALSE(FileExists(m_dir + "missing"));
    // Nothing of the refused saves is left beside them.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_dir)) ++entries;
    EXPECT_EQ(entries, 5u);
}

// A link to a regular file: the file it names is replaced, keeping its mode, and the
// link stays a link.
TEST_F(OddPathsTest, ASaveThroughALinkReplacesTheFileItNames)
{
    const std::string file = m_dir + "data.tpf";
    ASSERT_TRUE(AtomicWriteFile(file, "old"));
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    const std::string link = Link("link.tpf", "data.tpf");
    EXPECT_TRUE(AtomicWriteFile(link, "new"));
    EXPECT_EQ(TypeOf(link), S_IFLNK);
    EXPECT_EQ(ReadWholeFile(file), "new");
    EXPECT_EQ(ModeOf(file), 0640u);

    const std::string from = m_dir + "from";
    ASSERT_TRUE(AtomicWriteFile(from, "moved"));
    EXPECT_TRUE(RenameOver(from, link));
    EXPECT_EQ(TypeOf(link), S_IFLNK);
    EXPECT_EQ(ReadWholeFile(file), "moved");
}

// New files take the user's umask; a replaced file keeps the mode it had.
TEST_F(OddPathsTest, NewFilesFollowTheUmaskAndReplacedOnesKeepTheirMode)
{
    struct Case {
        mode_t umask;
        mode_t made;
    };
    const mode_t previous = ::umask(022);
    for (const Case c : {Case{077, 0600}, Case{022, 0644}, Case{002, 0664}, Case{027, 0640}}) {
        ::umask(c.umask);
        const std::string path = m_dir + "new-" + std::to_string(c.umask);
        EXPECT_TRUE(AtomicWriteFile(path, "x"));
        EXPECT_EQ(ModeOf(path), c.made) << std::oct << c.umask;
    }
    ::umask(077);
    const std::string kept = m_dir + "kept";
    ASSERT_TRUE(AtomicWriteFile(kept, "old"));
    ASSERT_EQ(::chmod(kept.c_str(), 0644), 0);
    EXPECT_TRUE(AtomicWriteFile(kept, "new"));
    EXPECT_EQ(ModeOf(kept), 0644u);
    ::umask(previous);
}

// The ways a save replaces a file: written whole, copied from another file, and a
// finished file moved into its place.
struct Replacement {
    const char* name;
    bool (*replace)(const std::string& folder, const std::string& target);
};
bool WriteOver(const std::string&, const std::string& target) { return AtomicWriteFile(target, "new"); }
bool CopyOver(const std::string& folder, const std::string& target)
{
    return AtomicWriteFile(folder + "source", "new") && CopyFileOver(folder + "source", target);
}
bool MoveOver(const std::string& folder, const std::string& target)
{
    return AtomicWriteFile(folder + "source", "new") && RenameOver(folder + "source", target);
}
constexpr Replacement kReplacements[] = {{"write", &WriteOver}, {"copy", &CopyOver}, {"move", &MoveOver}};

// Root replacing another user's file gives the new file that user and group, and the
// mode with its set-group-id bit; so through a link.
TEST_F(OddPathsTest, AReplacedFileKeepsItsOwnerAndGroup)
{
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    for (const Replacement& r : kReplacements) {
        for (const bool throughLink : {false, true}) {
            SCOPED_TRACE(std::string(r.name) + (throughLink ? " through a link" : ""));
            const std::string path = File("theirs", "old", 02640, std::pair{uid_t{4321}, gid_t{4322}});
            const std::string target = throughLink ? Link("link", path) : path;
            ASSERT_TRUE(r.replace(m_dir, target));
            EXPECT_EQ(ReadWholeFile(path), "new");
            EXPECT_EQ(OwnerOf(path), (std::pair{uid_t{4321}, gid_t{4322}}));
            EXPECT_EQ(ModeOf(path), 02640u);
            EXPECT_EQ(TypeOf(target), throughLink ? S_IFLNK : S_IFREG);
            std::filesystem::remove_all(m_dir);
            ASSERT_TRUE(std::filesystem::create_directory(m_dir));
        }
    }
}

// A user who may not give a file away replaces another user's file (open to all,
// in a folder open to all) without a word: the file becomes theirs, keeps the group
// where it is one of theirs, and takes the user's own group where it is not.
TEST_F(OddPathsTest, AUserWhoCannotGiveAFileAwayStillReplacesItAndKeepsTheGroupWhereAllowed)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to play two other users";
    // A folder every user may enter and write; the private temporary folder is not.
    std::string pattern = std::filesystem::temp_directory_path().string() + "/tessara-odd-owners-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern + "/";
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    struct Case {
        gid_t group;     // the replaced file's group
        gid_t expected;  // the new file's
    };
    // The user is 4321 of group 4321 and also a member of 4323, not of 4324.
    for (const Case c : {Case{4323, 4323}, Case{4324, 4321}}) {
        for (const Replacement& r : kReplacements) {
            SCOPED_TRACE(std::string(r.name) + " group " + std::to_string(c.group));
            const std::string path = folder + "theirs";
            ASSERT_TRUE(AtomicWriteFile(path, "old"));
            ASSERT_EQ(::chown(path.c_str(), 4322, c.group), 0);
            ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                const gid_t groups[] = {4323};
                if (::setgroups(1, groups) != 0 || ::setresgid(4321, 4321, 4321) != 0 ||
                    ::setresuid(4321, 4321, 4321) != 0) {
                    ::_exit(2);
                }
                ::_exit(r.replace(folder, path) ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(ReadWholeFile(path), "new");
            EXPECT_EQ(OwnerOf(path), (std::pair{uid_t{4321}, c.expected}));
            EXPECT_EQ(ModeOf(path), 0666u);
            ::unlink(path.c_str());
            ::unlink((folder + "source").c_str());
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// Where the saves of a thread keep protected files, a file whose mode gives the user
// no write permission (for root: none for its owner) is refused by every way of
// replacing it, also through a link, and stays as it was, with nothing left beside
// it. Other saves replace it, keeping its mode, as ever.
TEST_F(OddPathsTest, WhereProtectedFilesAreKeptAProtectedFileIsRefusedAndStaysAsItWas)
{
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        mode_t mode;
        std::optional<std::pair<uid_t, gid_t>> owner;
        bool refused;
    };
    std::vector<Case> cases = {{"own 0444", 0444, std::nullopt, true},
                               {"own 0400", 0400, std::nullopt, true},
                               {"own 0644", 0644, std::nullopt, false},
                               {"own 0664", 0664, std::nullopt, false}};
    if (root) {
        cases.push_back({"another's 0444", 0444, std::pair{uid_t{4321}, gid_t{4321}}, true});
        cases.push_back({"another's 0644", 0644, std::pair{uid_t{4321}, gid_t{4321}}, false});
        cases.push_back({"another's 0466", 0466, std::pair{uid_t{4321}, gid_t{4321}}, true});
    }
    for (const Case& c : cases) {
        for (const Replacement& r : kReplacements) {
            for (const bool throughLink : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + " " + r.name + (throughLink ? " through a link" : ""));
                const std::string path = File("file", "old", c.mode, c.owner);
                const std::string target = throughLink ? Link("link", path) : path;
                const std::pair<uid_t, gid_t> owner = OwnerOf(path);
                {
                    const ProtectedFilesKept keep;
                    ResetLastSaveFailure();
                    EXPECT_EQ(r.replace(m_dir, target), !c.refused);
                }
                EXPECT_EQ(ModeOf(path), c.mode);
                EXPECT_EQ(OwnerOf(path), owner);
                if (c.refused) {
                    EXPECT_EQ(LastSaveFailure().kind, SaveFailure::Kind::WriteProtected);
                    EXPECT_EQ(LastSaveFailure().path, target);
                    EXPECT_EQ(ReadWholeFile(path), "old");
                    std::vector<std::string> left = {"file"};
                    if (throughLink) left.push_back("link");
                    if (r.replace != &WriteOver) left.push_back("source");
                    std::sort(left.begin(), left.end());
                    const UniqueFd folder(::open(m_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                    std::vector<std::string> names = FolderEntries(folder.Get());
                    std::sort(names.begin(), names.end());
                    EXPECT_EQ(names, left) << "nothing is left beside the file";
                    // Outside the scope the same file is replaced.
                    EXPECT_TRUE(r.replace(m_dir, target));
                    EXPECT_EQ(ModeOf(path), c.mode);
                }
                EXPECT_EQ(ReadWholeFile(path), "new");
                std::filesystem::remove_all(m_dir);
                ASSERT_TRUE(std::filesystem::create_directory(m_dir));
            }
        }
    }
}

// A file protected while its new bytes are written is refused at the commit, where
// the writer was opened keeping protected files, whichever thread commits.
TEST_F(OddPathsTest, AFileProtectedWhileItIsWrittenIsRefusedAtTheCommit)
{
    const std::string path = File("file", "old", 0644);
    std::optional<AtomicFileWriter> writer;
    {
        const ProtectedFilesKept keep;
        writer.emplace(path);
        ASSERT_TRUE(writer->Open());
    }
    ASSERT_TRUE(writer->Write("new"));
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    ResetLastSaveFailure();
    EXPECT_FALSE(std::async(std::launch::async, [&] { return writer->Commit(); }).get());
    EXPECT_EQ(writer->Failure().kind, SaveFailure::Kind::WriteProtected);
    EXPECT_EQ(writer->Failure().path, path);
    EXPECT_EQ(ReadWholeFile(path), "old");
    EXPECT_EQ(ModeOf(path), 0444u);
    const UniqueFd folder(::open(m_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    EXPECT_EQ(FolderEntries(folder.Get()), std::vector<std::string>{"file"});
}

// Reads take regular files only: a FIFO is never waited for, and a link to a device
// (read tests only: /dev/zero has no end) is refused before a byte is read.
TEST_F(OddPathsTest, ReadsRefuseFifosAndDevicesAtOnce)
{
    const std::string fifo = Fifo("fifo");
    const auto read = ReadWithoutWaiting(fifo);
    ASSERT_TRUE(read.has_value()) << "the read waited for a writer";
    EXPECT_FALSE(read->has_value());

    const std::string zero = Link("zero", "/dev/zero");
    std::string error;
    EXPECT_EQ(ReadWholeFile(zero, 1u << 20, &error), std::nullopt);
    EXPECT_EQ(error, "not a regular file");
    std::uint64_t size = 0;
    EXPECT_EQ(OpenRegularFile(fifo, &size, &error), -1);
    EXPECT_EQ(OpenRegularFile(m_dir, &size, &error), -1);

    const std::string file = m_dir + "file";
    ASSERT_TRUE(AtomicWriteFile(file, "0123456789"));
    EXPECT_EQ(ReadWholeFile(Link("file-link", file)), "0123456789");
    EXPECT_EQ(ReadWholeFile(file, 9, &error), std::nullopt) << "larger than the bound";
    EXPECT_EQ(ReadWholeFile(file, 10), "0123456789");
}

} // namespace
} // namespace tessara
