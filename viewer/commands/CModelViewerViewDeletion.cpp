// Removing data from the scene: the delete dialog's apply and close messages, the
// Delete key, deletion by elevation, of everything shown and of all data, and the
// CAD figure selection mode.
//
// Questions and the undo snapshot come first, then the store under the lock; the
// boxes and status texts after it is released.

#include "viewer/render/CModelViewerView.h"

#include "outside/CModelDataMng.h"
#include "platform/MessageBox.h"
#include "viewer/buffers/GroupGpuData.h"
#include "viewer/buffers/ViewBuffersState.h"
#include "viewer/commands/Deletion.h"
#include "viewer/dialogs/CDeleteDlg.h"
#include "viewer/files/ViewFilesState.h"
#include "viewer/files/ViewProgress.h"
#include "viewer/render/FrameLink.h"
#include "viewer/render/ViewConstants.h"
#include "viewer/render/WorkInputFilter.h"

#include <mutex>

namespace {

// Removes data from the scene: the selected points or CAD figures, the points by elevation range,
// everything shown, or all data, started by commands or by the delete dialog's messages. Each path
// first reads the scene and takes a ConfirmedScene, then asks the user, then cancels refinement
// and changes the store inside ActOnConfirmed or a hold of the view mutex. The *Locked helpers run
// inside that hold, flag groups' GPU data for rebuild and mark render-book kinds for release.
// Redraw flags and status texts follow once the hold ends, and OnEditCad switches m_toolMode
// between point and CAD selection.
constexpr unsigned kEditCad = 32801;
constexpr unsigned kDeleteDialog = 32803;
// Content masks handed to ActOnConfirmed: points 0x01, CAD figures 0x04, and both together 0x05
// (0x01 | 0x04).
constexpr std::uint16_t kPointsContent = 0x01;
constexpr std::uint16_t kCadContent = 0x04;
constexpr std::uint16_t kPointsAndCadContent = 0x05;
// Values of m_toolMode; the deletion paths act only in these two modes.
constexpr std::uint8_t kPointMode = 0;
constexpr std::uint8_t kCadMode = 6;
constexpr const char* kEditCadPrompt = "CAD図形の編集を行います。（Ctrl＋：解除選択  Shift＋:追加選択）";

// Returns the pressed button's code, which callers compare with IDYES or IDOK.
int Ask(QWidget* owner, const char* text, unsigned flags)
{
    return tessara::MessageBox(text, filetexts::kCaption, flags, owner);
}

// Marks each listed kind's buffers as pending release and not built.
void Release(RenderBook& book, std::initializer_list<DrawableKind> kinds)
{
    for (DrawableKind k : kinds) {
        book.Kind(k).releasePending = 1;
        book.Kind(k).built = 0;
    }
}

// Indices with no group, or a group without GPU data, are skipped.
void MarkGroups(CModelDataMng& store, const std::vector<std::int64_t>& groups)
{
    for (std::int64_t i : groups)
        if (CPCloudMng* g = store.GetGroup(i))
            if (GroupGpuData* data = GroupGpuData::Find(*g))
                data->rebuildRequested = 1;
}

} // namespace

void CModelViewerView::RegisterDeletionCommands(CommandMap& map)
{
    map.On(kDeleteDialog, [this] { ShowDeleteDialog(); });
    map.On(kDeleteKeyCommand, [this] { DeleteSelection(); });
    map.On(kDeleteDialogApplyCommand, [this] { OnDeleteDlgApply(0, 0); });
    map.On(kEditCad, [this] { OnEditCad(); });
    // The dialog's OK starts a command like any button: it waits for the command or
    // work running now, and never deletes beside it.
    map.OnMessage(CDeleteDlg::kMsgApply, [this](std::uintptr_t w, std::intptr_t l) {
        // When there is no main frame or PressCommand declines, the apply runs here at once.
        if (FrameLink* frame = FrameLink::Main(); frame != nullptr && frame->PressCommand(kDeleteDialogApplyCommand))
            return std::intptr_t{1};
        return OnDeleteDlgApply(w, l);
    });
    map.OnMessage(CDeleteDlg::kMsgClosed, [this](std::uintptr_t w, std::intptr_t l) { return OnDeleteDlgClose(w, l); });
}

