// Undo snapshots: whole sections written before a change and read back over it.
#include "viewer/render/CModelViewerView.h"

#include "outside/CModelDataMng.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/ScratchFolder.h"
#include "platform/MessageBox.h"
#include "viewer/files/FileFormatConstants.h"
#include "viewer/files/GroupIds.h"
#include "viewer/files/ModelFile.h"
#include "viewer/files/ViewFilesState.h"
#include "viewer/files/ViewProgress.h"
#include "viewer/render/LongWorkGuard.h"

#include <mutex>
#include <optional>

namespace {

void DeleteStepFiles(const std::string& snapshot)
{
    for (const std::string& file : {snapshot, UndoList::PictureName(snapshot)})
        if (tessara::FileExists(file)) tessara::DeleteFile(file);
}

}  // namespace

std::string CModelViewerView::PushUndoSnapshotLocked(std::uint16_t contentFlags, std::string& failure)
{
    bool unwritten = false;
    const std::string step = ReserveUndoSnapshotLocked(contentFlags, failure, unwritten);
    if (!step.empty()) m_files->undo0.Keep(step);
    if (unwritten) EndUndoHistoryLocked();
    return step;
}

std::string CModelViewerView::ReserveUndoSnapshotLocked(std::uint16_t contentFlags, std::string& failure,
                                                        bool& unwritten)
{
    if (!m_files->undo0.Usable()) {
        // No folder for snapshots: the change goes on, and the user hears once that
        // it cannot be undone.
        if (!m_files->undoOffTold.exchange(true)) failure = filetexts::kUndoOff;
        return {};
    }
    // The group records follow the list as it stands; the step names their groups.
    std::vector<std::uint64_t> saved;
    if (contentFlags & (fileformat::kGroupPoints | fileformat::kGroupTins)) {
        for (const auto& g : m_modelStore->m_groups)
            if (g) saved.push_back(groupid::Of(*g));
    }
    const auto name = m_files->undo0.ReserveSlot(std::move(saved));
    if (!name) return {};
    // A snapshot is complete under its name but not synced: the next start
    // deletes it, so a crash loses nothing the disk would have kept.
    CollectSceneState();
    tessara::ResetLastSaveFailure();
    const ModelFile::SaveResult written =
        ModelFile::Save(*name, *m_modelStore, m_files->scene, contentFlags, ModelFile::Durability::Scratch);
    if (written == ModelFile::SaveResult::Ok) return *name;
    // A failed save frees its slot again, so the next push does not reuse a
    // name whose file was never written.
    m_files->undo0.Forget(*name);
    unwritten = true;
    const std::string folder = m_files->scratch ? m_files->scratch->Parent() : tessara::TempFolder();
    const tessara::SaveFailure why = tessara::LastSaveFailure();
    tessara::Log("undo snapshot %s not written%s", name->c_str(), tessara::SaveFailureNote(why).c_str());
    failure = filetexts::UndoStepLostText(why, folder, !m_files->undo0.Empty());
    return {};
}

void CModelViewerView::EndUndoHistoryLocked()
{
    // 元に戻す undoes the last change and only it: a change it cannot undo ends
    // the history, as the commands that cannot be undone do.
    ClearUndoFiles(0);
    ClearUndoFiles(1);
}

std::string CModelViewerView::PushUndoSnapshot(std::uint16_t contentFlags)
{
    std::string failure;
    std::string step;
    {
        std::lock_guard lock(ViewMutex());
        step = PushUndoSnapshotLocked(contentFlags, failure);
    }
    if (!failure.empty()) ShowFilesMessage(failure, tessara::MB_OK | tessara::MB_ICONHAND);
    return step;
}

CModelViewerView::ConfirmedScene CModelViewerView::ConfirmScene() const
{
    return ConfirmedScene{m_files->hostLoads.load(std::memory_order_acquire)};
}

bool CModelViewerView::HostChangedSince(const ConfirmedScene& confirmed) const
{
    return m_files->hostLoads.load(std::memory_order_acquire) != confirmed.hostLoads;
}

bool CModelViewerView::SceneReplacedSince(std::uint64_t shown) const
{
    return m_files->sceneLoads.load(std::memory_order_acquire) != shown;
}

CModelViewerView::ConfirmedAct CModelViewerView::ActOnConfirmed(const ConfirmedScene& confirmed,
                                                                std::uint16_t contentFlags,
                                                                const std::function<bool(const std::string& step)>& act,
                                                                const std::function<bool()>& hasWork)
{
    std::string failure;
    ConfirmedAct result = ConfirmedAct::Done;
    {
        std::lock_guard lock(ViewMutex());
        if (HostChangedSince(confirmed)) return ConfirmedAct::HostChanged;
        // Known to change nothing: no snapshot at all.
        if (hasWork && !hasWork()) return ConfirmedAct::NothingChanged;
        // The step is kept, and a full list loses its oldest, only once the command
        // has changed something; otherwise the history stays as it was.
        bool unwritten = false;
        const std::string step =
            contentFlags != 0 ? ReserveUndoSnapshotLocked(contentFlags, failure, unwritten) : std::string();
        if (act(step)) {
            if (!step.empty()) m_files->undo0.Keep(step);
            if (unwritten) EndUndoHistoryLocked();
        } else {
            DropUndoStep(step);
            // Nothing changed, so nothing was lost: the history stays, unsaid.
            if (unwritten) failure.clear();
            result = ConfirmedAct::NothingChanged;
        }
    }
    if (!failure.empty()) ShowFilesMessage(failure, tessara::MB_OK | tessara::MB_ICONHAND);
    return result;
}

