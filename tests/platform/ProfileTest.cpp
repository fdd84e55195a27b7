/*
 * Tests the settings profile layer. The round-trip cases run on both the INI-file profile and the
 * in-memory double; the INI profile is read back through a second instance, so each value passes
 * through the file. ProfileBatch holds writes until its outermost scope commits. The file cases
 * check folders made on first write, a damaged file moved aside, a read-only file left untouched,
 * and a rewritten file keeping its mode and owner. Message boxes and log lines are captured
 * through ScriptedMessageBoxes and a log sink, and the previous service and sink are put back
 * afterwards. Scratch paths are built from TempFolder and the process id, and removed before and
 * after use.
 */
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tessara {
namespace {

// Runs the same round trip on the INI-file profile and the in-memory double.
class ProfileRoundTripTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // The process id keeps concurrent runs from sharing a file; the unlink gives each test a
        // fresh start.
        m_iniPath = TempFolder() + "profile-test-" + std::to_string(::getpid()) + ".ini";
        ::unlink(m_iniPath.c_str());
        if (GetParam()) {
            // A true parameter selects the INI profile; the instantiation names it "Ini".
            m_profile = IniProfile::AtPath(m_iniPath);
        } else {
            m_profile = std::make_unique<MemoryProfile>();
        }
    }
    void TearDown() override
    {
        m_profile.reset();
        ::unlink(m_iniPath.c_str());
    }
    // The INI profile is read back through a second instance, from the file.
    std::unique_ptr<IProfile> Reopened()
    {
        if (GetParam()) {
            return IniProfile::AtPath(m_iniPath);
        }
        // The memory profile has no file to reopen, so the test reads back through the same
        // instance.
        return nullptr;
    }

    std::string m_iniPath;
    std::unique_ptr<IProfile> m_profile;
};

TEST_P(ProfileRoundTripTest, ValuesSurvive)
{
    IProfile& p = *m_profile;
    ASSERT_TRUE(p.WriteProfileInt("SectionGlView", "psKeyBackColor", 2));
    ASSERT_TRUE(p.WriteProfileInt("SectionGlView", "Negative", -12345));
    // A comma, quotes and non-ASCII text check that the stored string comes back unchanged, with
    // nothing split or unquoted.
    ASSERT_TRUE(p.WriteProfileString("SectionGlView", "LxProjectname", "点群, 測量 \"A\""));
    // EXPECT_EQ compares these doubles exactly, so the stored text must round-trip bit for bit; a
    // six-decimal format would read 1e-7 back as 0.
    ASSERT_TRUE(p.WriteProfileDouble("SectionGlView", "Tiny", 1e-7));
    ASSERT_TRUE(p.WriteProfileDouble("SectionGlView", "Third", 1.0 / 3.0));
    ASSERT_TRUE(p.WriteProfileDouble("VurXyzExport", "psKeyScale", -2.45));

    const std::unique_ptr<IProfile> reopened = Reopened();
    IProfile& r = reopened ? *reopened : p;
    EXPECT_EQ(r.GetProfileInt("SectionGlView", "psKeyBackColor", 0), 2);
    EXPECT_EQ(r.GetProfileInt("SectionGlView", "Negative", 0), -12345);
    EXPECT_EQ(r.GetProfileString("SectionGlView", "LxProjectname"), "点群, 測量 \"A\"");
    EXPECT_EQ(r.GetProfileDouble("SectionGlView", "Tiny", 0.0), 1e-7);
    EXPECT_EQ(r.GetProfileDouble("SectionGlView", "Third", 0.0), 1.0 / 3.0);
    EXPECT_EQ(r.GetProfileDouble("VurXyzExport", "psKeyScale", 0.0), -2.45);
}