void CModelViewerView::ShowDeleteDialog()
{
    // A second request only brings the existing dialog forward, so at most one is open.
    if (m_deleteDlg != nullptr) {
        m_deleteDlg->activateWindow();
        m_deleteDlg->setFocus();
        return;
    }
    m_deleteDlg = new CDeleteDlg(&m_settings, this, &MessageTarget());
    // Its OK pressed during long work reaches the router, which queues it.
    m_deleteDlg->setProperty(WorkInputFilter::kTakesInput, true);
    m_deleteDlg->show();
}

void CModelViewerView::OnDeleteRange() { ShowDeleteDialog(); }

std::intptr_t CModelViewerView::OnDeleteDlgClose(std::uintptr_t, std::intptr_t)
{
    if (m_deleteDlg != nullptr) {
        m_deleteDlg->hide();
        // deleteLater defers destruction to the event loop; the null pointer lets the next
        // ShowDeleteDialog build a fresh dialog.
        m_deleteDlg->deleteLater();
        m_deleteDlg = nullptr;
    }
    return 1;
}

std::intptr_t CModelViewerView::OnDeleteDlgApply(std::uintptr_t, std::intptr_t)
{
    // 0 deletes everything shown, 1 the selection with status texts, 2 by elevation; any other
    // mode does nothing and returns 1.
    switch (m_settings.deleteMode) {
    case 0:
        return OnDeleteAllShown();
    case 1:
        return DeleteSelectionWithQuestion(true, tessara::MB_ICONINFORMATION);
    case 2:
        return DeleteByElevationWithQuestion();
    default:
        return 1;
    }
}

void CModelViewerView::DeleteSelection()
{
    // The Delete key is ignored silently in other tool modes, while the dialog path below tells
    // the user.
    if (m_toolMode != kPointMode && m_toolMode != kCadMode)
        return;
    DeleteSelectionWithQuestion(false, tessara::MB_ICONWARNING);
}

int CModelViewerView::DeleteSelectionWithQuestion(bool statusTexts, unsigned nothingIcon)
{
    const bool points = m_toolMode == kPointMode;
    if (!points && m_toolMode != kCadMode) {
        Ask(this, deletion::kNothingSelected, tessara::MB_ICONINFORMATION);
        return 1;
    }
    // The selection counted is the one the user confirms: a host load after this
    // count (which clears the selection or replaces the figures) refuses the deletion.
    ConfirmedScene confirmed;
    // -1 is the fallback when ReadStore doesn't run the reader; it leads to the busy box, unlike a
    // real count of 0.
    const std::int64_t count = ReadStore<std::int64_t>(
        [&](const CModelDataMng& store) {
            confirmed = ConfirmScene();
            return points ? deletion::CountShownSelectedPoints(store, BuffersState().pickBuckets)
                          : deletion::CountSelectedCadOnShownLayers(store, BuffersState().selectedCadElements);
        },
        -1);
    if (count < 0) {
        Ask(this, filetexts::kBusy, tessara::MB_ICONWARNING);
        return 0;
    }
    // The points path of the dialog shows a plain box.
    const unsigned emptyIcon = statusTexts && points ? 0u : nothingIcon;
    if (count == 0) {
        Ask(this, deletion::kNothingSelected, tessara::MB_OK | emptyIcon);
        return 1;
    }
    if (Ask(this, points ? deletion::kAskPoints : deletion::kAskFigures, tessara::MB_YESNO | tessara::MB_ICONQUESTION) !=
        tessara::IDYES)
        return 0;
    if (statusTexts)
        SetMainFrameStatusText(deletion::kDeleting);
    CancelRefinement();
    const ConfirmedAct acted = ActOnConfirmed(confirmed, points ? kPointsContent : kCadContent, [&](const std::string&) {
        return points ? RemovePointsLocked([this](CModelDataMng& store) {
            return deletion::DeleteSelectedPoints(store, BuffersState().pickBuckets);
        })
                      : DeleteSelectedCadFiguresLocked();
    });
    // Anything but Done leaves the status text cleared; HostChanged is told as such, and a removal
    // that changed nothing is reported as nothing selected.
    if (acted != ConfirmedAct::Done) {
        if (statusTexts)
            SetMainFrameStatusText("");
        if (acted == ConfirmedAct::HostChanged)
            TellHostChangedMeanwhile();
        else
            Ask(this, deletion::kNothingSelected, tessara::MB_OK | emptyIcon);
        return 0;
    }
    // Redraw flags are set only after ActOnConfirmed has returned.
    AfterDataRemoved(points ? RemovedData::Points : RemovedData::Figures);
    if (statusTexts)
        SetMainFrameStatusText(points ? deletion::kDonePoints : deletion::kDoneFigures);
    return 1;
}

