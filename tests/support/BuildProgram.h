#pragma once

#include "tests/viewer/render/ViewTestApp.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

// Runs a program of the build (the host's stand-ins: fake-host, make-hostfile) with
// its output dropped, or written to `output`, pumping the view's events until it
// ends, so a view it talks to over the pipe keeps answering; returns its exit
// status. Test programs live in <build>/tests, programs in <build>/bin.
inline int RunBuildProgram(const std::string& arguments, const std::string& output = "/dev/null")
{
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    std::atomic<int> result{-1};
    std::thread child([&] {
        const std::string command = (binary / "bin").string() + "/" + arguments + " > '" + output + "'";
        result = std::system(command.c_str());
    });
    const bool ended = ProcessEventsUntil([&] { return result.load() != -1; });
    child.join();
    return ended ? result.load() : -1;
}
