#include "viewer/app/CMainFrame.h"

#include <QGuiApplication>
#include <QScreen>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QWindow>
#include <QDockWidget>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/IProfile.h"
#include "platform/MessageBox.h"
#include "platform/ModalScope.h"
#include "viewer/app/AppLook.h"
#include "viewer/app/CloseRules.h"
#include "viewer/app/InputBehindBox.h"
#include "viewer/grouppane/CGroupPaneDock.h"
#include "viewer/grouppane/CGroupView.h"
#include "viewer/app/RibbonBar.h"
#include "viewer/app/RibbonLayout.h"
#include "viewer/dialogs/LegendSlots.h"
#include "viewer/files/ViewProgress.h"
#include "viewer/render/CModelViewerView.h"
#include "viewer/render/LongWorkGuard.h"
#include "viewer/render/WorkInputFilter.h"
#include "viewer/render/ShellHooks.h"
#include "viewer/render/ViewConstants.h"

namespace {

constexpr int kIdleUpdateMs = 200;
constexpr const char* kCaption = "ORVANE SurfLook(Free)";
// A command pressed while the viewer was busy that could no longer run at its turn;
// %1: its name(s).
constexpr const char* kQueuedCommandRefused = "処理中に押された「%1」は、処理の終了後に実行できませんでした。";
// A group-pane command whose node went before its turn; %1: its name.
constexpr const char* kPressTargetGone = "処理中に押された「%1」は、そのグループがなくなったため実行できませんでした。";
// A tool's click on the view while work holds it (a progress); %1: the tool's name.
constexpr const char* kClickRefused = "処理中のため、「%1」のクリックは実行できません。処理の終了後に操作してください。";
// A click whose vertex, edge or face went before its turn; %1: the tool's name.
constexpr const char* kClickedGone = "「%1」のクリックは、クリックした箇所がその後変わったため実行しませんでした。";
// A click on a picture that a load (of the host, or a model) replaced before its
// turn; %1: the tool's name.
constexpr const char* kClickOnReplacedScene = "「%1」のクリックは、その後データが読み込まれて表示が変わったため実行しませんでした。";
// A click made while the viewer was busy that no tool took at its turn (none was on).
constexpr const char* kClickNoTool =
    "処理中のビューのクリックは、その順番でオンになっているツールがなかったため実行しませんでした。";
// A click taken at its turn by a TIN edit that needs the vertex or edge it
// highlights, made before that tool was on; %1: the tool's name.
constexpr const char* kClickBeforeTool =
    "「%1」のクリックは、ツールがオンになる前の表示でクリックされたため実行しませんでした。もう一度クリックして下さい。";
// The window's close when it comes while a command runs: it waits for its turn.
constexpr unsigned kCloseWindowId = 61536;

CMainFrame* g_mainWindow = nullptr;

struct ShortcutDef {
    const char* keys;
    unsigned id;
};

// Accelerators of the frame.
constexpr ShortcutDef kShortcuts[] = {
    {"Ctrl+N", 57600},       {"Ctrl+O", 57601},    {"Ctrl+S", 57603},         {"Ctrl+P", 57607},
    {"Ctrl+Z", 57643},       {"Alt+Backspace", 57643}, {"Ctrl+X", 57635},     {"Shift+Del", 57635},
    {"Ctrl+C", 57634},       {"Ctrl+Ins", 57634},  {"Ctrl+V", 57637},         {"Shift+Ins", 57637},
    {"F6", 57680},           {"Shift+F6", 57681},
};

struct CommandNameDef {
    unsigned id;
    const char* name;
};

// Names of the commands the ribbon does not show: the keys, the group pane's menu.
constexpr CommandNameDef kOtherCommandNames[] = {
    {57643, "元に戻す"},        {kDeleteKeyCommand, "削除"},  {kDeleteDialogApplyCommand, "削除画面のOK"}, {57600, "新規作成"},  {57601, "開く"},
    {57603, "上書き保存"},      {57607, "印刷"},              {57635, "切り取り"},  {57634, "コピー"},
    {57637, "貼り付け"},        {57680, "次のウィンドウ"},    {57681, "前のウィンドウ"},
    {grouppane::kGroupDelete, "グループの削除"},    {grouppane::kGroupDeleteAll, "グループの全て削除"},
    {grouppane::kGroupCopy, "点群を複製"},          {grouppane::kGroupRename, "名称変更"},
    {grouppane::kGroupProperty, "グループプロパティ"}, {grouppane::kGroupShowAll, "全て表示"},
    {grouppane::kGroupHideAll, "全て非表示"},
    {grouppane::kGroupColour, "グループ色"},       {grouppane::kGroupCheck, "表示の切り替え"},       {kCloseWindowId, "閉じる"},
};

const char* RibbonName(const std::vector<RibbonButtonDef>& buttons, unsigned id)
{
    for (const RibbonButtonDef& button : buttons) {
        if (button.id == id && button.menu.empty()) return button.text;
        if (const char* name = RibbonName(button.menu, id)) return name;
    }
    return nullptr;
}

}  // namespace

