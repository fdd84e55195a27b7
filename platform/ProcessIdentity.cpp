/*
 * Reads a process's state and start time from /proc/<pid>/stat and uses them to tell whether a
 * recorded process may still run. CurrentProcess caches this process's identity behind a mutex and
 * works it out again when the pid changes. MayBeRunning checks the /proc entry first and, when the
 * entry is missing, falls back to probing the id with kill. IdentityText and ParseIdentityText
 * turn an identity into "<pid>-<ticks>" text and back.
 */
#include "platform/ProcessIdentity.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace tessara {
namespace {

struct ProcessState {
    char state = '?';
    std::uint64_t startTicks = 0;
};

// Gone means the entry does not exist (ENOENT or ESRCH); Unknown covers every other failure,
// including text that cannot be parsed.
enum class Lookup { Found, Gone, Unknown };

// The state and start time /proc gives for pid.
Lookup ReadProcessState(int pid, ProcessState& out)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A failure such as EACCES gives Unknown, not Gone, so callers keep treating the process as
    // possibly running.
    if (fd < 0) return errno == ENOENT || errno == ESRCH ? Lookup::Gone : Lookup::Unknown;
    char buffer[1024];
    std::size_t have = 0;
    for (;;) {
        // One byte is left spare and reading stops at end of file, on an error, or when the buffer
        // is full. A longer line is cut off, and a missing field 22 then gives Unknown.
        const ssize_t got = ::read(fd, buffer + have, sizeof buffer - 1 - have);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        have += static_cast<std::size_t>(got);
        if (have == sizeof buffer - 1) break;
    }
    // errno is saved before close can overwrite it, and it matters only when nothing was read.
    const int readError = have == 0 ? errno : 0;
    ::close(fd);
    if (have == 0) return readError == ESRCH ? Lookup::Gone : Lookup::Unknown;
    // "pid (name) state ppid ...": the name may hold blanks and parentheses, so the
    // fields are counted from the last ')'. The start time is field 22, the state 3.
    const std::string_view text(buffer, have);
    const std::size_t close = text.rfind(')');
    if (close == std::string_view::npos) return Lookup::Unknown;
    std::string_view rest = text.substr(close + 1);
    // Example: for "12 (a) b) S 1 ..." the last ')' is the one after "b", so rest is " S 1 ...".
    // Each pass skips blanks and takes one token, so the first pass yields 'S' as field 3.
    for (int field = 3; field <= 22; ++field) {
        const std::size_t start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos) return Lookup::Unknown;
        rest.remove_prefix(start);
        // On the last token find gives npos, and min clamps it to the token's end.
        const std::size_t end = std::min(rest.find(' '), rest.size());
        const std::string_view value = rest.substr(0, end);
        if (field == 3) out.state = value.front();
        if (field == 22) {
            // The whole token must be digits, or the lookup is Unknown.
            const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), out.startTicks);
            if (ec != std::errc() || ptr != value.data() + value.size()) return Lookup::Unknown;
        }
        rest.remove_prefix(end);
    }
    return Lookup::Found;
}

} // namespace

// The cached value is recomputed only when getpid differs, as it does in a forked child.
// startTicks stays 0 when /proc cannot be read.
ProcessIdentity CurrentProcess()
{
    static std::mutex mutex;
    static ProcessIdentity known;
    const std::lock_guard lock(mutex);
    const int pid = static_cast<int>(::getpid());
    if (known.pid != pid) {
        ProcessState state;
        known.pid = pid;
        known.startTicks = ReadProcessState(pid, state) == Lookup::Found ? state.startTicks : 0;
    }
    return known;
}

bool MayBeRunning(const ProcessIdentity& process)
{
    if (process.pid <= 0) return true;
    ProcessState state;
    switch (ReadProcessState(process.pid, state)) {
    // A missing /proc entry alone does not count as proof that the process ended.
    case Lookup::Gone: return ProcessIdInUse(process.pid);   // /proc may hide it; the id itself tells
    case Lookup::Unknown: return true;
    case Lookup::Found: break;
    }
    if (state.state == 'Z' || state.state == 'X' || state.state == 'x') return false;   // ended, not yet reaped
    // A recorded startTicks of 0 cannot be compared, so the answer is true.
    return process.startTicks == 0 || state.startTicks == process.startTicks;
}

bool ProcessIdInUse(int pid)
{
    if (pid <= 0) return true;
    // Signal 0 sends nothing. EPERM means a process of another user holds the id, so only ESRCH
    // gives false.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

std::string IdentityText(const ProcessIdentity& process)
{
    // Example: pid 4321 started at 98765 ticks gives "4321-98765".
    return std::to_string(process.pid) + "-" + std::to_string(process.startTicks);
}

std::optional<ProcessIdentity> ParseIdentityText(std::string_view text)
{
    const std::size_t dash = text.find('-');
    // Text with no dash, an empty pid part or an empty ticks part is refused.
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == text.size()) return std::nullopt;
    ProcessIdentity process;
    const char* pidEnd = text.data() + dash;
    const auto [p1, e1] = std::from_chars(text.data(), pidEnd, process.pid);
    const auto [p2, e2] = std::from_chars(pidEnd + 1, text.data() + text.size(), process.startTicks);
    // Both numbers must use up their whole part, and the pid must be positive. Example: "12-3x"
    // and "0-5" are both refused.
    if (e1 != std::errc() || p1 != pidEnd || e2 != std::errc() || p2 != text.data() + text.size() || process.pid <= 0)
        return std::nullopt;
    return process;
}

} // namespace tessara
