// A viewer process started and closed as the program does it (the application's
// start-up, its frame and view, and their close), beside what the user keeps in the
// temporary folder and on the user's settings file: the start removes nothing of the
// user's, a damaged settings file is kept aside and the settings written again, and
// one the user made read-only is left as it is.
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/ScriptedMessageBoxes.h"
#include "viewer/app/CAboutDlg.h"
#include "viewer/app/CMainFrame.h"
#include "viewer/app/CQuonEditorViewApp.h"
#include "viewer/render/COpenGLBaseView.h"
#include "viewer/dialogs/DialogRunner.h"
#include "viewer/render/CModelViewerView.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kReportVariable = "TESSARA_TEST_VIEWER_REPORT";
constexpr const char* kPointSizeVariable = "TESSARA_TEST_VIEWER_POINT_SIZE";
constexpr const char* kWorkVariable = "TESSARA_TEST_VIEWER_WORK";
// Set: the viewer runs its first update, and the user clears the About box's check
// and presses OK; the file dialog after it is cancelled.
constexpr const char* kAboutVariable = "TESSARA_TEST_VIEWER_CLEAR_ABOUT";
constexpr char kBoxSeparator = '\x1e';

// What a viewer process told: whether it started, the point size its view read from
// the settings, how many About boxes it showed and the message boxes it showed, in
// order.
struct ViewerRun {
    int exitStatus = -1;
    bool started = false;
    int pointSize = -1;
    int aboutBoxes = -1;
    std::vector<std::string> boxes;
};

