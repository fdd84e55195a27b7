// Saves and reads of names that are not regular files: FIFOs, sockets, folders, links.
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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
