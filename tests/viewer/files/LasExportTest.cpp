/*
 * Runs ExportLasFile on stores of line groups and writes into the "out" subfolder of a scratch
 * folder that belongs to the test. PATH lists the test's own "bin" folder first, so shell scripts
 * placed there take the place of the converter or compressor, and the project's real programs come
 * after them only when UsePath(true) is in effect. The tests check the output names, the point
 * counts read from the LAS header, that a failed run leaves an existing target untouched, and that
 * this process leaves no temporary dump or temporary LAS file behind. One test forks a child and
 * kills it partway through an export, then checks that a later save and a later export clear what
 * it left.
 */
#include "viewer/files/LasExport.h"

#include "ExportTestSupport.h"
#include "platform/Files.h"
#include "platform/ToolExitStatus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <csignal>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace exporttest;

namespace {

// Runs the export with PATH set to the test's tool folder (fakes), then the
// project's own programs unless left out.
class LasExportTest : public ScratchFolderTest {
protected:
    // The base SetUp creates m_dir, so it has to run first. PATH is saved before UsePath changes
    // it so that TearDown can restore it.
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        // When PATH is unset, getenv returns null. An empty string is stored instead, and TearDown
        // later sets PATH to that empty value.
        m_oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        std::filesystem::create_directories(m_dir / "bin");
        std::filesystem::create_directories(m_dir / "out");
        UsePath(true);
    }
    void TearDown() override
    {
        ::setenv("PATH", m_oldPath.c_str(), 1);
        ScratchFolderTest::TearDown();
    }
    // The test's bin folder comes first, so a script named after a tool shadows the project's
    // program of that name. With false, the project's bin folder is left out, so a removed script
    // means no tool can be found at all. The system folders come last so that /bin/sh, cp and kill
    // still resolve. Example: "<m_dir>/bin:<build>/bin:/usr/bin:/bin".
    void UsePath(bool withProjectTools)
    {
        std::string path = (m_dir / "bin").string();
        if (withProjectTools) path += std::string(":") + TESSARA_BINARY_DIR_PATH + "/bin";
        path += ":/usr/bin:/bin";
        ::setenv("PATH", path.c_str(), 1);
    }
    // The temporary ofstream closes at the end of its statement, so the script is fully written
    // before chmod makes it executable for the PATH lookup.
    void FakeTool(const std::string& name, const std::string& body)
    {
        const auto p = m_dir / "bin" / name;
        std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
        ::chmod(p.c_str(), 0755);
    }
    // The callback runs each function it receives immediately on the calling thread, so the whole
    // export has finished by the time Run returns.
    LasExportResult Run(const std::string& name, LasExportSettings settings = {})
    {
        return ExportLasFile((m_dir / "out" / name).string(), m_store, m_toSurvey, settings,
                             [&](const std::function<void()>& f) { f(); });
    }
    // No dump or temporary LAS of this process left in the temporary folder.
    void ExpectNoTemporaryFiles()
    {
        // A name counts as this process's own only if it starts with one of the two prefixes and
        // also contains ".<pid>.". Temporary files of other processes in the shared folder are
        // therefore ignored.
        const std::string mine = "." + std::to_string(::getpid()) + ".";
        for (const auto& entry : std::filesystem::directory_iterator(tessara::TempFolder())) {
            const std::string name = entry.path().filename().string();
            const bool ours = (name.rfind("~QUONVEIWLASTEMP", 0) == 0 || name.rfind("copytemplas", 0) == 0) &&
                              name.find(mine) != std::string::npos;
            EXPECT_FALSE(ours) << name;
        }
    }
    // Returns 0 when the file is shorter than 227 bytes or does not start with "LASF". Otherwise
    // it reads the 32-bit point count at offset 107 in host byte order. It then expects the file
    // to be exactly a 227-byte header plus 26 bytes per point, so 10,000 points give 260,227
    // bytes.
    static std::uint32_t LasPointCount(const std::filesystem::path& p)
    {
        const std::string bytes = ReadAll(p);
        if (bytes.size() < 227 || bytes.compare(0, 4, "LASF") != 0) return 0;
        std::uint32_t n = 0;
        std::memcpy(&n, bytes.data() + 107, 4);
        EXPECT_EQ(bytes.size(), 227u + 26u * n);
        return n;
    }

    CModelDataMng m_store;
    MTRX m_toSurvey;
    std::string m_oldPath;
};

