#pragma once

// Whether threads of this process wait inside a system call, from the kernel's own
// account of them (/proc/self/task). A test that needs a thread it cannot reach to
// be blocked (a server in its accept) waits for that itself, never for a time.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>
#include <thread>

namespace threadstate {

//! The threads of this process now.
inline std::set<pid_t> ThreadsOfThisProcess()
{
    std::set<pid_t> threads;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error))
        threads.insert(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    return threads;
}

//! The threads of this process started since `before` was taken.
inline std::set<pid_t> ThreadsStartedSince(const std::set<pid_t>& before)
{
    std::set<pid_t> started;
    for (const pid_t thread : ThreadsOfThisProcess())
        if (before.count(thread) == 0)
            started.insert(thread);
    return started;
}

//! True while the thread sleeps inside a system call.
inline bool AsleepInACall(pid_t thread)
{
    const std::string folder = "/proc/self/task/" + std::to_string(thread);
    std::ifstream stat(folder + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t nameEnd = line.rfind(')');   // the state follows the name
    if (nameEnd == std::string::npos || nameEnd + 2 >= line.size() || line[nameEnd + 2] != 'S')
        return false;
    std::ifstream call(folder + "/syscall");
    std::string number;
    call >> number;
    return !number.empty() && number != "running" && number != "-1";
}

//! Waits until each of the threads sleeps inside a system call; false only when
//! one never does (a bound only a hang reaches).
inline bool UntilAsleep(const std::set<pid_t>& threads)
{
    const auto hangLimit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        bool asleep = !threads.empty();
        for (const pid_t thread : threads)
            asleep = asleep && AsleepInACall(thread);
        if (asleep)
            return true;
        if (std::chrono::steady_clock::now() > hangLimit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace threadstate
