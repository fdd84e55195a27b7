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

    // The child's run: loads the plug-in, looks up its exports, asks it for its help
    // topics as every run does first, and unloads it. Prints what went wrong on its last
    // line and returns 1, or returns 0 having printed nothing. Returning from main lets
    // the loader's exit handlers run, which a damaged file can trip over too.
    static int RunTrial(const std::string& path);

    // Runs the child on the plug-in and says what went wrong, in a few words: what the
    // child printed, else the last line the loader wrote to its standard error, with the
    // signal or exit code it ended with; empty when the child loaded it and came back.
    // The child's standard error goes on to this process's.
    static std::string Problem(const std::string& path);

    // "it lacks the export WINDOWEDIT" ("the exports A, B and C") for a loaded plug-in
    // without all four entry points; empty when it has them.
    static std::string MissingExports(void* library);

    // The loader's last error (dlerror) without the file name it starts with: the
    // ERROR line names the file already.
    static std::string LoaderError(const std::string& path);
};
