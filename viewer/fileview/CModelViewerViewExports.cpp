// The open and save commands: the model file with its picture, and the save
// dispatcher that picks the writer by the path's extension. UI thread only; message
// boxes and status texts are shown with the view mutex released.
#include "viewer/render/CModelViewerView.h"

#include "outside/CModelDataMng.h"
#include "outside/StoreMarkers.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Files.h"
#include "platform/IProfile.h"
#include "platform/MemoryProfile.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "platform/UiMessages.h"
#include "viewer/files/ExportFileName.h"
#include "viewer/files/ExportHooks.h"
#include "viewer/files/LandXmlExport.h"
#include "viewer/files/LasDump.h"
#include "viewer/files/LasExport.h"
#include "viewer/files/PointTextExport.h"
#include "viewer/files/ViewFilesState.h"
#include "viewer/files/ViewProgress.h"
#include "viewer/render/FrameLink.h"
#include "viewer/render/LongWorkGuard.h"

#include <QApplication>
#include <QCursor>

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

constexpr const char* kNoPoints = "保存する点群が存在しません。";
constexpr const char* kNoTin = "保存するTINが存在しません。";
constexpr const char* kSaved = "ファイルを保存しました。";
constexpr const char* kOpenFailed = "ファイルを開くことができませんでした\nデータが破損している可能性があります";
constexpr const char* kOpenMissing = "ファイルが見つかりません。\n";
constexpr const char* kXyzSection = "VurXyzExport";

struct PathParts {
    std::string folder;     // with its final '/'
    std::string name;       // without the extension
    std::string extension;  // from the last dot, as written
    std::string lower;      // the extension in lower case
};

