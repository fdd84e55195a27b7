#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessara {

// One process as the system knows it while it runs: its id and the time it started
// (clock ticks since boot, from /proc). Process ids are reused, the pair is not: a
// file named after a writer's identity tells a later process whether that writer
// still runs.
struct ProcessIdentity {
    int pid = 0;
    std::uint64_t startTicks = 0;   // 0: not known (no /proc)

    bool operator==(const ProcessIdentity&) const = default;
};

// This process (worked out again after a fork).
ProcessIdentity CurrentProcess();

// False only when the process certainly no longer runs: no process has its id, the
// process that has it started at another time, or it has ended and waits to be
// reaped. When /proc cannot tell (no start time known, the entry unreadable), true.
bool MayBeRunning(const ProcessIdentity& process);

// False only when no process at all has this id (a process of another user counts).
bool ProcessIdInUse(int pid);

// "<pid>-<start ticks>", and back; nullopt for text of any other shape.
std::string IdentityText(const ProcessIdentity& process);
std::optional<ProcessIdentity> ParseIdentityText(std::string_view text);

} // namespace tessara