void CModelViewerView::TellHostChangedMeanwhile()
{
    tessara::MessageBox(filetexts::kHostChangedMeanwhile, filetexts::kCaption,
                        tessara::MB_OK | tessara::MB_ICONINFORMATION, this);
}

void CModelViewerView::DropUndoStep(const std::string& step)
{
    if (step.empty()) return;
    m_files->undo0.Forget(step);
    DeleteStepFiles(step);
}

void CModelViewerView::NoteUndoGroupAdded(const std::string& step, CPCloudMng& group)
{
    if (!step.empty()) m_files->undo0.NoteGroupAdded(step, groupid::Of(group));
}

void CModelViewerView::NoteUndoHeaderSet(const std::string& step, CPCloudMng& group, std::uint8_t fields)
{
    if (!step.empty()) m_files->undo0.NoteHeaderSet(step, groupid::Of(group), fields);
}

void CModelViewerView::NoteUndoLayersShownSet(const std::string& step, std::uint16_t layers)
{
    if (!step.empty() && layers != 0) m_files->undo0.NoteLayersShownSet(step, layers);
}

void CModelViewerView::KeepPictureForUndo(const std::string& step)
{
    if (step.empty()) return;
    const std::string copy = TextureCopyPath();
    if (!copy.empty() && tessara::FileExists(copy)) tessara::CopyFileOver(copy, UndoList::PictureName(step));
    m_files->undo0.NotePictureReplaced(step);
}

int CModelViewerView::LoadUndoSnapshot(const UndoStep& step)
{
    ModelFile::Loaded loaded;
    if (ModelFile::Read(step.file, loaded) != ModelFile::LoadResult::Ok || !ModelFile::FitsStep(loaded, step)) return 0;
    // The user's display settings survive the undo; the snapshot's switches do not.
    const ViewSettings keptSettings = m_settings;
    const short keptRenderMode = m_pointColourMode;
    ModelFile::Restore(loaded, step, *m_modelStore, m_files->scene, m_files->clearData);
    ApplySceneState(loaded.flags, loaded.version);
    m_settings = keptSettings;
    m_pointColourMode = keptRenderMode;
    // Every buffer is rebuilt, so a base elevation the snapshot changed recolours too.
    InvalidateAllBuffers();
    return 1;
}

void CModelViewerView::ClearUndoFiles(int list)
{
    (list == 0 ? m_files->undo0 : m_files->undo1).Clear();
}

bool CModelViewerView::CanUndo() const
{
    return m_files && !m_files->undo0.Empty();
}

void CModelViewerView::Undo()
{
    SetMainFrameStatusText(filetexts::kUndoRunning);
    std::optional<UndoStep> step;
    int restored = 0;
    {
        // One command from the step taken to the restore complete: a host load that
        // arrives meanwhile waits for the lock and is the newest step afterwards, and
        // one that came first is the newest step already, so the undo takes it. Paint
        // only tries the lock and skips its frames while the snapshot is read.
        LongWorkGuard undoing(LongWorkGuard::Kind::Other);
        std::lock_guard lock(ViewMutex());
        step = m_files->undo0.TakeNewest();
        if (step) restored = LoadUndoSnapshot(*step);
    }
    if (!step) {
        SetMainFrameStatusText(filetexts::kUndoDone);
        return;
    }
    if (restored != 1) {
        // Nothing was restored: say so instead of reporting success, and free the
        // slot the unreadable file holds.
        DeleteStepFiles(step->file);
        SetMainFrameStatusText("");
        tessara::MessageBox(filetexts::kOpenFailed, filetexts::kCaption, tessara::MB_OK | tessara::MB_ICONHAND);
        return;
    }
    // The picture is no part of a snapshot: it stays as it is, unless the command
    // replaced it; then the one it replaced comes back (or none, if there was none).
    if (step->pictureReplaced) {
        const std::string kept = UndoList::PictureName(step->file);
        if (tessara::FileExists(kept)) {
            CreateTextureFromBitmap(kept);
        } else {
            const std::string copy = TextureCopyPath();
            if (!copy.empty() && tessara::FileExists(copy)) tessara::DeleteFile(copy);
            m_files->textureDropped.store(1);
        }
    }
    DeleteStepFiles(step->file);
    RebuildPickCache();
    m_groupTreeDirty = 1;
    InvalidateLegends();
    InvalidateScene();
    SetMainFrameStatusText(filetexts::kUndoDone);
    // A step taken before a load of another survey frame brings the frame back: what
    // the measuring tools hold of the one undone goes, in words.
    GiveUpHeldOfReplacedFrame();
}
