#pragma once

#include "outside/CNamedPipe.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// fake-host serving the host's pipe in a child process, answering `requests`
// requests from the fixture folder (its texture.bmp answers a picture request).
class FakeHost {
public:
    FakeHost(const std::string& fixture, int requests)
    {
        // Test programs live in <build>/tests, programs in <build>/bin.
        const std::string exe =
            (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "fake-host").string();
        m_pid = ::fork();
        if (m_pid == 0) {
            const std::string count = std::to_string(requests);
            ::execl(exe.c_str(), exe.c_str(), "serve", fixture.c_str(), "--send-first", "--count", count.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Ready once its pipe exists.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!CNamedPipe::Wait("\\\\.\\PIPE\\ORVANE_SendMessage1", 50) && std::chrono::steady_clock::now() < limit) {
        }
    }
    ~FakeHost()
    {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

private:
    pid_t m_pid = -1;
};
