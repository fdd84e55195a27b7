// make-hostfile: writes host data files (and polygon files for pipe command 18)
// as the host would, sound or deliberately broken, for tests and manual runs.
#include "HostFileWriter.h"
#include "SiteExample.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Prints the synopsis to stderr and returns 2, so each `return Usage()` below ends the program
// with exit status 2.
int Usage()
{
    std::fprintf(stderr,
                 "usage: make-hostfile [--points N] [--tin N] [--cad N] [--part N] [--name TEXT]\n"
                 "                     [--wide-name] [--polygons N] [--overlay P,S,G] [--broken KIND] OUT\n"
                 "       make-hostfile --site [--spacing METRES] OUT\n"
                 "       make-hostfile --site-model OUT.txt\n"
                 "       make-hostfile --site-picture OUT.ppm\n"
                 "  --site: the example site around the reference point (ground cloud, CAD figures,\n"
                 "          traverse); --site-model: the same site as make-model text;\n"
                 "          --site-picture: the site seen from above (10 pixels a metre, north up)\n"
                 "  --wide-name: the group name in the host file's wide (UTF-16) form\n"
                 "  --overlay: a host overlay file (pipe command 20) of P points, S segments, G polygons\n"
                 "  KIND: magic, version, huge-count, bad-index, unterminated-string, cut:K\n");
    return 2;
}

// Accepts only a whole decimal number from 0 to 100000000 with nothing after the digits. For
// example, "250" gives 250, while "12x", "" and "-3" are refused. On refusal, value is left as it
// was.
bool ParseCount(const char* text, int& value)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 0 || v > 100000000) return false;
    value = int(v);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    hostfile::ExampleCounts counts;
    std::string broken;
    std::string out;
    // -1 means "not asked for". ParseCount never yields a negative number, so any given --polygons
    // value, even 0, selects the polygon file.
    int polygons = -1;
    // When several site switches are given, the last one wins.
    enum class Site { None, Data, Model, Picture } site = Site::None;
    double spacing = 0.25;
    // All three counts are set together or the run stops at Usage, so overlay[0] alone tells later
    // whether an overlay was asked for.
    int overlay[3] = {-1, -1, -1};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // When a value option comes last, hasValue is false. The option then falls to the final
        // else, because it starts with '-', and ends in Usage.
        const bool hasValue = i + 1 < argc;
        if (arg == "--points" && hasValue) {
            if (!ParseCount(argv[++i], counts.points)) return Usage();
        } else if (arg == "--tin" && hasValue) {
            if (!ParseCount(argv[++i], counts.tin)) return Usage();
        } else if (arg == "--cad" && hasValue) {
            if (!ParseCount(argv[++i], counts.cad)) return Usage();
        } else if (arg == "--part" && hasValue) {
            if (!ParseCount(argv[++i], counts.part)) return Usage();
        } else if (arg == "--polygons" && hasValue) {
            if (!ParseCount(argv[++i], polygons)) return Usage();
        } else if (arg == "--overlay" && hasValue) {
            // This string shadows the outer ExampleCounts inside this branch only. For example,
            // "3,4,5" gives c1 = 1 and c2 = 3, so the pieces are "3", "4" and "5". "3,4" has no
            // second comma, and in "3,4,5,6" the last piece "5,6" fails ParseCount.
            const std::string counts = argv[++i];
            // When c1 is npos, the search starts at npos and stays npos. Without this test, c1 + 1
            // would wrap to 0 and find the first comma again.
            const auto c1 = counts.find(','), c2 = counts.find(',', c1 == std::string::npos ? c1 : c1 + 1);
            if (c1 == std::string::npos || c2 == std::string::npos || !ParseCount(counts.substr(0, c1).c_str(), overlay[0]) ||
                !ParseCount(counts.substr(c1 + 1, c2 - c1 - 1).c_str(), overlay[1]) ||
                !ParseCount(counts.substr(c2 + 1).c_str(), overlay[2]))
                return Usage();
        } else if (arg == "--site") {
            site = Site::Data;
        } else if (arg == "--site-model") {
            site = Site::Model;
        } else if (arg == "--site-picture") {
            site = Site::Picture;
        } else if (arg == "--spacing" && hasValue) {
            char* end = nullptr;
            spacing = std::strtod(argv[++i], &end);
            // The negated range test also refuses NaN. An empty value parses as 0 and fails the
            // 0.1 minimum.
            if (*end != '\0' || !(spacing >= 0.1 && spacing <= 10.0)) return Usage();
        } else if (arg == "--name" && hasValue) {
            counts.name = argv[++i];
        } else if (arg == "--wide-name") {
            counts.wideName = true;
        } else if (arg == "--broken" && hasValue) {
            broken = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && out.empty()) {
            out = arg;
        } else {
            return Usage();
        }
    }
    if (out.empty()) return Usage();

    // Only one branch fills bytes, in this order: site, overlay, polygons, broken, plain example.
    // So --broken is ignored with --site or --polygons, and with an overlay it may only cut.
    std::vector<std::uint8_t> bytes;
    if (site == Site::Model || site == Site::Picture) {
        const std::string text = site == Site::Model ? hostfile::SiteModelText() : hostfile::SitePicture(10);
        bytes.assign(text.begin(), text.end());
    } else if (site == Site::Data) {
        // A failed site write exits with 1 and prints no message.
        if (!hostfile::WriteHostFile(hostfile::MakeSiteExample(spacing), bytes)) return 1;
    } else if (overlay[0] >= 0) {
        bytes = hostfile::WriteOverlayFile(hostfile::MakeOverlayExample(overlay[0], overlay[1], overlay[2]));
        if (!broken.empty()) {
            // cut:K keeps the first K bytes of the overlay file.
            if (broken.rfind("cut:", 0) != 0) {
                std::fprintf(stderr, "make-hostfile: an overlay file can only be cut (cut:K)\n");
                return 2;
            }
            int keep = 0;
            if (!ParseCount(broken.substr(4).c_str(), keep)) return Usage();
            // A K at least as large as the file leaves it whole. For example, cut:10 on a 40-byte
            // file keeps 10 bytes, and cut:100 keeps all 40.
            if (static_cast<std::size_t>(keep) < bytes.size()) bytes.resize(static_cast<std::size_t>(keep));
        }
    } else if (polygons >= 0) {
        hostfile::PolygonFileLayout layout;
        for (int i = 0; i < polygons; ++i) {
            // Polygon i is a 5 by 5 square at height 0, its corner moved 10 along both axes per
            // step. For i = 2 the corner is at kExampleX0 + 20, kExampleY0 + 20.
            const double x = hostfile::kExampleX0 + 10 * i, y = hostfile::kExampleY0 + 10 * i;
            layout.polygons.push_back({{x, y, 0}, {x + 5, y, 0}, {x + 5, y + 5, 0}, {x, y + 5, 0}});
        }
        bytes = hostfile::WritePolygonFile(layout);
    } else if (!broken.empty()) {
        // A KIND that MakeBroken doesn't know exits with 2, like a usage error.
        if (!hostfile::MakeBroken(broken, counts, bytes)) {
            std::fprintf(stderr, "make-hostfile: unknown damage '%s'\n", broken.c_str());
            return 2;
        }
    } else if (!hostfile::WriteHostFile(hostfile::MakeExample(counts), bytes)) {
        std::fprintf(stderr, "make-hostfile: the group name cannot be written in CP932\n");
        return 1;
    }
    if (!hostfile::SaveBytes(out, bytes)) {
        std::fprintf(stderr, "make-hostfile: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s: %zu bytes\n", out.c_str(), bytes.size());
    return 0;
}
