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

// How a child ended: its wait status once it ended, and what it printed.
struct TrialEnd {
    bool ended = false;
    int status = 0;
    std::string output;
};

// Reads the child's output until it closes it or the limit passes; then the child is
// waited for (killed first when it did not come back in time).
TrialEnd AwaitChild(pid_t pid, int outFd)
{
    TrialEnd end;
    const auto deadline = std::chrono::steady_clock::now() + kTrialLimit;
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd wait{outFd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = ::read(outFd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        end.output.append(buffer, static_cast<std::size_t>(got));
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
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return std::string("cannot start its trial load: ") + std::strerror(errno);
    tessara::UniqueFd readEnd(fds[0]);
    tessara::UniqueFd writeEnd(fds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), STDOUT_FILENO);
    std::string program = "parthost";
    std::string probe = kSwitch;
    std::string file = path;
    char* argv[] = {program.data(), probe.data(), file.data(), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, kSelf, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    writeEnd.Reset();
    if (spawned != 0)
        return std::string("cannot start its trial load: ") + std::strerror(spawned);

    const TrialEnd end = AwaitChild(pid, readEnd.Get());
    const std::string said = LastLine(end.output);
    if (!end.ended)
        return "its trial load did not come back within " + std::to_string(kTrialLimit.count()) + " s";
    if (WIFSIGNALED(end.status)) {
        const std::string crash =
            "the system loader crashed on it in a trial load: " + SignalText(WTERMSIG(end.status));
        return said.empty() ? crash : said + "; then " + crash;
    }
    if (WIFEXITED(end.status) && WEXITSTATUS(end.status) != 0)
        return said.empty() ? "its trial load ended with exit code " + std::to_string(WEXITSTATUS(end.status)) : said;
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
