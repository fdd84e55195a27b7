/*
 * Maps a save failure to a console tool's exit status and back, so a failed output of a child tool
 * can be reported like the caller's own failed save. The two functions are not exact inverses:
 * EDQUOT comes back as ENOSPC, EPERM as EACCES and ENOTDIR as ENOENT, and WriteProtected comes
 * back as a System failure with EACCES.
 */
#include "platform/ToolExitStatus.h"

#include <cerrno>

namespace tessara {
namespace {

constexpr int kNoPermission = 4;
constexpr int kReadOnly = 5;
constexpr int kNoFolder = 6;
constexpr int kNotRegularFile = 7;
constexpr int kBadLink = 8;

} // namespace

int ToolExitStatus(const SaveFailure& failure)
{
    switch (failure.kind) {
    // A failure of kind None tells no reason, so it gets the generic failure status.
    case SaveFailure::Kind::None: return kToolExitFailed;
    case SaveFailure::Kind::NotRegularFile: return kNotRegularFile;
    case SaveFailure::Kind::BadLink: return kBadLink;
    case SaveFailure::Kind::WriteProtected: return kNoPermission;
    // Only System failures are told apart further, by their errno.
    case SaveFailure::Kind::System: break;
    }
    switch (failure.error) {
    case ENOSPC:
    case EDQUOT: return kToolExitNoSpace;
    case EACCES:
    case EPERM: return kNoPermission;
    case EROFS: return kReadOnly;
    case ENOENT:
    case ENOTDIR: return kNoFolder;
    default: return kToolExitFailed;
    }
}

std::optional<SaveFailure> ToolSaveFailure(int exitStatus, const std::string& path)
{
    SaveFailure failure;
    failure.path = path;
    failure.kind = SaveFailure::Kind::System;
    switch (exitStatus) {
    case kToolExitNoSpace: failure.error = ENOSPC; break;
    case kNoPermission: failure.error = EACCES; break;
    case kReadOnly: failure.error = EROFS; break;
    case kNoFolder: failure.error = ENOENT; break;
    case kNotRegularFile: failure.kind = SaveFailure::Kind::NotRegularFile; break;
    case kBadLink: failure.kind = SaveFailure::Kind::BadLink; break;
    // Statuses 0, kToolExitFailed, kToolExitUsage and any unknown status give nullopt, so the
    // caller keeps its own reporting for them.
    default: return std::nullopt;
    }
    return failure;
}

} // namespace tessara
