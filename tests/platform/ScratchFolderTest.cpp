#include "platform/ScratchFolder.h"

#include "platform/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessara {
namespace {

// A private parent folder of this test, as the user's temporary folder is.
class ScratchFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = TempFolder() + "scratch-parent-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_parent = pattern + '/';
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_parent, ignored);
    }
    std::size_t Folders() const
    {
        std::size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_parent))
            if (entry.path().filename().string().rfind("scratch-", 0) == 0) ++n;
        return n;
    }
    std::string m_parent;
};

TEST_F(ScratchFolderTest, IsPrivateToItsOwnerAndGoesWithItsFiles)
{
    std::string path;
    {
        const auto folder = ScratchFolder::MakeIn(m_parent);
        ASSERT_NE(folder, nullptr);
        path = folder->Path();
        ASSERT_EQ(path.back(), '/');
        EXPECT_EQ(path.rfind(m_parent + "scratch-", 0), 0u) << path;
        struct stat info {};
        ASSERT_EQ(::lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_uid, ::getuid());
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        ASSERT_TRUE(AtomicWriteFile(path + "~snapshot.tmp", "data"));
        ASSERT_TRUE(MakeFolders(path + "deeper"));
        ASSERT_TRUE(AtomicWriteFile(path + "deeper/more.tmp", "data"));
    }
    EXPECT_FALSE(FolderExists(path));
}

// A folder whose owner ended without removing it is cleared by the next one made;
// a folder in use and everything else in the parent stay.
TEST_F(ScratchFolderTest, FoldersOfEndedOwnersGoAndFoldersInUseStay)
{
    const auto mine = ScratchFolder::MakeIn(m_parent);
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(AtomicWriteFile(mine->Path() + "mine.tmp", "kept"));
    ASSERT_TRUE(AtomicWriteFile(m_parent + "other.tmp", "kept"));
    // A link named like a scratch folder is never followed into.
    const std::string elsewhere = m_parent + "elsewhere/";
    ASSERT_TRUE(MakeFolders(elsewhere));
    ASSERT_TRUE(AtomicWriteFile(elsewhere + "precious", "kept"));
    ASSERT_EQ(::chmod(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(::symlink(elsewhere.c_str(), (m_parent + "scratch-link00").c_str()), 0);
    // A folder of the user's own named like a scratch folder carries no maker's mark.
    const std::string users = m_parent + "scratch-mydata/";
    ASSERT_TRUE(MakeFolders(users + "sub"));
    ASSERT_EQ(::chmod(users.c_str(), 0700), 0);
    ASSERT_TRUE(AtomicWriteFile(users + "notes.txt", "kept"));
    ASSERT_TRUE(AtomicWriteFile(users + "sub/y", "kept"));

    // Another process makes its folder, writes into it and ends without cleaning up.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const auto folder = ScratchFolder::MakeIn(m_parent);
        const bool ok = folder && AtomicWriteFile(folder->Path() + "left.tmp", "stale");
        const std::string path = folder ? folder->Path() : std::string();
        [[maybe_unused]] const ssize_t sent = ::write(pipeFds[1], path.data(), path.size());
        ::_exit(ok ? 0 : 1);    // no destructors: the folder stays behind
    }
    ::close(pipeFds[1]);
    char buffer[4096] = {};
    const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer - 1);
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_GT(got, 0);
    const std::string stale(buffer, std::size_t(got));
    ASSERT_TRUE(FileExists(stale + "left.tmp"));

    const auto next = ScratchFolder::MakeIn(m_parent);
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(FolderExists(stale)) << "the ended owner's folder is cleared";
    EXPECT_EQ(ReadWholeFile(mine->Path() + "mine.tmp"), "kept");
    EXPECT_EQ(ReadWholeFile(m_parent + "other.tmp"), "kept");
    EXPECT_EQ(ReadWholeFile(elsewhere + "precious"), "kept");
    EXPECT_EQ(ReadWholeFile(users + "notes.txt"), "kept");
    EXPECT_EQ(ReadWholeFile(users + "sub/y"), "kept");
    EXPECT_EQ(Folders(), 4u) << "mine, the next, the link and the user's";
}

TEST_F(ScratchFolderTest, AParentOpenToOthersIsRefused)
{
    ASSERT_EQ(::chmod(m_parent.c_str(), 0777), 0);
    std::string error;
    EXPECT_EQ(ScratchFolder::MakeIn(m_parent, &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Folders(), 0u);
    EXPECT_EQ(ScratchFolder::MakeIn(m_parent + "missing/", &error), nullptr);
}

} // namespace
} // namespace tessara