int CModelViewerView::DeleteByElevationWithQuestion()
{
    // Nonzero deletes outside the two bounds, zero inside them.
    const bool outside = m_settings.elevationDeleteMode != 0;
    // Taken before the question, so a host load while the box is open makes ActOnConfirmed report
    // HostChanged.
    const ConfirmedScene confirmed = ConfirmScene();
    if (Ask(this, outside ? deletion::kAskOutside : deletion::kAskInside,
            tessara::MB_YESNO | tessara::MB_ICONQUESTION) != tessara::IDYES)
        return 0;
    SetMainFrameStatusText(deletion::kDeleting);
    // When no range comes back, ActOnConfirmed is never called and the nothing-in-range box
    // follows.
    const auto range = deletion::OrderBounds(m_settings.elevationBound1, m_settings.elevationBound2);
    CancelRefinement();
    // The points the user looked at when answering: a host load meanwhile refuses.
    const ConfirmedAct acted =
        !range ? ConfirmedAct::NothingChanged
               : ActOnConfirmed(confirmed, kPointsAndCadContent, [&](const std::string&) {
                     return RemovePointsLocked(
                         [&](CModelDataMng& store) { return deletion::DeleteByElevation(store, *range, outside); });
                 });
    if (acted != ConfirmedAct::Done) {
        // No point lay in the range (no step kept), or the host changed the scene:
        // either way the user hears why nothing went.
        SetMainFrameStatusText("");
        if (acted == ConfirmedAct::HostChanged)
            TellHostChangedMeanwhile();
        else
            Ask(this, outside ? deletion::kNothingOutside : deletion::kNothingInside,
                tessara::MB_OK | tessara::MB_ICONINFORMATION);
        return 0;
    }
    AfterDataRemoved(RemovedData::Points);
    SetMainFrameStatusText(deletion::kDoneRange);
    return 1;
}

bool CModelViewerView::RemovePointsLocked(const std::function<std::vector<std::int64_t>(CModelDataMng&)>& remove)
{
    CModelDataMng& store = ModelStore();
    // Success is judged by the stored point total, not by the changed-group list: 1000 before and
    // 1000 after returns false.
    const std::int64_t before = deletion::StoredPoints(store);
    const std::vector<std::int64_t> changed = remove(store);
    MarkGroups(store, changed);
    // Point numbers are dropped after every removal, since the remaining points may be renumbered.
    Release(BuffersState().book, {DrawableKind::GroupCloud, DrawableKind::Selection});
    ForgetPointNumbers();
    return deletion::StoredPoints(store) != before;
}

bool CModelViewerView::DeleteSelectedCadFiguresLocked()
{
    // Released before erasing, so no built figure buffer outlives the figures it showed.
    Release(BuffersState().book, {DrawableKind::CadFigure, DrawableKind::CadHighlight});
    const std::int64_t erased = deletion::DeleteSelectedCadFigures(ModelStore(), BuffersState().selectedCadElements);
    // Selection and picked list are cleared even when nothing was erased.
    ClearSelection();
    ClearPickedList();
    if (erased > 0)
        FilesState().sceneChanged = 1;
    return erased > 0;
}

void CModelViewerView::AfterDataRemoved(RemovedData removed)
{
    m_groupTreeDirty = 1;
    // Only point removal invalidates the legends; figure removal leaves them.
    if (removed == RemovedData::Points)
        InvalidateLegends();
    InvalidateScene();
}