CMainFrame* CMainFrame::MainWindow()
{
    return g_mainWindow;
}

void CMainFrame::SetMainWindow(CMainFrame* frame)
{
    if (g_mainWindow != nullptr) FrameLink::Leave(g_mainWindow);
    g_mainWindow = frame;
    if (frame != nullptr) FrameLink::SetMain(frame);
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    LayoutLegendWindows();
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    LayoutLegendWindows();
}

CModelViewerView* GetActiveDocumentView()
{
    CMainFrame* frame = CMainFrame::MainWindow();
    return frame == nullptr ? nullptr : frame->GetActiveView();
}

CMainFrame::CMainFrame(const CommandMap* applicationCommands) : m_applicationCommands(applicationCommands)
{
    setWindowTitle(kCaption);
    if (tessara::IProfile* profile = tessara::AppProfile()) {
        const int look = profile->GetProfileInt(AppLook::kProfileSection, AppLook::kProfileKey,
                                                static_cast<int>(AppLook::kDefaultLook));
        m_lookId = static_cast<unsigned>(look);
    } else {
        m_lookId = AppLook::kDefaultLook;
    }
    BuildCommandMap();
    m_router.SetChain({&m_commands, m_applicationCommands});
}

CMainFrame::~CMainFrame()
{
    if (m_groupPane != nullptr) {
        m_groupPane->Overlay()->removeEventFilter(this);
        m_groupPane->removeEventFilter(this);
    }
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    if (m_workEndedHookSet) {
        LongWorkGuard::SetWorkEndedHook(nullptr);
        tessara::ModalScope::SetEndedHook(nullptr);
    }
    if (g_mainWindow == this) g_mainWindow = nullptr;
    FrameLink::Leave(this);
}

bool CMainFrame::OnCreate()
{
    m_ribbon = new RibbonBar(this);
    setMenuWidget(m_ribbon);
    // Pressed during long work, its buttons reach the router, which queues them.
    m_ribbon->setProperty(WorkInputFilter::kTakesInput, true);
    connect(m_ribbon, &RibbonBar::CommandTriggered, this, [this](unsigned id) { RouteCommand(id); });
    connect(m_ribbon, &RibbonBar::KeyboardLeft, this, [this] {
        if (QWidget* centre = centralWidget())
            centre->setFocus(Qt::ShortcutFocusReason);
    });
    BuildStatusBar();
    BuildGroupPane();
    BuildShortcuts();
    OnApplicationLook(m_lookId);
    m_idleTimer = new QTimer(this);
    connect(m_idleTimer, &QTimer::timeout, this, &CMainFrame::UpdateCommandUi);
    m_idleTimer->start(kIdleUpdateMs);
    UpdateCommandUi();
    // Commands pressed while a command, long work of this thread or a modal box ran
    // run once it has ended, one by one.
    LongWorkGuard::SetWorkEndedHook([this] { ScheduleQueuedCommands(); });
    tessara::ModalScope::SetEndedHook([this] {
        RestoreTextAfterRefusal();
        ScheduleQueuedCommands();
    });
    m_router.SetCommandEndedHook([this] { ScheduleQueuedCommands(); });
    m_workEndedHookSet = true;
    // A click, key or close on this window while a box is open in front of it is
    // refused, as on every desktop: the box comes to the front and the status bar
    // says why nothing happened.
    m_inputBehindBox = std::make_unique<InputBehindBox>([this](InputBehindBox::Kind kind) {
        if (m_refusedText.isEmpty()) m_textBeforeRefusal = m_messagePane->text();
        m_refusedText = QString::fromUtf8(kind == InputBehindBox::Kind::Close ? InputBehindBox::kCloseRefused
                                                                               : InputBehindBox::kPressRefused);
        SetStatusText(m_refusedText);
    });
    // A shortcut's command is asked whether it is enabled when its key comes, not
    // at the last idle update: the UI thread may have been busy since.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    return true;
}

