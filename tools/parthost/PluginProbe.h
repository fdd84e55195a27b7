#pragma once

#include <string>

// Loads a plug-in once in a child parthost before the host maps it. The system loader
// trusts a file's program headers, and many a damage no file check foresees (a segment
// of the wrong type, a dynamic table outside every segment) kills the process that
// loads it: the child dies instead, and the host refuses the file.
class PluginProbe {
public:
    // The command-line switch that makes parthost the child: `parthost --probe-plugin LIB.so`.
    static constexpr const char* kSwitch = "--probe-plugin";

    // The child's run: loads the plug-in, looks up its exports, reports on descriptor 3
    // (a pipe from the host) that it has them, asks it for its help topics as every run
    // does first, and unloads it. A refusal goes on the last line of standard error, is
    // reported too and returns 1; else it returns 0. Returning from main lets the
    // loader's exit handlers run, which a damaged file can trip over too.
    static int RunTrial(const std::string& path);

    // Runs the child on the plug-in and says what went wrong, in a few words, read from
    // the child's standard error once it ended: its refusal, else the last line the
    // loader wrote there, with the signal or exit code it ended with; a child that ended
    // without reporting the file loaded is refused too. Empty when the child loaded it and
    // came back. The trial ends with the child's exit, not with the end of its output: a
    // process the plug-in started may hold that open. The child's standard error goes on
    // to this process's.
    static std::string Problem(const std::string& path);

    // "it lacks the export WINDOWEDIT" ("the exports A, B and C") for a loaded plug-in
    // without all four entry points; empty when it has them.
    static std::string MissingExports(void* library);

    // The loader's last error (dlerror) without the file name it starts with: the
    // ERROR line names the file already.
    static std::string LoaderError(const std::string& path);
};
