// lasconsole DUMP OUT.las: the viewer's LAS converter (see LasConsole.h).
#include "LasConsole.h"

#include "platform/ToolExitStatus.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: lasconsole DUMP OUT.las\n");
        return tessara::kToolExitUsage;
    }
    std::string error;
    tessara::SaveFailure failure;
    // For errors found before the output file is opened, failure keeps its default value; later
    // errors copy the writer's failure into it, which picks the exit status.
    if (!lasconsole::ConvertDumpToLas(argv[1], argv[2], error, &failure)) {
        std::fprintf(stderr, "lasconsole: %s\n", error.c_str());
        return tessara::ToolExitStatus(failure);
    }
    return 0;
}