void CMainFrame::BuildCommandMap()
{
    m_commands.OnRange(kFirstLookId, kLastLookId, [this](unsigned id) { OnApplicationLook(id); });
    m_commands.OnUpdateRange(kFirstLookId, kLastLookId,
                             [this](unsigned id, CommandUi& ui) { ui.checked = id == m_lookId; });
    // Printing happens only in print preview, which this program does not offer.
    m_commands.On(57607, [] {});
    m_commands.On(57608, [] {});
    m_commands.On(57609, [] {});
    m_commands.OnUpdate(57609, [](CommandUi& ui) { ui.checked = false; });
    m_commands.On(kAbortButtonId, [this] { OnAbortButton(); });
    // Long work that pumps events refuses every command but the one that stops it.
    m_router.AllowDuringLongWork(kAbortButtonId);
    m_commands.On(57680, [this] { focusNextChild(); });
    // The group pane: the ribbon's button shows or hides it; its commands go to it.
    m_commands.On(grouppane::kShowGroupPane, [this] {
        if (m_groupPane != nullptr)
            m_groupPane->ShowPane(!m_groupPane->PaneShown());
    });
    for (unsigned id : {grouppane::kGroupDelete, grouppane::kGroupDeleteAll, grouppane::kGroupRename, grouppane::kGroupShowAll,
                        grouppane::kGroupHideAll, grouppane::kGroupCopy, grouppane::kGroupProperty,
                        grouppane::kGroupColour, grouppane::kGroupCheck}) {
        m_commands.On(id, [this, id] {
            if (m_groupView != nullptr)
                m_groupView->OnCommand(id);
        });
        m_commands.OnUpdate(id, [this, id](CommandUi& ui) {
            ui.enabled = m_groupView != nullptr && m_groupView->IsCommandEnabled(id).value_or(false);
        });
    }
    m_commands.On(57681, [this] { focusPreviousChild(); });
    // A close that came while a command ran, at its turn: asks as usual.
    m_commands.On(kCloseWindowId, [this] {
        m_closeTurn = true;
        close();
        m_closeTurn = false;
    });
}

void CMainFrame::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName("statusBar");
    m_messagePane = new QLabel(this);
    m_messagePane->setObjectName("messagePane");
    m_messagePane->setAccessibleName("メッセージ");
    // The host's status texts and the names in the viewer's own show as written.
    m_messagePane->setTextFormat(Qt::PlainText);
    m_messagePane->setText(filetexts::kIdle);
    bar->addWidget(m_messagePane, 1);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName("progressBar");
    m_progressBar->setAccessibleName("進捗バー");
    m_progressBar->setFixedSize(90, 22);
    m_progressBar->setRange(0, 1);
    m_progressBar->setValue(0);
    bar->addPermanentWidget(m_progressBar);
    m_abortButton = new QPushButton("中止", this);
    m_abortButton->setObjectName("abortButton");
    m_abortButton->setAccessibleName("中止ボタン");
    m_abortButton->setProperty("commandId", kAbortButtonId);
    m_abortButton->setProperty(WorkInputFilter::kTakesInput, true);
    bar->addPermanentWidget(m_abortButton);
    connect(m_abortButton, &QPushButton::clicked, this, [this] { RouteCommand(kAbortButtonId); });
    // Hidden until a piece of work shows its progress.
    m_progressBar->hide();
    m_abortButton->hide();
}

void CMainFrame::BuildGroupPane()
{
    m_groupPane = new CGroupPaneDock("グループ一覧", this);
    m_groupPane->setObjectName("groupPane");
    m_groupPane->setProperty("paneId", 35000);
    m_groupView = new CGroupView([this] { return GetActiveView(); }, m_groupPane);
    m_groupView->setMinimumWidth(200);
    m_groupView->InstallHooks();
    m_groupPane->Attach(m_groupView, tessara::AppProfile());
    m_groupPane->Overlay()->installEventFilter(this);
    m_groupPane->installEventFilter(this);
}