// The user at the About box: as it shows, its check is cleared and OK pressed, by
// clicks on the box's own widgets.
class AboutBoxUser : public QObject {
public:
    int Seen() const { return m_seen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* about = qobject_cast<CAboutDlg*>(watched);
        if (about != nullptr && event->type() == QEvent::Show) {
            ++m_seen;
            QTimer::singleShot(0, about, [about] {
                if (about->StartupCheck()->isChecked()) QTest::mouseClick(about->StartupCheck(), Qt::LeftButton);
                for (QPushButton* button : about->findChildren<QPushButton*>())
                    if (button->text() == "OK") QTest::mouseClick(button, Qt::LeftButton);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int m_seen = 0;
};

// The folders of one user for the viewer processes of a test: the temporary folder,
// the config folder and the runtime folder, all new and private.
class UserFolders {
public:
    UserFolders()
    {
        std::string pattern = "/tmp/tessara-start-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) return;
        m_root = pattern;
        for (const std::string& folder : {Temp(), Config(), Run(), Work()}) ::mkdir(folder.c_str(), 0700);
    }
    ~UserFolders()
    {
        if (m_root.empty()) return;
        // The test may have opened a folder to others; everything goes.
        std::error_code ignored;
        fs::permissions(Temp(), fs::perms::owner_all, ignored);
        fs::remove_all(m_root, ignored);
    }
    UserFolders(const UserFolders&) = delete;
    UserFolders& operator=(const UserFolders&) = delete;

    bool Made() const { return !m_root.empty(); }
    std::string Temp() const { return m_root + "/tmp"; }
    std::string Config() const { return m_root + "/config"; }
    std::string Run() const { return m_root + "/run"; }
    std::string Work() const { return m_root + "/work"; }
    std::string Profile() const { return Config() + "/Bralden/QuonEditorView.ini"; }

    // Runs this test program again as a viewer of this user; extra are further
    // "NAME=value" entries of its environment.
    ViewerRun StartAndClose(const std::vector<std::string>& extra = {}) const
    {
        const std::string report = m_root + "/report";
        ::unlink(report.c_str());
        std::vector<std::string> env;
        const std::set<std::string> replaced = {"TMPDIR",          "XDG_CONFIG_HOME",    "XDG_RUNTIME_DIR",
                                                "TESSARA_PIPE_DIR", kReportVariable,     kPointSizeVariable,
                                                kWorkVariable,      kAboutVariable};
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (replaced.count(entry.substr(0, entry.find('='))) == 0) env.push_back(entry);
        }
        env.push_back("TMPDIR=" + Temp());
        env.push_back("XDG_CONFIG_HOME=" + Config());
        env.push_back("XDG_RUNTIME_DIR=" + Run());
        env.push_back("TESSARA_PIPE_DIR=" + Run());
        env.push_back(std::string(kReportVariable) + "=" + report);
        env.push_back(std::string(kWorkVariable) + "=" + Work());
        env.insert(env.end(), extra.begin(), extra.end());
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string exe = fs::read_symlink("/proc/self/exe").string();
        std::string filter = "--gtest_filter=ViewerProcess.StartsAndCloses";
        char* argv[] = {exe.data(), filter.data(), nullptr};
        ViewerRun run;
        pid_t pid = -1;
        if (::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return run;
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid) return run;
        run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        const std::optional<std::string> text = tessara::ReadWholeFile(report);
        if (!text) return run;
        std::vector<std::string> fields;
        std::size_t at = 0;
        for (std::size_t end; (end = text->find(kBoxSeparator, at)) != std::string::npos; at = end + 1)
            fields.push_back(text->substr(at, end - at));
        if (fields.size() < 3) return run;
        run.started = fields[0] == "started";
        run.pointSize = std::atoi(fields[1].c_str());
        run.aboutBoxes = std::atoi(fields[2].c_str());
        run.boxes.assign(fields.begin() + 3, fields.end());
        return run;
    }

private:
    std::string m_root;
};

std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

}  // namespace

// The viewer process itself: only when a test above starts it.
TEST(ViewerProcess, StartsAndCloses)
{
    const char* reportPath = std::getenv(kReportVariable);
    if (reportPath == nullptr) GTEST_SKIP() << "run by the viewer start tests";
    // As the host starts it: with its switch and the work folder.
    static std::string work = std::getenv(kWorkVariable);
    static char name[] = "tessara";
    static char hostSwitch[] = "-V";
    static char* argv[] = {name, hostSwitch, work.data(), nullptr};
    static int argc = 3;
    COpenGLBaseView::SetDefaultSurfaceFormat();
    CQuonEditorViewApp app(argc, argv);
    const auto boxes = std::make_shared<tessara::ScriptedMessageBoxes>();
    tessara::SetMessageBoxService(boxes);
    const bool started = app.InitInstance();
    AboutBoxUser user;
    if (started && std::getenv(kAboutVariable) != nullptr) {
        // The first update (the About box, then the file dialog) runs from the event
        // loop; it has ended once the file dialog was asked for.
        tessara::ScopedDialogScript script;
        app.installEventFilter(&user);
        const QDeadlineTimer hangLimit(60000);
        while ((*script).Dialogs().empty() && !hangLimit.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        app.removeEventFilter(&user);
        EXPECT_EQ((*script).Dialogs(), std::vector<std::string>{"FileSimpleDlg"});
    }
    int pointSize = -1;
    if (started) {
        CModelViewerView* view = app.MainFrame()->GetActiveView();
        pointSize = view->Settings().pointSizeIndex;
        if (const char* size = std::getenv(kPointSizeVariable))
            view->Settings().pointSizeIndex = static_cast<short>(std::atoi(size));
    }
    // Closed as the program closes: the view writes its settings as it goes.
    app.DestroyMainWindow();
    app.ExitInstance();
    std::string report = std::string(started ? "started" : "refused") + kBoxSeparator + std::to_string(pointSize) +
                         kBoxSeparator + std::to_string(user.Seen()) + kBoxSeparator;
    for (const auto& box : boxes->ShownBoxes()) report += box.text + kBoxSeparator;
    ASSERT_TRUE(tessara::AtomicWriteFile(reportPath, report));
}

struct UserFolderCase {
    const char* name;
    bool usualOpenToOthers;   // the usual temporary folder cannot be used: the viewer makes its own
};

class UsersFolderInTempTest : public ::testing::TestWithParam<UserFolderCase> {};

// A folder of the user's named like a viewer's fallback temporary folder stays with
// all it holds; the viewer's own fallback folder goes when it closes.
TEST_P(UsersFolderInTempTest, StaysThroughAViewersStartAndClose)
{
    UserFolders user;
    ASSERT_TRUE(user.Made());
    const std::string uid = std::to_string(::getuid());
    const std::string usual = user.Temp() + "/tessara-" + uid;
    const std::string mine = user.Temp() + "/tessara-" + uid + "-mydata";
    ASSERT_TRUE(tessara::MakeFolders(mine + "/sub"));
    ASSERT_EQ(::chmod(mine.c_str(), 0700), 0);
    ASSERT_TRUE(tessara::AtomicWriteFile(mine + "/notes.txt", "my notes"));
    ASSERT_TRUE(tessara::AtomicWriteFile(mine + "/sub/y", "y"));
    if (GetParam().usualOpenToOthers) {
        ASSERT_EQ(::mkdir(usual.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(usual.c_str(), 0777), 0);
    }

    const ViewerRun run = user.StartAndClose();
    ASSERT_EQ(run.exitStatus, 0);
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.boxes.empty()) << ::testing::PrintToString(run.boxes);

    EXPECT_EQ(tessara::ReadWholeFile(mine + "/notes.txt"), "my notes");
    EXPECT_EQ(tessara::ReadWholeFile(mine + "/sub/y"), "y");
    EXPECT_EQ(Names(mine), (std::set<std::string>{"notes.txt", "sub"})) << "nothing of the viewer's in it";
    EXPECT_EQ(Names(user.Temp()), (std::set<std::string>{"tessara-" + uid, "tessara-" + uid + "-mydata"}))
        << "the viewer's own folders went with it";
}

INSTANTIATE_TEST_SUITE_P(UsualTemporaryFolder, UsersFolderInTempTest,
                         ::testing::Values(UserFolderCase{"usable", false}, UserFolderCase{"open_to_others", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A settings file that cannot be read as settings: the viewer starts from the
// defaults, keeps the file aside, says so once with both names, and writes the
// settings again, so a setting changed in this session is there at the next start.
TEST(DamagedProfileTest, IsKeptAsideAndTheSettingsAreWrittenAgain)
{
    UserFolders user;
    ASSERT_TRUE(user.Made());
    ASSERT_TRUE(tessara::MakeFolders(user.Config() + "/Bralden"));
    std::mt19937 random(47);
    std::string damaged(8192, '\0');
    for (char& c : damaged) c = static_cast<char>(random() & 0xFF);
    ASSERT_TRUE(tessara::AtomicWriteFile(user.Profile(), damaged));
    {
        const QSettings read(QString::fromStdString(user.Profile()), QSettings::IniFormat);
        static_cast<void>(read.allKeys());
        ASSERT_EQ(read.status(), QSettings::FormatError) << "the bytes must not read as settings";
    }
    const std::string kept = user.Profile() + ".damaged";

    const ViewerRun first = user.StartAndClose({std::string(kPointSizeVariable) + "=3"});
    ASSERT_EQ(first.exitStatus, 0);
    ASSERT_TRUE(first.started);
    EXPECT_EQ(first.pointSize, 0) << "the default";
    EXPECT_EQ(first.boxes, std::vector<std::string>{"設定ファイルが壊れているため読み込めませんでした。\n" +
                                                    user.Profile() +
                                                    "\n既定の設定で起動します。壊れたファイルは次の名前で残してあります。\n" +
                                                    kept});
    EXPECT_TRUE(tessara::ReadWholeFile(kept) == damaged) << "the damaged file, byte for byte";
    const std::optional<std::string> written = tessara::ReadWholeFile(user.Profile());
    ASSERT_TRUE(written.has_value()) << "the settings are written again";
    EXPECT_NE(written->find("\nViewPointSize=3\n"), std::string::npos) << *written;

    const ViewerRun next = user.StartAndClose();
    ASSERT_EQ(next.exitStatus, 0);
    EXPECT_EQ(next.pointSize, 3) << "the setting of the first session";
    EXPECT_TRUE(next.boxes.empty()) << ::testing::PrintToString(next.boxes);
    EXPECT_TRUE(tessara::ReadWholeFile(kept) == damaged) << "the kept file stays as it was";
    EXPECT_EQ(Names(user.Config() + "/Bralden"),
              (std::set<std::string>{"QuonEditorView.ini", "QuonEditorView.ini.damaged"}));
}


struct ReadOnlyStartCase {
    const char* name;
    bool damaged;
    int pointSize;   // what the view reads
};

class ReadOnlyProfileStartTest : public ::testing::TestWithParam<ReadOnlyStartCase> {};

// A settings file the user made read-only (0444), damaged or not: a whole session
// with the About box's check cleared and OK pressed, and settings changed, leaves it
// byte for byte as it was, with its mode, whoever runs the viewer; the user is told
// once that this session's settings are not kept.
TEST_P(ReadOnlyProfileStartTest, IsLeftAsItIsAndToldOnce)
{
    const ReadOnlyStartCase& c = GetParam();
    UserFolders user;
    ASSERT_TRUE(user.Made());
    ASSERT_TRUE(tessara::MakeFolders(user.Config() + "/Bralden"));
    std::string contents = "[SectionGlView]\nViewPointSize=2\npsKeyLicenseView=1\n";
    if (c.damaged) {
        std::mt19937 random(53);
        contents.assign(8192, '\0');
        for (char& ch : contents) ch = static_cast<char>(random() & 0xFF);
    }
    ASSERT_TRUE(tessara::AtomicWriteFile(user.Profile(), contents));
    {
        const QSettings read(QString::fromStdString(user.Profile()), QSettings::IniFormat);
        static_cast<void>(read.allKeys());
        ASSERT_EQ(read.status() == QSettings::FormatError, c.damaged);
    }
    ASSERT_EQ(::chmod(user.Profile().c_str(), 0444), 0);

    const ViewerRun run = user.StartAndClose({std::string(kAboutVariable) + "=1", std::string(kPointSizeVariable) + "=3"});
    ASSERT_EQ(run.exitStatus, 0);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.aboutBoxes, 1);
    EXPECT_EQ(run.pointSize, c.pointSize);
    const std::string notKept = "この起動中に変更した設定は保存されません。";
    const std::string told =
        c.damaged ? "設定ファイルが壊れているため読み込めませんでした。\n" + user.Profile() +
                        "\n既定の設定で起動します。ファイルは読み取り専用のため、そのまま残してあります。\n" + notKept
                  : "設定ファイルは読み取り専用のため、そのまま残します。\n" + user.Profile() + "\n" + notKept;
    EXPECT_EQ(run.boxes, std::vector<std::string>{told});
    EXPECT_TRUE(tessara::ReadWholeFile(user.Profile()) == contents) << "byte for byte";
    struct stat info {};
    ASSERT_EQ(::stat(user.Profile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
    EXPECT_EQ(Names(user.Config() + "/Bralden"), std::set<std::string>{"QuonEditorView.ini"});
}

INSTANTIATE_TEST_SUITE_P(Profile, ReadOnlyProfileStartTest,
                         ::testing::Values(ReadOnlyStartCase{"read_only", false, 2},
                                           ReadOnlyStartCase{"read_only_and_damaged", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });
