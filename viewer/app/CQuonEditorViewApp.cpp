/*
 * Starts and stops the viewer process. The constructor names the application, installs Japanese Qt
 * translations and registers the application's own commands, which the frame receives as a command
 * map. InitInstance then runs in a fixed order: single-instance guard, profile, recent files,
 * dialog and popup hooks, command line, and finally the frame, document and view. Any failure
 * returns false, destroying a frame that was already made. ExitInstance removes the hooks and
 * releases the recent-file list and the guard.
 */
#include "viewer/app/CQuonEditorViewApp.h"

#include <QTimer>

#include "platform/IniProfile.h"
#include "platform/MemoryProfile.h"
#include "platform/MessageBox.h"
#include "platform/QtTranslations.h"
#include "platform/Log.h"
#include "platform/RecentFileList.h"
#include "platform/RuntimeFolder.h"
#include "platform/SingleInstanceGuard.h"
#include "viewer/app/CAboutDlg.h"
#include "viewer/app/CMainFrame.h"
#include "viewer/app/CVCommandLineInfo.h"
#include "viewer/dialogs/DialogHooks.h"
#include "viewer/dialogs/LegendSlots.h"
#include "viewer/render/CModelViewerView.h"
#include "viewer/render/ShellHooks.h"

namespace {
constexpr int kRecentFileCount = 4;
constexpr const char* kUnsafeRuntimeFolder =
    "実行用フォルダがこのユーザー専用ではないため使用できません。\n"
    "ORVANEとの連携と二重起動の確認は行われません。";
constexpr const char* kUnsafeProfileFolder =
    "設定フォルダがこのユーザー専用ではないため使用できません。\n"
    "設定は読み込まれず、変更した設定は保存されません。";
constexpr const char* kCaption = "ORVANE SurfLook(Free)";
}

CQuonEditorViewApp::CQuonEditorViewApp(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName("Tessara");
    setOrganizationName(tessara::IniProfile::kRegistryKey);
    setDesktopFileName("QuonEditorView.AppID.NoVersion");
    tessara::InstallQtJapaneseTranslations(*this);
    m_commands.On(kAboutCommandId, [] { ShowAboutDialog(); });
    // Empty handlers still make these ids handled, so CommandRouter::QueryUi reports them enabled
    // when no update handler says otherwise.
    m_commands.On(57600, [] {});
    m_commands.On(57601, [] {});
}

CQuonEditorViewApp::~CQuonEditorViewApp()
{
    DestroyMainWindow();
}

bool CQuonEditorViewApp::AcquireSingleInstance(std::unique_ptr<tessara::SingleInstanceGuard>& guard)
{
    guard = std::make_unique<tessara::SingleInstanceGuard>(tessara::SingleInstanceGuard::kViewerName);
    if (!guard->AlreadyExists()) {
        // A guard that neither found another copy nor took the lock lets the run go on without
        // one; the user is told only when the runtime folder itself is refused.
        if (!guard->Held()) {
            // Without a private runtime folder there is no pipe for the host and no
            // guard against a second copy: the viewer runs, and the user hears why
            // the host cannot reach it.
            std::string error;
            if (!tessara::RuntimeFolder(&error)) {
                tessara::Log("runtime folder refused (%s): no host pipe, no single-instance guard", error.c_str());
                tessara::MessageBox(std::string(kUnsafeRuntimeFolder) + "\n" + tessara::RuntimeFolderPath(), kCaption,
                                    tessara::MB_OK | tessara::MB_ICONWARNING);
            }
        }
        return true;
    }
    // The guard is dropped before the message; false makes InitInstance end start-up.
    guard.reset();
    tessara::MessageBox("SurfLook(Free) は既に起動しています。", kCaption, tessara::MB_OK);
    return false;
}

void CQuonEditorViewApp::InstallUserProfile(const std::string& profileFolder)
{
    const std::string problem = tessara::IniProfile::FolderProblem(profileFolder);
    // An empty problem string means the folder passed FolderProblem; the settings file is then the
    // folder plus "/", kViewerApplication and ".ini".
    if (problem.empty()) {
        tessara::SetAppProfile(tessara::IniProfile::AtPath(profileFolder + "/" +
                                                           tessara::IniProfile::kViewerApplication + ".ini"));
        return;
    }
    // Whoever else may write there would choose this user's settings.
    tessara::Log("profile folder refused (%s): settings are neither read nor kept", problem.c_str());
    // The in-memory profile keeps changes only until the process ends.
    tessara::SetAppProfile(std::make_shared<tessara::MemoryProfile>());
    tessara::MessageBox(std::string(kUnsafeProfileFolder) + "\n" + profileFolder, kCaption,
                        tessara::MB_OK | tessara::MB_ICONWARNING);
}