QRect CMainFrame::PaneOverView() const
{
    if (m_groupPane == nullptr)
        return {};
    const QWidget* over = m_groupPane->Overlay();
    if (over->isVisible())
        return QRect(over->mapToGlobal(QPoint(0, 0)), over->size());
    if (m_groupPane->isFloating() && m_groupPane->isVisible())
        return m_groupPane->frameGeometry();
    return {};
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // A key the display addressed to a box or dialog that has closed meanwhile (typed
    // right after its answer, read once the box had gone) is the user's key for this
    // window: a shortcut's runs its command in turn.
    if (type == QEvent::KeyPress && watched->isWindowType()) {
        const auto* window = static_cast<QWindow*>(watched);
        if (window != windowHandle() && !window->isVisible() && RouteShortcutKey(*static_cast<QKeyEvent*>(event)))
            return true;
    }
    if (type == QEvent::ShortcutOverride && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this)
        UpdateShortcutStates();
    if (m_groupPane != nullptr && (watched == m_groupPane->Overlay() || watched == m_groupPane) &&
        (type == QEvent::Show || type == QEvent::Hide || type == QEvent::Move || type == QEvent::Resize)) {
        // The legends moved over the view: the next frame places the aids beside them.
        if (LayoutLegendWindows() && m_view != nullptr)
            m_view->InvalidateScene();
    }
    return QMainWindow::eventFilter(watched, event);
}

QDockWidget* CMainFrame::GroupPane() const
{
    return m_groupPane;
}

void CMainFrame::BuildShortcuts()
{
    for (const ShortcutDef& def : kShortcuts) {
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(QString::fromLatin1(def.keys)));
        action->setShortcutContext(Qt::WindowShortcut);
        action->setProperty("commandId", def.id);
        const unsigned id = def.id;
        connect(action, &QAction::triggered, this, [this, id] { RouteCommand(id); });
        addAction(action);
    }
}

void CMainFrame::SetView(CModelViewerView* view)
{
    m_view = view;
    setCentralWidget(view);
    m_router.SetChain({view != nullptr ? &view->Commands() : nullptr, &m_commands, m_applicationCommands});
    UpdateCommandUi();
}

bool CMainFrame::RouteCommand(unsigned id)
{
    // Commands pressed while the viewer was busy go first: the order pressed.
    if (m_router.Queued() > 0 && !m_router.Busy()) RunQueuedCommands();
    if (m_closing) return false;
    const bool routed = m_router.Route(id);
    if (!routed && m_router.Queued() > 0 && !m_router.Busy()) ScheduleQueuedCommands();
    UpdateCommandUi();
    return routed;
}

bool CMainFrame::RouteShortcutKey(const QKeyEvent& event)
{
    const QKeySequence pressed(event.keyCombination());
    for (QAction* action : actions()) {
        const QVariant id = action->property("commandId");
        if (id.isValid() && action->shortcut() == pressed && m_router.Handled(id.toUInt())) {
            RouteCommand(id.toUInt());
            return true;
        }
    }
    return false;
}