int CModelViewerView::OnDeleteAllShown()
{
    const int hidden = ReadStore<int>(
        [](const CModelDataMng& store) {
            // 0 (root group shown and nothing hidden) deletes all data; 1 deletes only what is
            // shown.
            return store.IsShowRootGroup() != 0 && !deletion::AnythingHidden(store) ? 0 : 1;
        },
        -1);
    if (hidden < 0) {
        Ask(this, filetexts::kBusy, tessara::MB_ICONWARNING);
        return 0;
    }
    return ConfirmAndDeleteAll(hidden == 1);
}

int CModelViewerView::DeleteAllData() { return ConfirmAndDeleteAll(false); }

int CModelViewerView::ConfirmAndDeleteAll(bool onlyShown)
{
    // Two confirmations; cancelling either returns 0 before anything is changed.
    if (Ask(this, onlyShown ? deletion::kAllShownFirst : deletion::kAllDataFirst,
            tessara::MB_OKCANCEL | tessara::MB_ICONQUESTION) != tessara::IDOK)
        return 0;
    if (Ask(this, deletion::kAllSecond, tessara::MB_OKCANCEL | tessara::MB_ICONHAND) != tessara::IDOK)
        return 0;
    SetMainFrameStatusText(deletion::kWait);
    CancelRefinement();
    {
        // The scene as it is now, a host load of meanwhile included, goes as the
        // question said; the history goes in the same hold, so that no load's step
        // slips in between and brings the deleted data back.
        std::lock_guard lock(ViewMutex());
        // Both undo lists are emptied, so this deletion keeps no step.
        ClearUndoFiles(0);
        ClearUndoFiles(1);
        if (onlyShown)
            DeleteAllShownLocked();
        else
            ClearAllDataLocked();
    }
    // Runs after the lock_guard scope ends, outside the hold.
    AfterAllDataCleared();
    SetMainFrameStatusText(deletion::kDoneAll);
    return 1;
}

void CModelViewerView::DeleteAllShownLocked()
{
    CModelDataMng& store = ModelStore();
    // With the root group hidden nothing is removed or marked.
    if (store.IsShowRootGroup() == 0)
        return;
    std::vector<std::int64_t> all;
    // Every group index is marked for rebuild, shown or not.
    for (int i = 0; i < store.GetGroupCount(); ++i)
        all.push_back(i);
    MarkGroups(store, all);
    RenderBook& book = BuffersState().book;
    // Group, CAD, part layer and view-cloud kinds are all released, since any of them may hold
    // shown data.
    Release(book, {DrawableKind::GroupCloud, DrawableKind::Selection, DrawableKind::GroupTinFaces,
                   DrawableKind::GroupTinTextured, DrawableKind::GroupTinEdges, DrawableKind::GroupTinVertices,
                   DrawableKind::CadFigure, DrawableKind::CadHighlight, DrawableKind::CadTinFaces,
                   DrawableKind::CadTinTextured, DrawableKind::CadTinEdges, DrawableKind::CadTinVertices,
                   DrawableKind::PartLayer, DrawableKind::ViewCloud, DrawableKind::ViewCloudTinFaces,
                   DrawableKind::ViewCloudTinTextured, DrawableKind::ViewCloudTinEdges,
                   DrawableKind::ViewCloudTinVertices});
    deletion::DeleteAllShown(store);
    ClearSelection();
    ForgetPointNumbers();
    FilesState().sceneChanged = 1;
}

void CModelViewerView::OnEditCad()
{
    // Leaving CAD mode restores the edit prompt and clears the selection; entering it clears the
    // pick buckets and sets edit mode 0 instead. Both reset the drag state.
    if (m_toolMode == kCadMode) {
        m_toolMode = kPointMode;
        ShowEditPrompt();
        ResetDragState();
        ClearSelection();
    } else {
        m_toolMode = kCadMode;
        SetMainFrameStatusText(kEditCadPrompt);
        ResetDragState();
        ClearPickBuckets();
        SetEditMode(0);
    }
    InvalidateScene();
}
