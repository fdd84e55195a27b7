#include "PluginProbe.h"

#include "hostfw/CVSvyPartPrg.h"
#include "hostfw/TPeldaHelpContext.h"
#include "platform/UniqueFd.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Only a hang reaches this: a trial load takes a fraction of a second.
constexpr std::chrono::seconds kTrialLimit{60};

// The running parthost, started again as the child.
constexpr const char* kSelf = "/proc/self/exe";

// "signal 11 (SIGSEGV, Segmentation fault)".
std::string SignalText(int signal)
{
    std::string text = "signal " + std::to_string(signal);
    if (const char* name = sigabbrev_np(signal))
        text += std::string(" (SIG") + name + ", " + strsignal(signal) + ")";
    return text;
}

// The child's last non-empty line, made printable: a damaged file may hand the loader
// names of garbage bytes, and the loader quotes them.
std::string LastLine(const std::string& output)
{
    std::string line;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        if (end > start && output.compare(start, end - start, "\r") != 0)
            line = output.substr(start, end - start);
        start = end + 1;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    for (QChar& c : text) {
        if (!c.isPrint())
            c = QChar(u'?');
    }
    return text.toStdString();
}

// The descriptor on which the child reports how far its trial got, one byte: kLoaded
// once the file is loaded and its entry points found, kRefused when the child refuses
// the file (its reason the last line on its standard error).
constexpr int kReportFd = 3;
constexpr char kLoaded = 'L';
constexpr char kRefused = 'R';

// The tail of the child's standard error kept for its last line; the rest goes on to
// this process's standard error only.
constexpr std::size_t kErrorsKept = 64 * 1024;

// What the child's standard error holds at most once it ended: a process it left
// behind may go on writing there.
constexpr std::size_t kDrainLimit = 1024 * 1024;

// How a child ended: its wait status once it ended, what it reported on the report
// descriptor, and the tail of its standard error (where the system loader says why it
// gave up).
struct TrialEnd {
    bool ended = false;
    int status = 0;
    std::string report;
    std::string errors;
};

// Reads what a non-blocking pipe holds now, at most limit bytes; false once it is
// closed at the other end (or fails).
bool ReadAvailable(int fd, std::string& into, std::size_t limit, bool passOn)
{
    std::size_t taken = 0;
    while (taken < limit) {
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        if (got == 0)
            return false;
        const auto bytes = static_cast<std::size_t>(got);
        taken += bytes;
        // Whoever reads this run's standard error finds all the child said there.
        if (passOn)
            std::fwrite(buffer, 1, bytes, stderr);
        into.append(buffer, bytes);
        if (into.size() > kErrorsKept)
            into.erase(0, into.size() - kErrorsKept);
    }
    return true;
}