PathParts SplitPath(const std::string& path)
{
    PathParts p;
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    p.folder = path.substr(0, nameAt);
    const std::string file = path.substr(nameAt);
    const std::size_t dot = file.find_last_of('.');
    p.name = dot == std::string::npos ? file : file.substr(0, dot);
    p.extension = dot == std::string::npos ? "" : file.substr(dot);
    p.lower = p.extension;
    std::transform(p.lower.begin(), p.lower.end(), p.lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return p;
}

double CommaScale(int index)
{
    switch (index) {
    case 1: return 10.0;
    case 2: return 100.0;
    case 3: return 0.1;
    case 4: return 0.01;
    default: return 1.0;
    }
}

// Whether a save to path is split into numbered files ("name(1).ext", ...).
bool SplitSave(const ViewSettings& settings, const std::string& path)
{
    const std::string lower = SplitPath(path).lower;
    const bool limit = (settings.lasSplitMode == 1 && settings.lasSizeLimitMb > 0) ||
                       (settings.lasSplitMode == 2 && settings.lasCountLimit > 0);
    return limit && (lower == ".las" || lower == ".xyz");
}

int Box(const std::string& text, unsigned flags) { return tessara::MessageBox(text, filetexts::kCaption, flags); }

bool AnyShownTin(const CModelDataMng& store)
{
    if (!store.IsShowRootGroup()) return false;
    const auto shownTin = [](const CPCloudMng& g) {
        return g.IsShowGroup() && g.IsShowTin() && g.GetTriangleCount() > 0;
    };
    for (int i = 0; i < store.GetGroupCount(); ++i)
        if (const CPCloudMng* g = store.GetGroup(i); g && shownTin(*g)) return true;
    if (store.IsShowCADGroup() && store.IsShowCADTin() && store.m_cadTin.GetTriangleCount() > 0) return true;
    if (shownTin(store.m_viewCloud)) return true;
    if (store.IsShow3DStructureGroup()) {
        if (store.IsShowBuildTin())
            for (int s = 0; s < 6; ++s)
                if (store.m_structure[std::size_t(s)].GetTriangleCount() > 0) return true;
        const int shown[6] = {store.IsShowRoadBridgeTin(), store.IsShowLightingTin(), store.IsShowUtilityPoleTin(),
                              store.IsShowHighTowerTin(), store.IsShowRailRoadTin(), store.IsShowChimneyTin()};
        for (int k = 0; k < 6; ++k)
            if (shown[k] && store.m_structure[std::size_t(6 + k)].GetTriangleCount() > 0) return true;
    }
    return false;
}

// The outcome of a slow save: the status text by message, then a box. 1 when saved.
// A failure names the file and the reason.
int ReportSave(CModelViewerView& view, bool ok, const char* savedStatus, const char* failedStatus,
               const std::string& path, const std::string& reason = std::string(),
               const std::string& after = std::string())
{
    // The status tells the outcome before the box does: the box waits for the user,
    // and the status bar behind it must not still say the save is running.
    if (!ok) {
        view.SendStatusText(failedStatus);
        Box(filetexts::SaveFailedText(path, reason) + after, tessara::MB_OK | tessara::MB_ICONHAND);
        return 0;
    }
    view.SendStatusText(savedStatus);
    Box(kSaved, tessara::MB_OK | tessara::MB_ICONINFORMATION);
    return 1;
}

// Keeps the window alive while a tool runs.
void PumpWhileWaiting()
{
    tessara::PumpPendingEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Marks an export running: a second export is refused, and so is closing.
class ExportBusyScope {
public:
    explicit ExportBusyScope(std::atomic<int>& flag) : m_flag(flag) { m_flag.store(1); }
    ~ExportBusyScope() { m_flag.store(0); }
    ExportBusyScope(const ExportBusyScope&) = delete;
    ExportBusyScope& operator=(const ExportBusyScope&) = delete;

private:
    std::atomic<int>& m_flag;
    LongWorkGuard m_saving{LongWorkGuard::Kind::Saving};
};

}  // namespace

bool CModelViewerView::FileCommandStillConfirmedLocked()
{
    if (!m_fileConfirmed || !HostChangedSince(*m_fileConfirmed)) return true;
    m_fileRefused = true;
    return false;
}

void CModelViewerView::OnFileOpen()
{
    if (FrameLink::Main() == nullptr) return;
    // The model replaces the scene the user saw when choosing it: a host load while
    // the file dialog was open (or before the model is installed) keeps the scene
    // with the host's data, and the user is told.
    const ConfirmedScene confirmed = ConfirmScene();
    const auto chosen = TheExportHooks().chooseFile(WorkFolder(), "tpf", "データの呼び出し");
    if (!chosen) return;
    if (HostChangedSince(confirmed)) {
        TellHostChangedMeanwhile();
        return;
    }
    // The file may have gone between the choice and the load: that is not damage.
    if (!tessara::FileExists(*chosen)) {
        Box(kOpenMissing + *chosen, tessara::MB_OK | tessara::MB_ICONHAND);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetMainFrameStatusText("ファイルを開いています");
    const std::string keptFileName = m_files->currentFileName;
    m_files->currentFileName = *chosen;
    double keptBase = 0;
    {
        std::lock_guard lock(ViewMutex());
        keptBase = m_files->scene.frame.baseElevation;
    }
    m_fileConfirmed = confirmed;
    m_fileRefused = false;
    const int loaded = LoadModelArchive(*chosen);
    m_fileConfirmed.reset();
    // Clicks made while the new scene was put in place go to the picture they were
    // made on: on a scene replaced since, they are dropped in words (the load
    // delivered those made while it read the file).
    QGuiApplication::sync();
    if (m_fileRefused) {
        m_fileRefused = false;
        m_files->currentFileName = keptFileName;
        QApplication::restoreOverrideCursor();
        SetMainFrameStatusText(filetexts::kIdle);
        TellHostChangedMeanwhile();
        return;
    }
    if (loaded) {
        const PathParts parts = SplitPath(*chosen);
        // The picture beside the model, "name.jpg" else in any letter case.
        std::string picture = parts.folder + parts.name + ".jpg";
        if (!tessara::FileExists(picture)) {
            picture.clear();
            for (const auto& entry : tessara::ListFiles(parts.folder, "jpg"))
                if (SplitPath(entry.path).name == parts.name) picture = entry.path;
        }
        if (!picture.empty()) {
            cv::Mat image = cv::imread(picture, cv::IMREAD_COLOR);
            // The bitmap goes through the view's own scratch folder.
            const std::string bitmap = m_files->ScratchFile("~tmp_Texture.bmp");
            if (!image.empty() && image.total() > 0 && !bitmap.empty()) {
                if (cv::imwrite(bitmap, image) && tessara::FileExists(bitmap)) {
                    CreateTextureFromBitmap(bitmap);
                    tessara::DeleteFile(bitmap);
                }
            }
        }
        bool baseChanged = false;
        {
            std::lock_guard lock(ViewMutex());
            const double base = m_files->scene.frame.baseElevation;
            baseChanged = std::isnan(base) || std::isnan(keptBase) || base != keptBase;
            if (baseChanged) InvalidateAllBuffers();
        }
        OnShowUp();
    } else {
        Box(kOpenFailed, tessara::MB_OK | tessara::MB_ICONHAND);
    }
    m_groupTreeDirty = 1;
    m_legendDirty = 1;
    // The new scene, the camera fitted to it, counts as seen once a frame of it is on
    // screen: a click made on a frame before is dropped in words.
    if (loaded) ShowLoadedScene();
    QApplication::restoreOverrideCursor();
    update();
    SetMainFrameStatusText("ファイルの読み込みが完了しました");
    // What the measuring tools hold of the survey frame replaced goes, in words.
    if (loaded) GiveUpHeldOfReplacedFrame();
    EndMainFrameProgress();
}

void CModelViewerView::OnFileExport()
{
    if (m_files->exportBusy.load() != 0) {
        Box(filetexts::kBusy, tessara::MB_OK | tessara::MB_ICONWARNING);
        return;
    }
    // What the status bar said of an earlier save is no longer the news.
    SetMainFrameStatusText(filetexts::kIdle);
    const std::string folder = WorkFolder();
    if (!folder.empty() && !tessara::FolderExists(folder)) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (!tessara::FolderExists(folder)) {
            Box("作業フォルダを作成できませんでした。\n" + folder, tessara::MB_OK | tessara::MB_ICONHAND);
            return;
        }
    }
    // The file dialog, and every question after it, asks about the scene as it is now.
    const ConfirmedScene confirmed = ConfirmScene();
    int filter = exportfile::kDefaultFilter;
    std::string suggested;
    for (;;) {
        const auto typed = TheExportHooks().chooseSaveFile(folder, filter, suggested);
        if (!typed) return;
        const std::string path = exportfile::ResolvePath(folder, *typed, filter);
        if (path.empty()) return;
        // An existing file is replaced only when the user says so; otherwise the
        // dialog comes back with the name. A save split into numbered files asks
        // about those.
        const bool numbered = SplitSave(m_settings, path);
        std::vector<std::string> existing = exportfile::ExistingTargets(path, numbered);
        // Of a split save's numbered files, those it will not write go; a folder named
        // so is none of them.
        std::optional<std::vector<std::string>> notWritten;
        if (numbered) {
            notWritten = SplitFilesNotWritten(path, existing);
            exportfile::LeaveOutFolders(existing, notWritten);
        }
        // A file the user protected, and a name that stands for no regular file (a
        // FIFO, a device, a socket, a folder, a link to none of them), is never
        // replaced, nor is such a file removed (a link removed is the link alone): no
        // question is asked, the box says which and why, and the dialog comes back
        // with the name.
        if (const std::optional<std::string> refused =
                FirstUnreplaceable(numbered ? existing : std::vector{path},
                                   notWritten ? *notWritten : std::vector<std::string>())) {
            tessara::Log("export to %s refused: %s%s", path.c_str(), refused->c_str(),
                         tessara::SaveFailureNote(tessara::LastSaveFailure()).c_str());
            SetMainFrameStatusText(filetexts::kSaveFailed);
            Box(filetexts::SaveFailedText(*refused), tessara::MB_OK | tessara::MB_ICONHAND);
            suggested = path;
            continue;
        }
        if (!existing.empty()) {
            const std::string question =
                numbered ? exportfile::OverwriteQuestion(existing, notWritten)
                         : exportfile::OverwriteQuestion(existing.front());
            if (Box(question, tessara::MB_YESNO | tessara::MB_ICONWARNING) != tessara::IDYES) {
                suggested = path;
                continue;
            }
        }
        // What the user agreed to replace; the split save removes those it does not write.
        m_files->replacedFiles = numbered ? existing : std::vector<std::string>();
        SaveFile(path, confirmed);
        m_files->replacedFiles.clear();
        return;
    }
}

std::optional<std::string> CModelViewerView::FirstUnreplaceable(const std::vector<std::string>& files,
                                                                 const std::vector<std::string>& removed)
{
    const tessara::ProtectedFilesKept keepProtected;
    tessara::ResetLastSaveFailure();
    for (const std::string& file : files) {
        const bool removes = std::find(removed.begin(), removed.end(), file) != removed.end();
        if (removes ? !tessara::RemovableEntry(file) : !tessara::ReplaceableTarget(file)) return file;
    }
    tessara::ResetLastSaveFailure();
    return std::nullopt;
}

std::optional<std::vector<std::string>> CModelViewerView::SplitFilesNotWritten(const std::string& path,
                                                                               const std::vector<std::string>& existing)
{
    // A save by size writes as many text files as its lines fill: not known before.
    const bool las = SplitPath(path).lower == ".las";
    const std::int64_t perFile =
        las ? lasdump::PointsPerFile(m_settings.lasSplitMode, m_settings.lasSizeLimitMb, m_settings.lasCountLimit, false)
            : (m_settings.lasSplitMode == 2 ? std::int64_t{m_settings.lasCountLimit} * 10000 : 0);
    if (perFile <= 0) return std::nullopt;
    std::int64_t shown = 0;
    {
        std::lock_guard lock(ViewMutex());
        shown = ShownPointCount(*m_modelStore);
    }
    return exportfile::NotWritten(existing, path, std::max<std::int64_t>(1, (shown + perFile - 1) / perFile));
}

int CModelViewerView::SaveFile(std::string path) { return SaveFile(std::move(path), ConfirmScene()); }

int CModelViewerView::SaveFile(std::string path, const ConfirmedScene& confirmed)
{
    if (m_files->exportBusy.load() != 0) {
        Box(filetexts::kBusy, tessara::MB_OK);
        return 0;
    }
    // What is written is the scene the user confirmed the save on: each writer
    // checks it again under the lock it writes with (FileCommandStillConfirmedLocked),
    // so a host load while a dialog of the save was open, or before the writer had
    // the lock, writes nothing.
    const std::string keptFileName = m_files->currentFileName;
    m_fileConfirmed = confirmed;
    m_fileRefused = false;
    int result = 0;
    if (HostChangedSince(confirmed))
        m_fileRefused = true;
    else
        result = SaveConfirmedScene(path);
    m_fileConfirmed.reset();
    if (!m_fileRefused) return result;
    m_fileRefused = false;
    m_files->currentFileName = keptFileName;
    SetMainFrameStatusText(filetexts::kIdle);
    TellHostChangedMeanwhile();
    return 0;
}

int CModelViewerView::SaveConfirmedScene(const std::string& path)
{
    CancelRefinement();
    // The user chose the target: a file they protected stays as it is, even when it
    // was protected after the question.
    const tessara::ProtectedFilesKept keepProtected;
    const PathParts parts = SplitPath(path);
    const std::string shown = "[" + parts.name + parts.extension + "]";
    const std::string saving = "ファイルを保存しています・・・" + shown;
    const std::string saved = "保存しました" + shown;
    // The failure box says which file failed and why; a split save, that none of
    // its files changed.
    tessara::ResetLastSaveFailure();
    const bool split = SplitSave(m_settings, path);
    const auto failed = [this, &path, split] {
        SetMainFrameStatusText(filetexts::kSaveFailed);
        Box(filetexts::SaveFailedText(path) + (split ? filetexts::SplitSaveOutcome() : ""),
            tessara::MB_OK | tessara::MB_ICONHAND);
        return 0;
    };
    const MTRX toSurvey = [this] {
        std::lock_guard lock(ViewMutex());
        return ~m_files->scene.frame.surveyTransform;
    }();
    int groups = 0;
    bool shownPoints = false;
    bool shownTin = false;
    {
        std::lock_guard lock(ViewMutex());
        groups = m_modelStore->GetGroupCount();
        shownPoints = m_modelStore->IsExistToShowPCloud() != 0;
        shownTin = AnyShownTin(*m_modelStore);
    }

    if (parts.lower == ".tpf") {
        m_files->currentFileName = path;
        SetMainFrameStatusText(saving);
        RemapTinData();
        const int result = SaveModelArchive(path, 0xFFFF);
        if (m_fileRefused) return 0;
        if (result == 0) return failed();
        SetMainFrameStatusText(saved);
        return result;
    }
    if (parts.lower == ".sim") {
        if (groups == 0) {
            Box(kNoPoints, tessara::MB_OK | tessara::MB_ICONWARNING);
            return 0;
        }
        ExportBusyScope busy(m_files->exportBusy);
        SetMainFrameStatusText(saving);
        int result = 0;
        {
            std::lock_guard lock(ViewMutex());
            if (FileCommandStillConfirmedLocked()) result = WriteSurveyPointText(*m_modelStore, toSurvey, path);
        }
        if (m_fileRefused) return 0;
        if (result == 0) return failed();
        SetMainFrameStatusText(saved);
        return result;
    }
    if (parts.lower == ".xyz") {
        if (!shownPoints) {
            Box(kNoPoints, tessara::MB_OK | tessara::MB_ICONWARNING);
            return 0;
        }
        tessara::IProfile* profile = tessara::AppProfile();
        int scale = profile ? profile->GetProfileInt(kXyzSection, "psKeyScale", 0) : 0;
        int axis = profile ? profile->GetProfileInt(kXyzSection, "psKeyAxis", 1) : 1;
        if (!TheExportHooks().commaTextOptions(scale, axis, path)) return 0;
        if (profile) {
            tessara::ProfileBatch batch(*profile);
            profile->WriteProfileInt(kXyzSection, "psKeyScale", scale);
            profile->WriteProfileInt(kXyzSection, "psKeyAxis", axis);
        }
        ExportBusyScope busy(m_files->exportBusy);
        SetMainFrameStatusText(saving);
        const PointTextLimits limits{m_settings.lasSplitMode, m_settings.lasSizeLimitMb, m_settings.lasCountLimit};
        int result = 0;
        {
            std::lock_guard lock(ViewMutex());
            if (FileCommandStillConfirmedLocked())
                result = WriteCommaPointText(*m_modelStore, toSurvey, path, CommaScale(scale), axis ? 1 : 0, limits,
                                             m_files->replacedFiles);
        }
        if (m_fileRefused) return 0;
        if (result == 0) return failed();
        SetMainFrameStatusText(saved);
        Box(kSaved, tessara::MB_OK | tessara::MB_ICONINFORMATION);
        return result;
    }
    if (parts.lower == ".xml") {
        if (!shownTin) {
            Box(kNoTin, tessara::MB_OK | tessara::MB_ICONWARNING);
            return 0;
        }
        m_files->currentFileName = path;
        RemapTinData();
        return SaveLandXmlFile();
    }
    if (parts.lower == ".las" || parts.lower == ".laz") {
        if (!shownPoints) {
            Box(kNoPoints, tessara::MB_OK | tessara::MB_ICONWARNING);
            return 0;
        }
        m_files->currentFileName = path;
        return SaveLasFile();
    }
    if (parts.lower == ".bmp") {
        // The picture is drawn from the scene on the UI thread: once the scene is
        // still the one confirmed here, no load shows in it before it is written.
        bool confirmedNow = false;
        {
            std::lock_guard lock(ViewMutex());
            confirmedNow = FileCommandStillConfirmedLocked();
        }
        if (!confirmedNow) return 0;
        m_files->currentFileName = path;
        return ReportSave(*this, TheExportHooks().writeBitmap(path), "画像ファイルを保存しました。",
                          "画像ファイルを保存できませんでした。", path);
    }
    // Not a format of ours: nothing written, nothing removed.
    return 0;
}

int CModelViewerView::SaveLasFile()
{
    ExportBusyScope busy(m_files->exportBusy);
    ResetDragState();
    // A compressed save names its own format.
    const bool compressed = SplitPath(m_files->currentFileName).lower == ".laz";
    SendStatusText(compressed ? "LAZファイルを保存しています。" : "LASファイルを保存しています。");
    MTRX toSurvey;
    {
        std::lock_guard lock(ViewMutex());
        toSurvey = ~m_files->scene.frame.surveyTransform;
    }
    const LasExportSettings settings{m_settings.lasSplitMode, m_settings.lasSizeLimitMb, m_settings.lasCountLimit};
    const bool split = SplitSave(m_settings, m_files->currentFileName);
    // A split save shows its files done with the abort button, and stops before the
    // next file, or before its files are put in place, once the user confirmed 中止.
    int fileCount = 0;
    if (split) {
        const std::int64_t perFile =
            lasdump::PointsPerFile(settings.mode, settings.sizeMb, settings.pointUnits, compressed);
        std::lock_guard lock(ViewMutex());
        const std::int64_t shown = ShownPointCount(*m_modelStore);
        if (perFile > 0) fileCount = int(std::min<std::int64_t>((shown + perFile - 1) / perFile, 0x7FFFFFFF));
    }
    int filesAsked = 0;
    const auto stopRequested = [this, &filesAsked, fileCount] {
        const int done = std::min(filesAsked++, fileCount);
        return SetMainFrameProgress(fileCount, done) == ViewProgress::kStop;
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const LasExportResult r = ExportLasFile(
        m_files->currentFileName, *m_modelStore, toSurvey, settings,
        [this](const std::function<void()>& dump) {
            std::lock_guard lock(ViewMutex());
            dump();
        },
        PumpWhileWaiting, [this] { return FileCommandStillConfirmedLocked(); }, m_files->replacedFiles,
        split ? std::function<bool()>(stopRequested) : std::function<bool()>());
    QApplication::restoreOverrideCursor();
    if (split) EndMainFrameProgress();
    if (r.refused) return 0;
    if (r.stopped) {
        SendStatusText("LASファイルの保存を中止しました。");
        Box(std::string("LASファイルの保存を中止しました。") + filetexts::kSplitSaveKept,
            tessara::MB_OK | tessara::MB_ICONINFORMATION);
        return 0;
    }
    // The failure box names the file that could not be written and why, as the
    // other saves do; the tools tell why by their exit status. A file of the
    // export's own in the temporary folder is no file of the user's: the box names
    // the user's file, not written, and the temporary folder with its fault.
    std::string reason;
    if (!r.ok && !r.temporaryFolder.empty()) {
        tessara::ResetLastSaveFailure();
        reason = filetexts::TemporaryFolderReason(r.failure, r.temporaryFolder);
    } else if (!r.ok && r.failure.kind != tessara::SaveFailure::Kind::None) {
        tessara::RecordSaveFailure(r.failure);
    }
    if (!r.notStarted.empty()) {
        Box("起動エラー[" + r.notStarted + "]", tessara::MB_OK);
        reason = "変換ツールを起動できませんでした。";
    }
    if (compressed)
        return ReportSave(*this, r.ok, "LAZファイルを保存しました。", "LAZファイルを保存できませんでした。",
                          m_files->currentFileName, reason);
    return ReportSave(*this, r.ok, "LASファイルを保存しました。", "LASファイルを保存できませんでした。",
                      m_files->currentFileName, reason, split ? filetexts::SplitSaveOutcome() : "");
}

int CModelViewerView::SaveLandXmlFile()
{
    ExportBusyScope busy(m_files->exportBusy);
    ResetDragState();
    SendStatusText("LandXMLファイルを保存しています。");
    tessara::IProfile* profile = tessara::AppProfile();
    tessara::MemoryProfile scratch;
    int result = 0;
    {
        MTRX toSurvey;
        {
            std::lock_guard lock(ViewMutex());
            toSurvey = ~m_files->scene.frame.surveyTransform;
        }
        const auto& askAttributes = TheExportHooks().landXmlAttributes;
        // The dialog runs with no lock held; once confirmed the store is read locked.
        std::unique_lock lock(ViewMutex(), std::defer_lock);
        result = landxml::ExportLandXmlFile(
            *m_modelStore, toSurvey, m_files->currentFileName, 1, profile ? *profile : scratch,
            [&](LxDATA_Project& p, LxDATA_Application& a, LxDATA_Coordinate& c) {
                const bool ok = askAttributes && askAttributes(p, a, c);
                if (!ok) return false;
                lock.lock();
                return FileCommandStillConfirmedLocked();
            },
            landxml::CurrentTimeStamp());
    }
    if (m_fileRefused) return 0;
    if (result == -1) {
        SendStatusText("LandXMLファイルの保存をキャンセルしました。");
        return 0;
    }
    return ReportSave(*this, result != 0, "LandXMLファイルを保存しました。", "LandXMLファイルを保存できませんでした。",
                      m_files->currentFileName);
}