void CQuonEditorViewApp::PreLoadState()
{
    // Each entry is a name, a menu id and its items as (text, command id) pairs; the same command
    // id may appear in several menus.
    m_contextMenus = {
        {"編集", 119, {{"切り取り", 57635}, {"コピー", 57634}, {"貼り付け", 57637}}},
        {"エクスプローラー",
         174,
         {{"開く", 136},
          {"ファイルを開くアプリケーションの選択", 137},
          {"コンパイル", 138},
          {"切り取り", 57635},
          {"コピー", 57634},
          {"削除", 57632},
          {"プロパティ", 135}}},
        {"グループ一覧",
         35012,
         {{"削除", 35006},
          {"全て削除", 35007},
          {"点群を複製", 35011},
          {"名称変更", 35008},
          {"全て表示", 35009},
          {"全て非表示", 35010}}},
    };
}

bool CQuonEditorViewApp::InitInstance()
{
    if (!AcquireSingleInstance(m_instanceGuard)) return false;
    // A profile that is already installed is kept; the user folder is used only when none is set.
    if (tessara::AppProfile() == nullptr) InstallUserProfile(tessara::IniProfile::UserFolder());
    m_recentFiles = std::make_unique<tessara::RecentFileList>(tessara::AppProfile(), kRecentFileCount);
    ShellHooks::Instance().showAboutDialog = [] { ShowAboutDialog(); };
    // These lambdas look up the view and the window on each call, so they yield null before the
    // frame exists and after DestroyMainWindow.
    InstallDialogHooks([]() -> COpenGLBaseView* { return GetActiveDocumentView(); });
    SetPopupSources([]() -> QWidget* { return GetActiveDocumentView(); },
                    []() -> QWidget* { return CMainFrame::MainWindow(); });
    InstallPopupHooks();

    LaunchArgs launch;
    CVCommandLineInfo commandLine(launch);
    std::vector<std::string> arguments;
    const QStringList all = QCoreApplication::arguments();
    // Index 0 is the program path and is skipped.
    for (qsizetype i = 1; i < all.size(); ++i) arguments.push_back(all[i].toStdString());
    commandLine.ParseArguments(arguments);
    // An invalid command line ends start-up before any frame is made.
    if (!commandLine.Valid()) return false;
    m_workFolder = launch.folder;

    m_frame = std::make_unique<CMainFrame>(&m_commands);
    // The frame is published before OnCreate; if OnCreate or OnNewDocument fails,
    // DestroyMainWindow unpublishes and deletes it.
    CMainFrame::SetMainWindow(m_frame.get());
    PreLoadState();
    if (!m_frame->OnCreate() || !m_document.OnNewDocument()) {
        DestroyMainWindow();
        return false;
    }
    // The view is a child of the frame, and SetView gives the frame ownership of it.
    auto* view = new CModelViewerView(m_frame.get());
    view->Create();
    m_frame->SetView(view);
    view->SetWorkFolder(m_workFolder);
    m_frame->resize(1280, 800);
    m_frame->show();
    // The first update runs from the event loop: its About box and file dialog are
    // modal and need the window on screen.
    QTimer::singleShot(0, view, [view] { view->OnInitialUpdate(); });
    return true;
}

void CQuonEditorViewApp::DestroyMainWindow()
{
    if (m_frame) {
        // Clearing the pointer first means MainWindow() returns null, not a frame that is being
        // destroyed. The m_frame check makes a second call, such as the one from the destructor,
        // do nothing.
        CMainFrame::SetMainWindow(nullptr);
        m_frame.reset();
    }
}

int CQuonEditorViewApp::ExitInstance()
{
    // The hooks and popup sources are cleared before the recent-file list and the guard are
    // released.
    ShellHooks::Instance().showAboutDialog = nullptr;
    RemoveDialogHooks();
    RemovePopupHooks();
    SetPopupSources({}, {});
    m_recentFiles.reset();
    m_instanceGuard.reset();
    return 0;
}