TEST_P(ProfileRoundTripTest, MissingAndUnreadableValuesGiveTheDefault)
{
    IProfile& p = *m_profile;
    EXPECT_EQ(p.GetProfileInt("SectionGlView", "Missing", 210), 210);
    EXPECT_EQ(p.GetProfileString("SectionGlView", "Missing", "def"), "def");
    EXPECT_EQ(p.GetProfileDouble("SectionGlView", "Missing", 100.0), 100.0);
    p.WriteProfileString("SectionGlView", "Text", "abc");
    p.WriteProfileString("SectionGlView", "Empty", "");
    // "abc" is not a number, so both numeric reads fall back to their defaults.
    EXPECT_EQ(p.GetProfileInt("SectionGlView", "Text", 7), 7);
    EXPECT_EQ(p.GetProfileDouble("SectionGlView", "Text", 1.5), 1.5);
    EXPECT_EQ(p.GetProfileDouble("SectionGlView", "Empty", 1.5), 1.5);
    // A present but empty value is not the same as a missing one: the double read gives its
    // default, while the string read returns "" rather than "def".
    EXPECT_EQ(p.GetProfileString("SectionGlView", "Empty", "def"), "");
}

TEST_P(ProfileRoundTripTest, ReadsTheOldSixDecimalDoubleText)
{
    IProfile& p = *m_profile;
    // The values are stored as text with six decimals, and the double reads must still parse them
    // to 100.0 and -0.5.
    p.WriteProfileString("SectionGlView", "DrawTinOpExcTrilen", "100.000000");
    p.WriteProfileString("SectionGlView", "ViewPectiveEx", "-0.500000");
    EXPECT_EQ(p.GetProfileDouble("SectionGlView", "DrawTinOpExcTrilen", 0.0), 100.0);
    EXPECT_EQ(p.GetProfileDouble("SectionGlView", "ViewPectiveEx", 0.0), -0.5);
}