void CMainFrame::keyPressEvent(QKeyEvent* event)
{
    // A key the window got while it was not the active window (read late, after a box
    // had closed and before the focus came back) is not taken as a shortcut: it is
    // still the user's command for this window, and waits its turn like one.
    if (RouteShortcutKey(*event)) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool CMainFrame::PressCommand(unsigned id)
{
    if (!m_router.Handled(id)) return false;
    RouteCommand(id);
    return true;
}

bool CMainFrame::PressOn(unsigned id, PressAct act)
{
    // Commands pressed while the viewer was busy go first: the order pressed.
    if (m_router.Queued() > 0 && !m_router.Busy()) RunQueuedCommands();
    if (m_closing) return true;
    bool queued = false;
    const PressTurn turn = m_router.Route(id, std::move(act), &queued);
    if (!queued && turn != PressTurn::Ran) TellPressNotRun(id, turn);
    if (queued && !m_router.Busy()) ScheduleQueuedCommands();
    UpdateCommandUi();
    return true;
}

bool CMainFrame::PressWouldWait() const { return m_router.Busy() || m_router.Queued() > 0; }

bool CMainFrame::PressesQueued() const { return m_router.Queued() > 0; }

void CMainFrame::TellPressNotRun(unsigned id, PressTurn why)
{
    if (why == PressTurn::Ran) return;
    QString name = CommandName(id);
    if (name.isEmpty()) name = QString::number(id);
    const char* text = kQueuedCommandRefused;
    switch (why) {
    case PressTurn::TargetGone: text = kPressTargetGone; break;
    case PressTurn::ClickedGone: text = kClickedGone; break;
    case PressTurn::SceneReplaced: text = kClickOnReplacedScene; break;
    case PressTurn::Refused: text = kClickRefused; break;
    case PressTurn::NotTaken:
        if (id == 0) {
            SetStatusText(QString::fromUtf8(kClickNoTool));
            return;
        }
        text = kClickBeforeTool;
        break;
    case PressTurn::Ran:
    case PressTurn::Disabled: break;
    }
    SetStatusText(QString::fromUtf8(text).arg(name));
}

QString CMainFrame::CommandName(unsigned id)
{
    for (const RibbonCategoryDef& category : RibbonLayout::Categories())
        for (const RibbonPanelDef& panel : category.panels)
            if (const char* name = RibbonName(panel.buttons, id)) return QString::fromUtf8(name);
    for (const CommandNameDef& def : kOtherCommandNames)
        if (def.id == id) return QString::fromUtf8(def.name);
    return {};
}

void CMainFrame::RestoreTextAfterRefusal()
{
    // The word on a press refused behind a box goes with the box, unless the
    // command has said something since.
    if (m_refusedText.isEmpty()) return;
    if (m_messagePane != nullptr && m_messagePane->text() == m_refusedText) SetStatusText(m_textBeforeRefusal);
    m_refusedText.clear();
}

void CMainFrame::ScheduleQueuedCommands()
{
    if (m_queuedRunPosted || m_router.Queued() == 0) return;
    m_queuedRunPosted = true;
    QTimer::singleShot(0, this, [this] {
        m_queuedRunPosted = false;
        RunQueuedCommands();
    });
}

void CMainFrame::RunQueuedCommands()
{
    // A window that is closing starts nothing more.
    if (m_closing) return;
    const std::vector<CommandRouter::Refused> refused = m_router.RunQueuedTurns();
    QStringList names;
    for (const CommandRouter::Refused& press : refused) {
        if (press.why != PressTurn::Disabled) continue;
        const QString name = CommandName(press.id);
        names.append(name.isEmpty() ? QString::number(press.id) : name);
    }
    if (!names.isEmpty())
        SetStatusText(QString::fromUtf8(kQueuedCommandRefused).arg(names.join(QStringLiteral("」「"))));
    // A press whose node or picture went says so (the last one, when several did).
    for (const CommandRouter::Refused& press : refused)
        if (press.why != PressTurn::Disabled) TellPressNotRun(press.id, press.why);
    UpdateCommandUi();
}

void CMainFrame::UpdateCommandUi()
{
    if (m_ribbon != nullptr) m_ribbon->UpdateCommandUi(m_router);
    UpdateShortcutStates();
    if (m_abortButton != nullptr) m_abortButton->setEnabled(m_router.QueryUi(kAbortButtonId).enabled);
}

void CMainFrame::UpdateShortcutStates()
{
    for (QAction* action : actions()) {
        const QVariant id = action->property("commandId");
        if (id.isValid()) action->setEnabled(m_router.Pressable(id.toUInt(), action->isEnabled()));
    }
}

void CMainFrame::OnApplicationLook(unsigned id)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_lookId = id;
    setPalette(AppLook::PaletteFor(id, m_office2007Style));
    update();
    if (tessara::IProfile* profile = tessara::AppProfile()) {
        profile->WriteProfileInt(AppLook::kProfileSection, AppLook::kProfileKey, static_cast<int>(id));
    }
    QApplication::restoreOverrideCursor();
}

void CMainFrame::SetStatusText(const QString& text)
{
    if (m_messagePane != nullptr) m_messagePane->setText(text);
}

// ---------------------------------------------------------------- progress and abort

void CMainFrame::UpdateProgress(unsigned max, unsigned pos, int showAbort)
{
    if (QThread::currentThread() != thread()) {
        // Never block the worker: a UI thread waiting for the view lock would deadlock.
        QMetaObject::invokeMethod(
            this, [this, max, pos, showAbort] { UpdateProgressOnUiThread(max, pos, showAbort); },
            Qt::QueuedConnection);
        return;
    }
    UpdateProgressOnUiThread(max, pos, showAbort);
}

