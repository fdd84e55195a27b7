#include "PluginProbe.h"

#include "hostfw/CVSvyPartPrg.h"
#include "hostfw/TPeldaHelpContext.h"
#include "platform/UniqueFd.h"

#include <QString>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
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

// How a child ended: its wait status once it ended, what it printed, and what went to
// its standard error (where the system loader says why it gave up).
struct TrialEnd {
    bool ended = false;
    int status = 0;
    std::string output;
    std::string errors;
};

// Reads the child's output and standard error until it closes both or the limit
// passes; then the child is waited for (killed first when it did not come back in time).
TrialEnd AwaitChild(pid_t pid, int outFd, int errFd)
{
    TrialEnd end;
    const auto deadline = std::chrono::steady_clock::now() + kTrialLimit;
    bool timedOut = false;
    pollfd streams[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* into[2] = {&end.output, &end.errors};
    while (streams[0].fd >= 0 || streams[1].fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        const int ready = ::poll(streams, 2, static_cast<int>(left.count()));
        if (ready <= 0)
            continue;   // interrupted, or the limit passed
        for (int i = 0; i < 2; ++i) {
            if (streams[i].fd < 0 || streams[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t got = ::read(streams[i].fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                streams[i].fd = -1;   // closed: poll passes over it
            else
                into[i]->append(buffer, static_cast<std::size_t>(got));
        }
    }
    if (timedOut)
        ::kill(pid, SIGKILL);
    pid_t waited = 0;
    do {
        waited = ::waitpid(pid, &end.status, 0);
    } while (waited < 0 && errno == EINTR);
    end.ended = !timedOut && waited == pid;
    return end;
}

} // namespace

int PluginProbe::RunTrial(const std::string& path)
{
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::printf("%s\n", LoaderError(path).c_str());
        std::fflush(stdout);
        return 1;
    }
    const std::string missing = MissingExports(library);
    if (!missing.empty()) {
        dlclose(library);
        std::printf("%s\n", missing.c_str());
        std::fflush(stdout);
        return 1;
    }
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
    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return std::string("cannot start its trial load: ") + std::strerror(errno);
    tessara::UniqueFd readOut(out[0]);
    tessara::UniqueFd writeOut(out[1]);
    if (::pipe2(err, O_CLOEXEC) != 0)
        return std::string("cannot start its trial load: ") + std::strerror(errno);
    tessara::UniqueFd readErr(err[0]);
    tessara::UniqueFd writeErr(err[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeOut.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, writeErr.Get(), STDERR_FILENO);
    std::string program = "parthost";
    std::string probe = kSwitch;
    std::string file = path;
    char* argv[] = {program.data(), probe.data(), file.data(), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, kSelf, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    writeOut.Reset();
    writeErr.Reset();
    if (spawned != 0)
        return std::string("cannot start its trial load: ") + std::strerror(spawned);

    const TrialEnd end = AwaitChild(pid, readOut.Get(), readErr.Get());
    // Whoever reads this run's standard error still finds all the child said there.
    std::fwrite(end.errors.data(), 1, end.errors.size(), stderr);
    std::fflush(stderr);
    // The child's own words (a refusal it printed) come first; else the loader's last ones.
    const std::string said = LastLine(end.output);
    const std::string lastWords = LastLine(end.errors);
    const std::string reason = said.empty() ? lastWords : said;
    if (!end.ended)
        return "its trial load did not come back within " + std::to_string(kTrialLimit.count()) + " s";
    if (WIFSIGNALED(end.status)) {
        const std::string crash =
            "the system loader crashed on it in a trial load: " + SignalText(WTERMSIG(end.status));
        return reason.empty() ? crash : reason + "; then " + crash;
    }
    if (WIFEXITED(end.status) && WEXITSTATUS(end.status) != 0) {
        if (!said.empty())
            return said;
        const std::string exit = "its trial load ended with exit code " + std::to_string(WEXITSTATUS(end.status));
        return lastWords.empty() ? exit : exit + ": " + lastWords;
    }
    return {};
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