INSTANTIATE_TEST_SUITE_P(Profiles, ProfileRoundTripTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Ini" : "Memory"; });

TEST(IniProfileTest, LivesUnderTheApplicationKey)
{
    const IniProfile profile;
    // Only the end of the default path is checked, since the start depends on the user's
    // environment.
    EXPECT_NE(profile.FilePath().find("/Bralden/QuonEditorView.ini"), std::string::npos) << profile.FilePath();
}

TEST(IniProfileTest, ReadsAHandWrittenFile)
{
    const std::string path = TempFolder() + "profile-hand-" + std::to_string(::getpid()) + ".ini";
    // The hand-written file leaves "a, b" unquoted and gives the scale with six decimals.
    ASSERT_TRUE(AtomicWriteFile(path, "[SectionGlView]\nViewPointSize=-3\nLxName=a, b\nScale=0.001000\n"));
    const auto profile = IniProfile::AtPath(path);
    EXPECT_EQ(profile->GetProfileInt("SectionGlView", "ViewPointSize", 0), -3);
    EXPECT_EQ(profile->GetProfileString("SectionGlView", "LxName"), "a, b");
    EXPECT_EQ(profile->GetProfileDouble("SectionGlView", "Scale", 0.0), 0.001);
    ::unlink(path.c_str());
}

TEST(IniProfileTest, UnwritableFileReportsFailedWrites)
{
    // No folder can be made under /proc, so the write fails; a read still gives its default and
    // does not fail.
    const auto profile = IniProfile::AtPath("/proc/tessara-profile-test/QuonEditorView.ini");
    EXPECT_FALSE(profile->WriteProfileInt("SectionGlView", "psKeyBackColor", 1));
    EXPECT_EQ(profile->GetProfileInt("SectionGlView", "Missing", 5), 5);
}

TEST(IniProfileTest, ABatchReachesTheFileWholeWhenItsOutermostScopeEnds)
{
    const std::string path = TempFolder() + "profile-batch-" + std::to_string(::getpid()) + ".ini";
    ::unlink(path.c_str());
    const auto profile = IniProfile::AtPath(path);
    ASSERT_TRUE(profile->WriteProfileInt("SectionGlView", "Kept", 1));
    {
        ProfileBatch outer(*profile);
        {
            // The inner batch ends without writing the file; only the outermost batch stores it.
            ProfileBatch inner(*profile);
            EXPECT_TRUE(profile->WriteProfileInt("SectionGlView", "Kept", 2));
            EXPECT_TRUE(profile->WriteProfileString("SectionGlView", "New", "点群"));
        }
        EXPECT_TRUE(profile->WriteProfileInt("SectionGlView", "Kept", 3));
        // Held writes read back at once, but the file is untouched until the end.
        EXPECT_EQ(profile->GetProfileInt("SectionGlView", "Kept", 0), 3);
        EXPECT_EQ(profile->GetProfileString("SectionGlView", "New"), "点群");
        // Fresh instances read the file itself, which still holds Kept=1 from before the batch and
        // no New key.
        EXPECT_EQ(IniProfile::AtPath(path)->GetProfileInt("SectionGlView", "Kept", 0), 1);
        EXPECT_EQ(IniProfile::AtPath(path)->GetProfileString("SectionGlView", "New", "-"), "-");
        EXPECT_TRUE(outer.Commit());
    }
    const auto reopened = IniProfile::AtPath(path);
    EXPECT_EQ(reopened->GetProfileInt("SectionGlView", "Kept", 0), 3);
    EXPECT_EQ(reopened->GetProfileString("SectionGlView", "New"), "点群");
    ::unlink(path.c_str());

    // A batch that cannot be stored says so when it ends.
    const auto unwritable = IniProfile::AtPath("/proc/tessara-profile-test/QuonEditorView.ini");
    // Inside a batch a write only holds the value, so it succeeds even here; the failure shows
    // only when Commit tries to store it.
    ProfileBatch batch(*unwritable);
    EXPECT_TRUE(unwritable->WriteProfileInt("SectionGlView", "psKeyBackColor", 1));
    EXPECT_FALSE(batch.Commit());
}

// Keeps the set-id and sticky bits along with the permissions, and gives 0 when stat fails, so a
// missing path never matches a real mode.
unsigned ModeOf(const std::string& folder)
{
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

TEST(IniProfileTest, FirstWriteMakesTheMissingFoldersPrivateToTheUser)
{
    const std::string base = TempFolder() + "profile-first-run-" + std::to_string(::getpid());
    std::filesystem::remove_all(base);
    const std::string config = base + "/config";
    const std::string folder = config + "/Bralden";
    const auto profile = IniProfile::AtPath(folder + "/QuonEditorView.ini");
    // Reading alone does not create the missing folders.
    EXPECT_EQ(profile->GetProfileInt("SectionGlView", "ViewPointSize", 7), 7);
    EXPECT_FALSE(FolderExists(config));

    ASSERT_TRUE(profile->WriteProfileInt("SectionGlView", "ViewPointSize", 4));
    EXPECT_EQ(ModeOf(config), 0700u);
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(IniProfile::AtPath(folder + "/QuonEditorView.ini")->GetProfileInt("SectionGlView", "ViewPointSize", 0), 4);
    std::filesystem::remove_all(base);
}

TEST(IniProfileTest, AProfileThatCannotBeWrittenIsToldOnceAndEveryWriteFails)
{
    const auto boxes = std::make_shared<ScriptedMessageBoxes>();
    const auto previous = SetMessageBoxService(boxes);
    std::vector<std::string> lines;
    // SetLogSink returns the sink it replaced, like SetMessageBoxService; both are restored before
    // the asserts, because a failed ASSERT returns early and would otherwise leave a sink holding
    // a reference to the local lines.
    const LogSink previousSink = SetLogSink([&lines](std::string_view line) { lines.emplace_back(line); });
    // A plain file where the folder should be: no folder can be made there.
    const std::string blocker = TempFolder() + "profile-blocked-" + std::to_string(::getpid());
    ASSERT_TRUE(AtomicWriteFile(blocker, "not a folder"));
    const auto profile = IniProfile::AtPath(blocker + "/Bralden/QuonEditorView.ini");

    // Three writes of different kinds all fail, yet only one box and one log line are expected.
    EXPECT_FALSE(profile->WriteProfileInt("SectionGlView", "ViewGrid", 0));
    EXPECT_FALSE(profile->WriteProfileDouble("SectionGlView", "psKeyOfset", 0.5));
    EXPECT_FALSE(profile->WriteProfileString("Recent File List", "File1", "/d/a.tpf"));

    SetLogSink(previousSink);
    SetMessageBoxService(previous);
    ::unlink(blocker.c_str());
    ASSERT_EQ(boxes->ShownBoxes().size(), 1u);
    EXPECT_NE(boxes->ShownBoxes()[0].text.find(blocker + "/Bralden/QuonEditorView.ini"), std::string::npos);
    EXPECT_NE(boxes->ShownBoxes()[0].text.find("設定ファイルに書き込めませんでした"), std::string::npos);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cannot be written"), std::string::npos);
}

// A file that does not read as settings is moved aside, never over a copy kept
// before, and told once with both names; the settings then start empty and are
// written to a new file.
TEST(IniProfileTest, ADamagedFileIsKeptAsideAndTheSettingsWrittenAgain)
{
    const auto boxes = std::make_shared<ScriptedMessageBoxes>();
    const auto previous = SetMessageBoxService(boxes);
    const std::string folder = TempFolder() + "profile-damaged-" + std::to_string(::getpid());
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(MakeFolders(folder));
    const std::string path = folder + "/QuonEditorView.ini";
    // An unclosed section header and stray bytes make the file unreadable as settings.
    const std::string damaged = "[SectionGlView\nViewPointSize=4\n\x01\xff[";
    ASSERT_TRUE(AtomicWriteFile(path, damaged));
    // An existing copy already holds the first kept name, so the profile must pick the next one.
    ASSERT_TRUE(AtomicWriteFile(path + ".damaged", "kept before"));

    const auto profile = IniProfile::AtPath(path);
    EXPECT_EQ(profile->KeptDamagedFile(), path + ".damaged-2");
    // The damaged file's ViewPointSize=4 is not used; the settings start empty and the default
    // comes back.
    EXPECT_EQ(profile->GetProfileInt("SectionGlView", "ViewPointSize", -1), -1);
    EXPECT_TRUE(profile->WriteProfileInt("SectionGlView", "ViewPointSize", 2));
    EXPECT_EQ(IniProfile::AtPath(path)->GetProfileInt("SectionGlView", "ViewPointSize", -1), 2);

    SetMessageBoxService(previous);
    EXPECT_EQ(ReadWholeFile(path + ".damaged-2"), damaged);
    EXPECT_EQ(ReadWholeFile(path + ".damaged"), "kept before");
    ASSERT_EQ(boxes->ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes->ShownBoxes()[0].text, "設定ファイルが壊れているため読み込めませんでした。\n" + path +
                                               "\n既定の設定で起動します。壊れたファイルは次の名前で残してあります。\n" +
                                               path + ".damaged-2");
    std::filesystem::remove_all(folder);
}

// One row of the read-only table.
struct ReadOnlyCase {
    const char* name;
    const char* contents;
    unsigned mode;
    bool lockedWhileOpen;   // made read-only after the profile was opened
    int pointSize;          // what the file gives, -1 for none
    const char* told;       // the one box, after "<path>" stands the file's path
};

class ReadOnlyProfileTest : public ::testing::TestWithParam<ReadOnlyCase> {};

// The user's read-only profile is read and left as it is, contents and mode, damaged
// or not, and whoever runs the viewer (root may write any file): no write, batch or
// close reaches it, the session's changes read back until it closes, and the user is
// told once.
TEST_P(ReadOnlyProfileTest, IsReadAndLeftAsItIsAndToldOnce)
{
    const ReadOnlyCase& c = GetParam();
    const auto boxes = std::make_shared<ScriptedMessageBoxes>();
    const auto previous = SetMessageBoxService(boxes);
    const std::string folder = TempFolder() + "profile-read-only-" + std::to_string(::getpid());
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(MakeFolders(folder));
    const std::string path = folder + "/QuonEditorView.ini";
    ASSERT_TRUE(AtomicWriteFile(path, c.contents));
    // Locking before the profile opens checks detection at open; locking afterwards (see
    // lockedWhileOpen) checks that the profile still notices before it writes.
    if (!c.lockedWhileOpen) {
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    }
    {
        const auto profile = IniProfile::AtPath(path);
        EXPECT_EQ(profile->GetProfileInt("SectionGlView", "ViewPointSize", -1), c.pointSize);
        if (c.lockedWhileOpen) {
            ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        }
        // The write reports success although the file is never touched; the value lives only in
        // the session.
        EXPECT_TRUE(profile->WriteProfileInt("SectionGlView", "psKeyLicenseView", 0));
        {
            ProfileBatch batch(*profile);
            EXPECT_TRUE(profile->WriteProfileInt("SectionGlView", "ViewPointSize", 5));
            EXPECT_TRUE(profile->WriteProfileString("Recent File List", "File1", "/d/a.tpf"));
            EXPECT_TRUE(batch.Commit());
        }
        EXPECT_TRUE(profile->KeptAsItIs());
        EXPECT_EQ(profile->GetProfileInt("SectionGlView", "psKeyLicenseView", 1), 0) << "the session's value";
        EXPECT_EQ(profile->GetProfileInt("SectionGlView", "ViewPointSize", -1), 5);
        EXPECT_EQ(profile->GetProfileString("Recent File List", "File1"), "/d/a.tpf");
    }
    SetMessageBoxService(previous);
    EXPECT_TRUE(ReadWholeFile(path) == std::string(c.contents)) << "byte for byte";
    EXPECT_EQ(ModeOf(path), c.mode);
    // Exactly one entry means no temporary file and no kept copy were made, not even in the
    // damaged row.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1)
        << "nothing beside it";
    ASSERT_EQ(boxes->ShownBoxes().size(), 1u);
    std::string told = c.told;
    // 6 is the length of "<path>".
    told.replace(told.find("<path>"), 6, path);
    EXPECT_EQ(boxes->ShownBoxes()[0].text, told);
    std::filesystem::remove_all(folder);
}

constexpr const char* kSettings = "[SectionGlView]\nViewPointSize=2\n";
constexpr const char* kReadOnlyTold =
    "設定ファイルは読み取り専用のため、そのまま残します。\n<path>\nこの起動中に変更した設定は保存されません。";

INSTANTIATE_TEST_SUITE_P(
    Table, ReadOnlyProfileTest,
    ::testing::Values(ReadOnlyCase{"for_all", kSettings, 0444, false, 2, kReadOnlyTold},
                      ReadOnlyCase{"for_its_owner_only", kSettings, 0400, false, 2, kReadOnlyTold},
                      ReadOnlyCase{"for_its_owner_while_others_may_write", kSettings, 0466, false, 2, kReadOnlyTold},
                      ReadOnlyCase{"made_so_while_open", kSettings, 0444, true, 2, kReadOnlyTold},
                      ReadOnlyCase{"and_damaged", "[SectionGlView\nViewPointSize=4\n\x01\xff[", 0444, false, -1,
                                   "設定ファイルが壊れているため読み込めませんでした。\n<path>\n既定の設定で起動します。"
                                   "ファイルは読み取り専用のため、そのまま残してあります。\n"
                                   "この起動中に変更した設定は保存されません。"}),
    [](const auto& info) { return std::string(info.param.name); });

// A profile written again keeps the mode it had; a new one takes 0666 less the umask.
TEST(IniProfileTest, AWrittenFileKeepsItsModeAndANewOneTakesTheUsualMode)
{
    const std::string folder = TempFolder() + "profile-mode-" + std::to_string(::getpid());
    std::filesystem::remove_all(folder);
    const std::string path = folder + "/QuonEditorView.ini";
    // umask cannot be read without setting it, so it is set and then immediately put back.
    const mode_t umask = ::umask(022);
    ::umask(umask);
    ASSERT_TRUE(IniProfile::AtPath(path)->WriteProfileInt("SectionGlView", "ViewPointSize", 1));
    // With the usual umask 022 this is 0666 & ~022 = 0644.
    EXPECT_EQ(ModeOf(path), 0666u & ~umask) << "a new file";
    for (const unsigned mode : {0640u, 0604u, 0600u, 0664u}) {
        SCOPED_TRACE(std::to_string(mode));
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        const auto profile = IniProfile::AtPath(path);
        ASSERT_TRUE(profile->WriteProfileInt("SectionGlView", "ViewPointSize", int(mode)));
        // Each of these modes lets the owner write, so the profile is really written, not kept as
        // it is.
        EXPECT_FALSE(profile->KeptAsItIs());
        EXPECT_EQ(IniProfile::AtPath(path)->GetProfileInt("SectionGlView", "ViewPointSize", 0), int(mode));
        EXPECT_EQ(ModeOf(path), mode);
    }
    std::filesystem::remove_all(folder);
}

// Root writing a profile of another user keeps it that user's, with its group.
TEST(IniProfileTest, AWrittenFileOfAnotherUserKeepsItsOwnerAndGroup)
{
    // Only root can chown the file to another user.
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    const std::string folder = TempFolder() + "profile-owner-" + std::to_string(::getpid());
    std::filesystem::remove_all(folder);
    const std::string path = folder + "/QuonEditorView.ini";
    ASSERT_TRUE(IniProfile::AtPath(path)->WriteProfileInt("SectionGlView", "ViewPointSize", 1));
    // After root writes the file, the expected owner 4321, group 4322 and mode 0640 must all be
    // unchanged.
    ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const auto profile = IniProfile::AtPath(path);
    ASSERT_TRUE(profile->WriteProfileInt("SectionGlView", "ViewPointSize", 2));
    EXPECT_EQ(IniProfile::AtPath(path)->GetProfileInt("SectionGlView", "ViewPointSize", 0), 2);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    std::filesystem::remove_all(folder);
}

TEST(RecentFileListTest, KeepsFourNewestFirstWithoutDuplicates)
{
    MemoryProfile profile;
    RecentFileList list(&profile);
    // Worked trace: a to e gives e, d, c, b, with a dropped as the fifth entry; adding c again
    // moves it to the front without a duplicate, giving c, e, d, b.
    for (const char* path : {"/d/a.tpf", "/d/b.tpf", "/d/c.tpf", "/d/d.tpf", "/d/e.tpf", "/d/c.tpf"}) {
        list.Add(path);
    }
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/d/c.tpf", "/d/e.tpf", "/d/d.tpf", "/d/b.tpf"}));
    ASSERT_TRUE(list.WriteList());
    // File1 holds the newest entry.
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File1"), "/d/c.tpf");

    // Dropping the newest entry and rewriting must leave three entries, so a fresh list read from
    // the profile sees no fourth name.
    list.Remove(0);
    ASSERT_TRUE(list.WriteList());
    RecentFileList again(&profile);
    again.ReadList();
    EXPECT_EQ(again.Entries(), (std::vector<std::string>{"/d/e.tpf", "/d/d.tpf", "/d/b.tpf"}));
}

TEST(AppProfileTest, NullUntilInstalled)
{
    // The slot is cleared both before and after, so other tests in the process find it empty.
    SetAppProfile(nullptr);
    EXPECT_EQ(AppProfile(), nullptr);
    auto profile = std::make_shared<MemoryProfile>();
    SetAppProfile(profile);
    // AppProfile returns the raw pointer of the installed shared profile.
    EXPECT_EQ(AppProfile(), profile.get());
    SetAppProfile(nullptr);
}

} // namespace
} // namespace tessara
