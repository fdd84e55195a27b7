#include "viewer/files/LasExport.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/ScratchFolder.h"
#include "platform/ToolExitStatus.h"
#include "viewer/files/ExternalTool.h"
#include "viewer/files/LasDump.h"
#include "viewer/files/PointTextExport.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>
#include <optional>

namespace {

bool IsLazPath(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".laz";
}

std::string CommandLine(const std::vector<std::string>& argv)
{
    std::string line;
    for (const std::string& a : argv) line += (line.empty() ? "" : " ") + a;
    return line;
}

// Runs one tool; false (with the reason in result) unless it exits 0 and its
// output is there. A tool that could not write its output says why by its exit
// status; the failure then names shownPath, the file the user asked for.
bool RunTool(const std::vector<std::string>& argv, const std::string& output, const std::string& shownPath,
             const std::function<void()>& wait, LasExportResult& result)
{
    const ExternalToolResult run = RunExternalTool(argv, wait);
    if (!run.started) {
        result.notStarted = CommandLine(argv);
        result.error = argv[0] + " could not be started";
        return false;
    }
    if (run.exitCode != 0 || !tessara::FileExists(output)) {
        result.error = argv[0] + " failed (exit code " + std::to_string(run.exitCode) + ") for " + output;
        if (const auto failure = tessara::ToolSaveFailure(run.exitCode, shownPath)) result.failure = *failure;
        return false;
    }
    return true;
}

// Where exports wrote the tools' output before it had a name of its process; one
// left there by a killed export goes with the next export to the same target.
std::string OldPartialName(const std::string& target)
{
    const std::size_t slash = target.find_last_of('/');
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    return target.substr(0, nameAt) + ".~" + target.substr(nameAt) + ".part";
}

// Why the completed file could not be put in the target's place.
tessara::SaveFailure RenameFailure(const std::string& target, int error)
{
    const tessara::SaveFailure& recorded = tessara::LastSaveFailure();
    if (recorded.kind != tessara::SaveFailure::Kind::None && recorded.path == target) return recorded;
    tessara::SaveFailure failure;
    failure.kind = tessara::SaveFailure::Kind::System;
    failure.error = error != 0 ? error : EIO;
    failure.path = target;
    return failure;
}

}  // namespace

LasExportResult ExportLasFile(const std::string& path, const CModelDataMng& store, const MTRX& toSurvey,
                              const LasExportSettings& settings,
                              const std::function<void(const std::function<void()>&)>& underLock,
                              const std::function<void()>& wait, const std::function<bool()>& stillConfirmed,
                              const std::vector<std::string>& replaced, const std::function<bool()>& stopRequested)
{
    LasExportResult result;
    const bool laz = IsLazPath(path);
    const std::int64_t perFile = lasdump::PointsPerFile(settings.mode, settings.sizeMb, settings.pointUnits, laz);
    if (path.empty()) {
        result.error = "no target";
        return result;
    }
    // A folder of this export alone: another export, or another viewer of the same
    // user, may be writing its own dump at the same time. It goes when the export
    // ends, and a viewer killed meanwhile leaves it to the next start.
    std::string scratchError;
    errno = 0;
    const std::unique_ptr<tessara::ScratchFolder> scratch = tessara::ScratchFolder::Make(&scratchError);
    if (!scratch) {
        // A full or read-only temporary folder is told as such; a folder that is
        // not private says only that it cannot be written.
        if (errno != 0) {
            result.failure.kind = tessara::SaveFailure::Kind::System;
            result.failure.error = errno;
        }
        result.error = "no scratch folder (" + scratchError + ")";
        result.temporaryFolder = tessara::TempFolder();
        tessara::Log("LAS export to %s failed: %s", path.c_str(), result.error.c_str());
        return result;
    }
    const std::string dump = scratch->Path() + "~QUONVEIWLASTEMP.DAT";
    const std::string tempLas = scratch->Path() + "copytemplas.las";
    const auto cleanUp = [&] {
        tessara::DeleteFile(dump);
        if (laz) tessara::DeleteFile(tempLas);
    };

    // Every file is completed under its hidden name first; the set puts them all in
    // place once the last is complete, or none.
    tessara::AtomicFileSet files;
    lasdump::Position at;
    for (std::int64_t fileNumber = 1;;) {
        if (stopRequested && stopRequested()) {
            result.stopped = true;
            result.error = "stopped by the user";
            break;
        }
        lasdump::DumpResult d;
        underLock([&] {
            if (stillConfirmed && !stillConfirmed())
                result.refused = true;
            else
                d = lasdump::WriteDump(dump, store, toSurvey, at, perFile);
        });
        if (result.refused) {
            result.error = "the scene changed since the export was confirmed";
            break;
        }
        if (!d.written) {
            if (!d.error.empty()) {
                result.error = d.error;
                result.failure = d.failure;
                if (d.failure.kind != tessara::SaveFailure::Kind::None) result.temporaryFolder = scratch->Parent();
                break;
            }
            if (d.done) {
                result.ok = !result.files.empty();
                if (!result.ok) result.error = "no shown points";
                break;
            }
            continue;   // a stretch with no readable point: go on from where it ended
        }
        const std::string out = perFile > 0 ? MakeNumberedFileName(path, fileNumber) : path;
        // The tools write beside the file the target stands for (a link's file)
        // under a hidden name of this process, taken as the file's temporary only
        // after the tool succeeded: an old file of the target's name proves nothing.
        const std::optional<std::string> replacedFile = tessara::ReplaceableTarget(out);
        if (!replacedFile) {
            result.failure = tessara::LastSaveFailure();
            result.error = "cannot replace " + out;
            break;
        }
        const std::string partial = tessara::HiddenTemporaryPath(*replacedFile);
        tessara::DeleteFile(OldPartialName(out));
        const std::string las = laz ? tempLas : partial;
        bool ok = RunTool({"lasconsole", dump, las}, las, laz ? las : out, wait, result);
        // For a LAZ target the converter writes into the scratch folder.
        if (!ok && laz && result.failure.kind != tessara::SaveFailure::Kind::None)
            result.temporaryFolder = scratch->Parent();
        if (laz) tessara::DeleteFile(dump);   // the disk space for the LAZ
        if (ok && laz) ok = RunTool({"lazpack", "-i", las, "-o", partial}, partial, out, wait, result);
        if (ok) {
            auto completed = std::make_unique<tessara::AtomicFileWriter>(out);
            if (completed->Adopt(partial)) {
                files.Add(std::move(completed));
            } else {
                result.failure = RenameFailure(out, completed->Failure().error);
                result.error = "cannot take " + partial + " for " + out;
                ok = false;
            }
        }
        if (!ok) tessara::DeleteFile(partial);
        cleanUp();
        if (!ok) break;
        result.files.push_back(out);
        ++fileNumber;
        if (d.done) {
            result.ok = true;
            break;
        }
    }
    cleanUp();
    if (result.ok && stopRequested && stopRequested()) {
        result.ok = false;
        result.stopped = true;
        result.error = "stopped by the user";
    }
    if (result.ok) {
        files.RemoveAfter(replaced);
        if (!files.Commit()) {
            result.ok = false;
            result.failure = RenameFailure(tessara::LastSaveFailure().path, errno);
            result.error = "cannot put the files of " + path + " in place";
        }
    }
    if (!result.ok) {
        // Nothing of the save stays: every file of the name is as it was.
        files.Discard();
        result.files.clear();
    }
    if (!result.ok)
        tessara::Log("LAS export to %s failed: %s%s", path.c_str(), result.error.c_str(),
                     tessara::SaveFailureNote(result.failure).c_str());
    return result;
}
