#pragma once

#include "platform/AtomicFileWriter.h"

#include <optional>
#include <string>

namespace tessara {

// Our console programs (lasconsole, lazpack) tell by their exit status why they could
// not write their output, so the program that runs them can name the reason as it
// names its own failed saves: 0 written, 1 any other failure, 2 a wrong command line,
// 3 no space left (ENOSPC, EDQUOT), 4 no permission, 5 a read-only file system, 6 the
// folder missing, 7 the target not a regular file, 8 a link to no regular file.
inline constexpr int kToolExitFailed = 1;
inline constexpr int kToolExitUsage = 2;
inline constexpr int kToolExitNoSpace = 3;

// The exit status for a failed output (kToolExitFailed when failure tells nothing).
int ToolExitStatus(const SaveFailure& failure);
// The failure an exit status tells, for the output at path; nullopt for 0, 1, 2 and
// statuses of no meaning here.
std::optional<SaveFailure> ToolSaveFailure(int exitStatus, const std::string& path);

} // namespace tessara
