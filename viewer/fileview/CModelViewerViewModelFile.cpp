// Model files and the view state they carry besides the store.
#include "viewer/render/CModelViewerView.h"

#include "outside/CModelDataMng.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "viewer/files/FileFormatConstants.h"
#include "viewer/files/ModelFile.h"
#include "viewer/files/ViewFilesState.h"
#include "viewer/files/ViewProgress.h"
#include "viewer/render/LongWorkGuard.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QThread>

#include <mutex>

namespace {

constexpr int kTinPictureTexture = 3;
constexpr int kTinPictureTextureShown = 4;

}  // namespace

void CModelViewerView::ShowFilesMessage(const std::string& text, unsigned flags)
{
    if (QThread::currentThread() == thread()) {
        tessara::MessageBox(text, filetexts::kCaption, flags);
        return;
    }
    QMetaObject::invokeMethod(
        this, [text, flags] { tessara::MessageBox(text, filetexts::kCaption, flags); }, Qt::QueuedConnection);
}

void CModelViewerView::CollectSceneState()
{
    ModelViewState& st = m_files->scene;
    st.rotationCentre = {m_rotationCentre.x(), m_rotationCentre.y(), m_rotationCentre.z()};
    st.frame.pointRenderMode = m_pointColourMode;
    const ViewSettings& v = m_settings;
    st.displaySwitches = {v.cadSwitch, v.partSwitch, v.tinEdgeSwitch, v.tinPointSwitch, v.paper, v.grid,
                          v.axis,      v.tinPictureMode, v.xyzMark, v.compassMark, v.sizeCaption};
}

void CModelViewerView::ApplySceneState(std::uint16_t /*flags*/, std::uint16_t version)
{
    ModelViewState& st = m_files->scene;
    m_rotationCentre = QVector3D(st.rotationCentre[0], st.rotationCentre[1], st.rotationCentre[2]);
    m_pointColourMode = st.frame.pointRenderMode;
    if (version != fileformat::kModelVersion0103) {
        ViewSettings& v = m_settings;
        const auto& d = st.displaySwitches;
        v.cadSwitch = d[0], v.partSwitch = d[1], v.tinEdgeSwitch = d[2], v.tinPointSwitch = d[3];
        v.paper = d[4], v.grid = d[5], v.axis = d[6], v.tinPictureMode = d[7];
        v.xyzMark = d[8], v.compassMark = d[9], v.sizeCaption = d[10];
    }
    if (m_settings.tinPictureMode == kTinPictureTexture) m_settings.tinPictureMode = kTinPictureTextureShown;
}

int CModelViewerView::SaveModelArchive(const std::string& path, std::uint16_t contentFlags)
{
    LongWorkGuard saving(LongWorkGuard::Kind::Saving);
    ModelFile::SaveResult saved = ModelFile::SaveResult::WriteFailed;
    {
        std::lock_guard lock(ViewMutex());
        if (!FileCommandStillConfirmedLocked()) return 0;
        CollectSceneState();
        saved = ModelFile::Save(path, *m_modelStore, m_files->scene, contentFlags);
    }
    if (saved == ModelFile::SaveResult::Ok) return 1;
    // The caller's box names the file and the reason the save left on this thread.
    const tessara::SaveFailure& failure = tessara::LastSaveFailure();
    tessara::Log("model file %s not saved: %s", path.c_str(),
                 failure.kind == tessara::SaveFailure::Kind::None ? "the archive could not be written"
                                                                  : tessara::SaveFailureReason(failure).c_str());
    return 0;
}

int CModelViewerView::LoadModelArchive(const std::string& path)
{
    LongWorkGuard loading(LongWorkGuard::Kind::Other);
    ModelFile::Loaded loaded;
    const ModelFile::LoadResult read = ModelFile::Read(path, loaded);
    if (read != ModelFile::LoadResult::Ok) {
        tessara::Log("model file %s not opened: %s", path.c_str(), ModelFile::LoadFailureReason(read, loaded).c_str());
        return 0;
    }
    // Clicks and presses made while the file was read (the UI thread read none) go
    // to the pane and the picture they were made on, before the scene and its tree
    // are replaced: the pane's commands keep their node and wait their turn.
    QGuiApplication::sync();
    {
        std::lock_guard lock(ViewMutex());
        if (!FileCommandStillConfirmedLocked()) return 0;
        if (!ModelFile::FitsInto(loaded, *m_modelStore)) {
            tessara::Log("model file %s not opened: %s", path.c_str(),
                         ModelFile::LoadFailureReason(ModelFile::LoadResult::DoesNotFit, loaded).c_str());
            return 0;
        }
        if (loaded.flags & (fileformat::kViewCloud | fileformat::kCadTin)) {
            // The picture is not part of the file: its copy goes, the caller loads
            // it again. The placement goes too, unless the file holds its own,
            // which the install then puts in its stead.
            const std::string copy = TextureCopyPath();
            if (!copy.empty() && tessara::FileExists(copy)) tessara::DeleteFile(copy);
            for (int i = 0; i < 4; ++i) m_files->scene.texturePlacement[std::size_t(i)] = 0.0;
            m_files->textureDropped.store(1);
        }
        ModelFile::Install(loaded, *m_modelStore, m_files->scene, m_files->clearData);
        m_files->sceneLoads.fetch_add(1, std::memory_order_acq_rel);
        ApplySceneState(loaded.flags, loaded.version);
        InvalidateAllBuffers();
    }
    // A new scene: what was done to the one it replaced cannot be undone on it.
    m_files->undo0.Clear();
    m_files->undo1.Clear();
    RebuildPickCache();
    m_groupTreeDirty = 1;
    InvalidateScene();
    return 1;
}