// Waits for the child's exit: its report and its standard error are read as they come,
// so that a full pipe never holds the child up, but their ends do not end the trial. A
// process the plug-in starts may hold them open long after the child is gone.
TrialEnd AwaitChild(pid_t pid, int reportFd, int errFd)
{
    TrialEnd end;
    const auto deadline = std::chrono::steady_clock::now() + kTrialLimit;
    // Readable when the child ended; without it (an old kernel) a short tick asks.
    tessara::UniqueFd exited(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    constexpr int kTick = 20;   // ms
    pollfd watched[3] = {{exited.Get(), POLLIN, 0}, {reportFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    for (;;) {
        pid_t waited = 0;
        do {
            waited = ::waitpid(pid, &end.status, WNOHANG);
        } while (waited < 0 && errno == EINTR);
        if (waited == pid || waited < 0) {
            end.ended = waited == pid;
            break;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        const int wait = exited.Valid() ? static_cast<int>(left.count()) : std::min<int>(kTick, left.count());
        if (::poll(watched, 3, wait) <= 0)
            continue;   // interrupted, or time to ask again
        if (watched[1].fd >= 0 && watched[1].revents != 0 && !ReadAvailable(reportFd, end.report, 16, false))
            watched[1].fd = -1;   // closed: poll passes over it
        if (watched[2].fd >= 0 && watched[2].revents != 0 && !ReadAvailable(errFd, end.errors, kErrorsKept, true))
            watched[2].fd = -1;
    }
    if (!end.ended) {
        ::kill(pid, SIGKILL);
        pid_t waited = 0;
        do {
            waited = ::waitpid(pid, &end.status, 0);
        } while (waited < 0 && errno == EINTR);
        return end;
    }
    // What the child wrote before it ended lies in the pipes now.
    ReadAvailable(reportFd, end.report, 16, false);
    ReadAvailable(errFd, end.errors, kDrainLimit, true);
    std::fflush(stderr);
    return end;
}

// In the child: says how far the trial got, where the report descriptor is the pipe
// the host gave it.
void Report(char word)
{
    struct stat status {};
    if (::fstat(kReportFd, &status) != 0 || !S_ISFIFO(status.st_mode))
        return;
    while (::write(kReportFd, &word, 1) < 0 && errno == EINTR) {
    }
}

// In the child: refuses the file with its reason on the last line of standard error.
int Refuse(const std::string& reason)
{
    std::fprintf(stderr, "%s\n", reason.c_str());
    std::fflush(stderr);
    Report(kRefused);
    return 1;
}

} // namespace

int PluginProbe::RunTrial(const std::string& path)
{
    // The report descriptor goes to no program the plug-in may start.
    ::fcntl(kReportFd, F_SETFD, FD_CLOEXEC);
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return Refuse(LoaderError(path));
    const std::string missing = MissingExports(library);
    if (!missing.empty()) {
        dlclose(library);
        return Refuse(missing);
    }
    Report(kLoaded);
    // The calls every run makes right after the load: a segment the loader placed
    // where the plug-in's code does not look for it shows here, not in the host.
    const auto helpNum = reinterpret_cast<PeldaHelpNumFn>(dlsym(library, kExportHelpNum));
    const auto helpContext = reinterpret_cast<PeldaHelpContextFn>(dlsym(library, kExportHelpContext));
    const int topics = helpNum();
    for (int i = 0; i < topics; ++i) {
        TPeldaHelpContext context;
        helpContext(i, &context);
    }
    dlclose(library);
    return 0;
}

std::string PluginProbe::Problem(const std::string& path)
{
    int report[2];
    int err[2];
    if (::pipe2(report, O_CLOEXEC | O_NONBLOCK) != 0)
        return std::string("cannot start its trial load: ") + std::strerror(errno);
    tessara::UniqueFd readReport(report[0]);
    tessara::UniqueFd writeReport(report[1]);
    if (::pipe2(err, O_CLOEXEC | O_NONBLOCK) != 0)
        return std::string("cannot start its trial load: ") + std::strerror(errno);
    tessara::UniqueFd readErr(err[0]);
    tessara::UniqueFd writeErr(err[1]);
    // The child's writing ends block as any standard error does.
    ::fcntl(writeReport.Get(), F_SETFL, 0);
    ::fcntl(writeErr.Get(), F_SETFL, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its standard output is no part of the answer: what the plug-in prints goes nowhere.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeErr.Get(), STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&actions, writeReport.Get(), kReportFd);
    std::string program = "parthost";
    std::string probe = kSwitch;
    std::string file = path;
    char* argv[] = {program.data(), probe.data(), file.data(), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, kSelf, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    writeReport.Reset();
    writeErr.Reset();
    if (spawned != 0)
        return std::string("cannot start its trial load: ") + std::strerror(spawned);

    const TrialEnd end = AwaitChild(pid, readReport.Get(), readErr.Get());
    if (!end.ended)
        return "its trial load did not come back within " + std::to_string(kTrialLimit.count()) + " s";
    const std::string lastWords = LastLine(end.errors);
    if (WIFSIGNALED(end.status)) {
        const std::string crash =
            "the system loader crashed on it in a trial load: " + SignalText(WTERMSIG(end.status));
        return lastWords.empty() ? crash : lastWords + "; then " + crash;
    }
    // The child's own words: the loader's refusal or the missing export.
    if (end.report.find(kRefused) != std::string::npos && !lastWords.empty())
        return lastWords;
    // A plug-in's constructor may end the process with exit code 0 before the child
    // has the file: only the report proves the load.
    const int code = WIFEXITED(end.status) ? WEXITSTATUS(end.status) : -1;
    const bool loaded = end.report.find(kLoaded) != std::string::npos;
    if (code == 0 && loaded)
        return {};
    std::string ended = "its trial load ended with exit code " + std::to_string(code);
    if (code == 0)
        ended += " before the plug-in was loaded and its entry points found";
    return lastWords.empty() ? ended : ended + ": " + lastWords;
}

std::string PluginProbe::LoaderError(const std::string& path)
{
    const char* error = dlerror();
    std::string text = error != nullptr ? error : "the system loader refused it";
    if (text.rfind(path + ": ", 0) == 0)
        text.erase(0, path.size() + 2);
    return text;
}

std::string PluginProbe::MissingExports(void* library)
{
    std::vector<std::string> missing;
    for (const char* name : {kExportCreatePartPrg, kExportWindowEdit, kExportHelpContext, kExportHelpNum}) {
        if (dlsym(library, name) == nullptr)
            missing.emplace_back(name);
    }
    if (missing.empty())
        return {};
    std::string names = missing.front();
    for (std::size_t i = 1; i < missing.size(); ++i)
        names += (i + 1 == missing.size() ? " and " : ", ") + missing[i];
    return std::string("it lacks the export") + (missing.size() > 1 ? "s " : " ") + names;
}