void CMainFrame::UpdateProgressOnUiThread(unsigned max, unsigned pos, int showAbort)
{
    if (!m_abort.WorkRunning()) m_abort.OnProgressShown();
    // A range of 0..0 would put the bar into busy mode.
    const int top = static_cast<int>(std::clamp<unsigned>(max, 1u, 0x7FFFFFFFu));
    m_progressBar->setRange(0, top);
    m_progressBar->setValue(static_cast<int>(std::min<unsigned>(pos, static_cast<unsigned>(top))));
    m_progressBar->show();
    m_abortButton->setVisible(showAbort != 0);
    RelayoutStatusBar();
}

void CMainFrame::EndProgress()
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this] { EndProgressOnUiThread(); }, Qt::QueuedConnection);
        return;
    }
    EndProgressOnUiThread();
}

void CMainFrame::EndProgressOnUiThread()
{
    m_abort.OnProgressEnded();
    m_progressBar->hide();
    m_abortButton->hide();
    RelayoutStatusBar();
}

void CMainFrame::RelayoutStatusBar()
{
    statusBar()->update();
}

void CMainFrame::OnAbortButton()
{
    m_abort.AskAbort([this] {
        return tessara::MessageBox("処理を中止します。よろしいですか？", kCaption, tessara::MB_YESNO, this);
    });
}

// ---------------------------------------------------------------- closing

CloseRules::Decision CMainFrame::DecideClose()
{
    const CloseRules::Decision decision = CloseRules::Decide(
        m_view != nullptr, LongWorkGuard::SavingInProgress(), LongWorkGuard::OtherWorkInProgress());
    if (decision == CloseRules::Decision::RefuseSaving)
        tessara::MessageBox("ファイル保存中のため終了できません。", kCaption, tessara::MB_ICONHAND, this);
    if (decision == CloseRules::Decision::RefuseBusy)
        tessara::MessageBox("データの適正処理を行っています\nしばらく待って処理を実行してください。", kCaption,
                            tessara::MB_ICONWARNING, this);
    return decision;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // A close that comes while a command runs (its boxes take the presses that came
    // while the UI thread was busy) waits for its turn as a pressed command does;
    // during long work that pumps events, or a wait for the host, it is decided now.
    if (m_view != nullptr && !m_closeTurn && m_router.Busy() && !LongWorkGuard::CommandsWaitOnThisThread() &&
        !LongWorkGuard::SavingInProgress() && !LongWorkGuard::OtherWorkInProgress()) {
        m_router.Queue(kCloseWindowId);
        event->ignore();
        return;
    }
    const CloseRules::Decision decision = DecideClose();
    if (decision == CloseRules::Decision::CloseNow) {
        m_closing = true;
        event->accept();
        return;
    }
    if (decision != CloseRules::Decision::Ask) {
        event->ignore();
        return;
    }
    const int answer = tessara::MessageBox("アプリケーションを終了してよろしいですか？", kCaption,
                                           tessara::MB_YESNO | tessara::MB_ICONQUESTION, this);
    // While the question was open the host may have started an exchange (a load
    // whose file it has handed over) or other long work may have begun: the window
    // stays, as it would have before the question, so every exchange gets its reply.
    if (answer != tessara::IDYES || DecideClose() != CloseRules::Decision::Ask) {
        event->ignore();
        return;
    }
    const ShellHooks& hooks = ShellHooks::Instance();
    if (hooks.closeElevationLegend) hooks.closeElevationLegend();
    if (hooks.closeSlopeLegend) hooks.closeSlopeLegend();
    if (hooks.closeIntensityLegend) hooks.closeIntensityLegend();
    if (m_idleTimer != nullptr) m_idleTimer->stop();
    m_closing = true;
    event->accept();
}

bool CMainFrame::GroupPaneVisible() const
{
    return m_groupPane != nullptr && m_groupPane->PaneShown();
}

void CMainFrame::SetGroupPaneVisible(bool visible)
{
    if (m_groupPane != nullptr)
        m_groupPane->ShowPane(visible);
}

bool CMainFrame::MoveMainWindow(int left, int top, int right, int bottom)
{
    // The host may send any rectangle: only what lies on the screen's free area is used.
    const QRect wanted(QPoint(left, top), QPoint(right - 1, bottom - 1));
    QScreen* screen = QGuiApplication::screenAt(wanted.center());
    if (screen == nullptr)
        screen = this->screen();
    if (screen == nullptr || right <= left || bottom <= top)
        return false;
    const QRect placed = wanted.intersected(screen->availableGeometry());
    if (placed.isEmpty())
        return false;
    if (isMaximized() || isMinimized())
        showNormal();
    setGeometry(placed);
    update();
    return true;
}
