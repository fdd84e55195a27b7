/*
 * The main model view's lifetime and command wiring. The constructor builds a message target whose
 * callback sends every view message through HandleViewMessage into the command map, then sets up
 * buffers, files, commands, settings and pixel resources. Create fills the command map and starts
 * the pipe worker thread. The destructor shuts the message target down first, stops the worker,
 * and only then releases commands, files, GL objects and the hooked tooltips. A process-wide
 * pointer names one view as the stroke collector, and CollectFontStroke appends strokes to that
 * view's list.
 */
#include "viewer/render/CModelViewerView.h"
#include "platform/Log.h"

#include <QOpenGLTexture>

#include <exception>

#include "outside/CModelDataMng.h"
#include "platform/IProfile.h"
#include "platform/UiMessageTarget.h"
#include "viewer/render/PixelResources.h"
#include "viewer/render/ShellHooks.h"

namespace {

// Every coordinate of every point slot starts at this value (see the constructor), which marks the
// slot as not set yet.
constexpr double kUnsetCoordinate = 1e-16;

// Commands the view takes and does nothing with (file new, save and the like).
constexpr unsigned kEmptyCommands[] = {57600, 57603, 32771, 32773, 32802, 35208, 32814, 32821, 32822, 32836};

// The undo keys (Ctrl+Z, Alt+Backspace) and the ribbon's 元に戻す.
constexpr unsigned kUndoKeyCommand = 57643;
// The undo key command has no handler of its own. BuildCommandMap forwards it to whatever is
// registered under this id.
constexpr unsigned kUndoCommand = 32800;

}  // namespace

CModelViewerView::CModelViewerView(QWidget* parent)
    : COpenGLBaseView(parent), m_modelStore(std::make_unique<CModelDataMng>())
{
    // The lambda captures this. The destructor shuts the target down before anything else goes, so
    // no message reaches a view being torn down.
    m_messageTarget = std::make_unique<tessara::UiMessageTarget>(
        [this](unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
            return HandleViewMessage(message, wParam, lParam);
        });
    for (auto& slot : m_pointSlots) slot = {kUnsetCoordinate, kUnsetCoordinate, kUnsetCoordinate};
    InitBuffers();
    InitFiles();
    InitCommands();
    // Both pick indices start at -1, which lies outside any valid index.
    m_pickedGroup = -1;
    m_pickedPoint = -1;
    m_groupTreeDirty = 1;
    m_legendDirty = 0;
    LoadViewSettings(m_settings);
    m_backgroundColour = BackgroundColourOf(m_settings.background);
    // These point into m_settings, a member of the view, so they stay valid for the view's life
    // and always see the loaded values.
    m_perspectiveMode = &m_settings.projection;
    m_mouseDragType = &m_settings.mouseType;
    LoadPixelResources();
    m_pickTolerance = 5;
    m_vertexPointSize = 10;
    setAcceptDrops(true);
}

CModelViewerView::~CModelViewerView()
{
    // The worker holds a pointer to this view: it stops before anything goes. A send
    // it is blocked in returns once the message target is shut down.
    m_messageTarget->Shutdown();
    // The worker stops only after the target's shutdown, so a send it is blocked in has already
    // returned.
    StopPipeWorker();
    ReleaseCommands();
    ReleaseFiles();
    SaveViewSettings(m_settings);
    // GL objects go while their context is current; the base's own release then
    // finds nothing of ours left.
    if (context() != nullptr && IsGlReady()) {
        makeCurrent();
        ReleaseViewGl();
        doneCurrent();
    }
    const ShellHooks& hooks = ShellHooks::Instance();
    if (hooks.closeDistanceToolTips) hooks.closeDistanceToolTips();
    if (hooks.closeListHint) hooks.closeListHint();
    if (hooks.closeSectionToolTips) hooks.closeSectionToolTips();
    // The global is cleared only when it names this view, so another view that collects strokes is
    // left alone.
    if (StrokeCollectorView() == this) SetStrokeCollectorView(nullptr);
}

void CModelViewerView::Create()
{
    BuildCommandMap();
    StartPipeWorker();
}