TEST_F(LasExportTest, SplitByPointsGivesNumberedFilesOfTheLimit)
{
    m_store.AddGroup(MakeLineGroup(12000));
    m_store.AddGroup(MakeLineGroup(500, /*shown=*/false));
    m_store.AddGroup(MakeLineGroup(13000));
    // The hidden middle group is skipped, leaving 12,000 + 13,000 = 25,000 points. With a limit of
    // one unit (10,000 points) per file, the export makes three files of 10,000, 10,000 and 5,000
    // points, numbered "(n)" before the extension, and no file with the bare name.
    const LasExportResult r = Run("scan.las", {2, 0, 1});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(Names(m_dir / "out"), (std::vector<std::string>{"scan(1).las", "scan(2).las", "scan(3).las"}));
    EXPECT_EQ(LasPointCount(m_dir / "out" / "scan(1).las"), 10000u);
    EXPECT_EQ(LasPointCount(m_dir / "out" / "scan(2).las"), 10000u);
    EXPECT_EQ(LasPointCount(m_dir / "out" / "scan(3).las"), 5000u);
    ExpectNoTemporaryFiles();
}

// 2,500,000 points at 100 units of 10,000: three files of 1,000,000, 1,000,000 and
// 500,000 points, through the project's own converter.
TEST_F(LasExportTest, TwoAndAHalfMillionPointsInUnitsOfAMillionGiveThreeFiles)
{
    m_store.AddGroup(MakeLineGroup(1'200'000));
    m_store.AddGroup(MakeLineGroup(1'300'000));
    // The file limit cuts across group boundaries. File 1 takes the first 1,000,000 points of the
    // first group. File 2 takes that group's remaining 200,000 points plus 800,000 from the second
    // group. File 3 takes the second group's last 500,000.
    const LasExportResult r = Run("big.las", {2, 200, 100});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(Names(m_dir / "out"), (std::vector<std::string>{"big(1).las", "big(2).las", "big(3).las"}));
    EXPECT_EQ(LasPointCount(m_dir / "out" / "big(1).las"), 1'000'000u);
    EXPECT_EQ(LasPointCount(m_dir / "out" / "big(2).las"), 1'000'000u);
    EXPECT_EQ(LasPointCount(m_dir / "out" / "big(3).las"), 500'000u);
    ExpectNoTemporaryFiles();
}

TEST_F(LasExportTest, HiddenLastGroupEndsTheWalkAndAnEmptyStoreFails)
{
    m_store.AddGroup(MakeLineGroup(100));
    m_store.AddGroup(MakeLineGroup(100, /*shown=*/false));
    LasExportResult r = Run("a.las");
    ASSERT_TRUE(r.ok) << r.error;
    // Only the shown group's 100 points are written; the hidden last group adds nothing.
    EXPECT_EQ(LasPointCount(m_dir / "out" / "a.las"), 100u);

    // A store with no groups at all must fail without creating the target file.
    CModelDataMng empty;
    r = ExportLasFile((m_dir / "out" / "b.las").string(), empty, m_toSurvey, {},
                      [](const std::function<void()>& f) { f(); });
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out" / "b.las"));
    ExpectNoTemporaryFiles();
}

// A converter that fails, is killed or is missing: failure, the old target as it was,
// no temporary file.
TEST_F(LasExportTest, ToolFailingKilledOrMissingFailsAndKeepsTheTarget)
{
    m_store.AddGroup(MakeLineGroup(100));
    // The name contains a space and non-ASCII characters, so the path has to reach the tool
    // intact. The existing content "old" is what every failure case must leave in place.
    const auto target = m_dir / "out" / "a b 点群.las";
    { std::ofstream(target) << "old"; }
    struct Case {
        const char* name;
        const char* body;     // null: no tool at all
    };
    // The cases are: the tool reports failure; it reports success but writes nothing; it is killed
    // by a signal; or there is no tool at all. The null body marks the last case.
    const Case cases[] = {
        {"exits_1", "exit 1"},
        {"exits_0_without_output", "exit 0"},
        {"killed", "kill -9 $$"},
        {"missing", nullptr},
    };
    for (const Case& c : cases) {
        // The script is removed before each case so that the "missing" case really finds none.
        // UsePath(false) keeps the project's converter from being found in its place.
        std::filesystem::remove(m_dir / "bin" / "lasconsole");
        if (c.body) FakeTool("lasconsole", c.body);
        UsePath(false);
        const LasExportResult r = Run(target.filename().string());
        EXPECT_FALSE(r.ok) << c.name;
        // notStarted is expected to be filled only when no tool could be run at all.
        EXPECT_EQ(!r.notStarted.empty(), c.body == nullptr) << c.name;
        EXPECT_EQ(ReadAll(target), "old") << c.name;
        // Only the target is left in the folder, so no hidden converter output survived.
        EXPECT_EQ(Names(m_dir / "out").size(), 1u) << c.name;
        ExpectNoTemporaryFiles();
    }
}

// Points $TMPDIR at a folder of the test while it lives.
class TmpdirScope {
public:
    explicit TmpdirScope(const std::string& folder)
    {
        if (const char* previous = std::getenv("TMPDIR")) m_previous = previous;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    // An empty m_previous means TMPDIR was unset before, so it is unset again rather than set to
    // an empty value.
    ~TmpdirScope() { m_previous ? ::setenv("TMPDIR", m_previous->c_str(), 1) : ::unsetenv("TMPDIR"); }
    TmpdirScope(const TmpdirScope&) = delete;
    TmpdirScope& operator=(const TmpdirScope&) = delete;

private:
    std::optional<std::string> m_previous;
};

// Every dump of a LAS export under the temporary folder, at any depth.
std::set<std::string> Dumps(const std::string& folder)
{
    // Names are matched anywhere and without the pid. The dump looked for here was left by a
    // forked child whose pid differs from this process's.
    std::set<std::string> dumps;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().filename().string().find("QUONVEIWLASTEMP") != std::string::npos)
            dumps.insert(entry.path().string());
    return dumps;
}

// A viewer killed while the converter runs leaves the converter's output under a
// hidden name beside the target, and its dump: the next save into the target's folder
// removes the one, the next export (as the next start) the other; the old file stays.
TEST_F(LasExportTest, AKilledExportsFilesGoWithTheNextSaveAndExport)
{
    std::filesystem::create_directories(m_dir / "tmp");
    // Pointing TMPDIR at the test's own folder means the dump count sees only files made by this
    // test.
    const TmpdirScope tmpdir((m_dir / "tmp").string());
    m_store.AddGroup(MakeLineGroup(100));
    const auto target = m_dir / "out" / "points.las";
    { std::ofstream(target) << "old"; }
    // The converter writes its whole output, then the viewer is killed.
    FakeTool("lasconsole", "cp \"$1\" \"$2\" && kill -9 $PPID");
    UsePath(false);
    // The fork makes the script's "kill -9 $PPID" hit the child running Run, not the test process.
    // The child reaches _exit(0) only if it was not killed, and the assertion below requires
    // SIGKILL.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Run("points.las");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    std::vector<std::string> hidden;
    for (const std::string& name : Names(m_dir / "out"))
        if (name.front() == '.') hidden.push_back(name);
    ASSERT_EQ(hidden.size(), 1u) << "the converter's output under its hidden name";
    const std::set<std::string> dumps = Dumps(tessara::TempFolder());
    ASSERT_EQ(dumps.size(), 1u) << "the killed export's dump";

    // The save goes into the target's folder. Afterwards only notes.txt and the untouched target
    // are left, which shows the hidden leftover was removed.
    ASSERT_TRUE(tessara::AtomicWriteFile((m_dir / "out" / "notes.txt").string(), "notes"));
    EXPECT_EQ(Names(m_dir / "out"), (std::vector<std::string>{"notes.txt", "points.las"}));
    EXPECT_EQ(ReadAll(target), "old");

    // With the script gone and the project's programs back on PATH, the real converter runs. This
    // export succeeds and also clears the killed run's dump.
    std::filesystem::remove(m_dir / "bin" / "lasconsole");
    UsePath(true);
    const LasExportResult r = Run("points.las");
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(LasPointCount(target), 100u);
    EXPECT_EQ(Dumps(tessara::TempFolder()), std::set<std::string>{});
}

TEST_F(LasExportTest, LazGoesThroughTheCompressorAndIsNeverSplit)
{
    m_store.AddGroup(MakeLineGroup(25000));
    // A stand-in compressor: the test checks the hand-over, not the compression.
    FakeTool("lazpack", "[ \"$1\" = -i ] && [ \"$3\" = -o ] && cp \"$2\" \"$4\"");
    // The split settings are ignored for LAZ: all 25,000 points arrive in the single file with the
    // given name. The script copies only when called as "-i in -o out", so the output still reads
    // as LAS.
    LasExportResult r = Run("scan.LAZ", {2, 0, 1});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(Names(m_dir / "out"), std::vector<std::string>{"scan.LAZ"});
    EXPECT_EQ(LasPointCount(m_dir / "out" / "scan.LAZ"), 25000u);
    ExpectNoTemporaryFiles();

    // A compressor that exits with 3 makes the export fail and leaves the old target in place.
    FakeTool("lazpack", "exit 3");
    { std::ofstream(m_dir / "out" / "scan.LAZ") << "old"; }
    r = Run("scan.LAZ");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(ReadAll(m_dir / "out" / "scan.LAZ"), "old");
    ExpectNoTemporaryFiles();
}

}  // namespace
