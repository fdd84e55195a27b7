// lazpack -i IN.las -o OUT.laz: the viewer's LAZ compressor (see LazPack.h).
#include "LazPack.h"

#include "platform/ToolExitStatus.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    std::string in, out;
    // Exactly four arguments are accepted, as two flag-value pairs in either order; a repeated
    // flag sets usage because its target string is no longer empty.
    bool usage = argc != 5;
    for (int i = 1; !usage && i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "-i") == 0 && in.empty()) {
            in = argv[i + 1];
        } else if (std::strcmp(argv[i], "-o") == 0 && out.empty()) {
            out = argv[i + 1];
        } else {
            usage = true;
        }
    }
    if (usage || in.empty() || out.empty()) {
        std::fprintf(stderr, "usage: lazpack -i IN.las -o OUT.laz\n");
        return tessara::kToolExitUsage;
    }
    std::string error;
    tessara::SaveFailure failure;
    // The standard chunk size is passed explicitly so that the failure pointer can follow it; that
    // failure then chooses the exit status.
    if (!lazpack::CompressLasFile(in, out, error, lazpack::kChunkPoints, &failure)) {
        std::fprintf(stderr, "lazpack: %s\n", error.c_str());
        return tessara::ToolExitStatus(failure);
    }
    return 0;
}