void CModelViewerView::OnInitialUpdate()
{
    tessara::IProfile* profile = tessara::AppProfile();
    // A missing profile counts as 1. With a profile, the dialog shows for any stored value above
    // 0; a stored 0 skips it.
    const int showAbout = profile == nullptr ? 1 : profile->GetProfileInt("SectionGlView", "psKeyLicenseView", 1);
    if (showAbout > 0 || profile == nullptr) {
        if (const auto& show = ShellHooks::Instance().showAboutDialog; show) show();
    }
    m_legendDirty = 1;
    OnFileOpen();
}

void CModelViewerView::BuildCommandMap()
{
    RegisterFileCommands(m_commands);
    // Each of these ids gets a handler that does nothing, so dispatch finds it and the command is
    // taken.
    for (unsigned id : kEmptyCommands) m_commands.On(id, [] {});
    RegisterEditCommands(m_commands);
    // The handler is looked up when the key arrives, not when it is registered, so it follows
    // whatever RegisterEditCommands put under kUndoCommand. If there is none, the key does
    // nothing.
    m_commands.On(kUndoKeyCommand, [this] {
        if (const CommandMap::Handler* undo = m_commands.FindCommand(kUndoCommand)) (*undo)();
    });
    m_commands.OnUpdate(kUndoKeyCommand, [this](CommandUi& ui) {
        if (const CommandMap::UpdateHandler* update = m_commands.FindUpdate(kUndoCommand)) (*update)(ui);
    });
}

std::intptr_t CModelViewerView::HandleViewMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    // No exception leaves the message target: a failure is logged with the message number and the
    // call returns 0.
    try {
        return m_commands.Dispatch(message, wParam, lParam);
    } catch (const std::exception& e) {
        tessara::Log("view: message %u failed: %s", message, e.what());
    } catch (...) {
        tessara::Log("view: message %u failed", message);
    }
    return 0;
}

void CModelViewerView::LoadPixelResources()
{
    // Each resource is loaded by id and copied into a buffer of the named byte size.
    m_markerSprite = PixelResources::CopyInto(PixelResources::Load(33000), kMarkerSpriteBytes);
    m_overlayStrip = PixelResources::CopyInto(PixelResources::Load(35205), kOverlayStripBytes);
    m_overlaySquareA = PixelResources::CopyInto(PixelResources::Load(35206), kOverlaySquareBytes);
    m_overlaySquareB = PixelResources::CopyInto(PixelResources::Load(35207), kOverlaySquareBytes);
}

void CModelViewerView::StartPipeWorker()
{
    // A second Create while the worker runs does not start another one.
    if (m_pipeWorker.Running()) return;
    m_pipeWorker.Start([this](WorkerStopToken& stop) { PipeServerLoop(stop); });
}

void CModelViewerView::StopPipeWorker()
{
    m_pipeWorker.Stop();
}

void CModelViewerView::ReleaseViewGl()
{
    ReleaseAxisGridGl();
    ReleaseBuffersGl();
}

int CModelViewerView::IsBusy()
{
    // Reports busy while either work object exists.
    return (m_workObject1 != nullptr || m_workObject2 != nullptr) ? 1 : 0;
}

void CModelViewerView::OnDropFiles() {}

// ---------------------------------------------------------------- stroke-font collector

namespace {
CModelViewerView* g_strokeCollectorView = nullptr;   // UI thread only
}

CModelViewerView* CModelViewerView::StrokeCollectorView()
{
    return g_strokeCollectorView;
}

void CModelViewerView::SetStrokeCollectorView(CModelViewerView* view)
{
    g_strokeCollectorView = view;
}

int CModelViewerView::CollectFontStroke(const double* stroke)
{
    // Always returns 1. With no collector view or a null stroke, the stroke is dropped. A stroke
    // must hold at least six doubles; exactly six are copied.
    if (g_strokeCollectorView == nullptr || stroke == nullptr) return 1;
    std::array<double, 6> line{};
    std::copy_n(stroke, 6, line.begin());
    g_strokeCollectorView->m_fontStrokes.push_back(line);
    return 1;
}
