/*
 * Writes the point groups of a model store as text in two layouts. One is a framed survey layout
 * with every point of every group. The other is a comma layout of shown groups with colour,
 * optionally split into numbered files by size or by point count. Before output, x and y pass
 * through toSurvey.XY, and values are printed with four decimals by AppendFixed4. Both writers
 * return 1 on success and 0 otherwise, logging the reason through LogFailure.
 */
#include "viewer/files/PointTextExport.h"

#include "outside/CModelDataMng.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "viewer/files/BufferedFileWriter.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

constexpr std::string_view kCrLf = "\r\n";

// printf's "%*.4f" without the locale: right-aligned in width. The common case
// is worked out on integers; a value whose fifth decimal lies too near a half to
// decide from the scaled double, or that is too large, takes the exact conversion.
}  // namespace

// Example: 1.23456 scales to 12345.6, whole 12345, frac 0.6, so units is 12346. The digits are
// collected reversed and printed as "1.2346". The loop keeps at least five digits, so 0.5 (units
// 5000) prints as "0.5000". Output longer than width is never cut.
void AppendFixed4(std::string& line, double value, int width)
{
    // Sized for the fixed form of the largest double: 309 integer digits, a sign, the point and
    // four decimals.
    char text[400];
    std::size_t n = 0;
    const double scaled = value * 10000.0;
    const double whole = std::floor(scaled);
    const double frac = scaled - whole;
    // Allows for the rounding error in value * 10000. A fraction inside this band around 0.5
    // cannot be rounded reliably from the double and takes the exact path.
    const double tolerance = std::fabs(scaled) * 4e-16 + 1e-9;
    // Below 1e15 the units fit std::int64_t and the fraction still holds precision.
    if (std::fabs(scaled) < 1e15 && std::fabs(frac - 0.5) > tolerance) {
        std::int64_t units = static_cast<std::int64_t>(whole) + (frac > 0.5 ? 1 : 0);
        // A small negative value rounding to 0 keeps its sign: -0.00001 gives units 0 and prints
        // "-0.0000", as printf does.
        const bool negative = units < 0 || (units == 0 && std::signbit(value));
        std::uint64_t magnitude = units < 0 ? std::uint64_t(-units) : std::uint64_t(units);
        char digits[24];
        int d = 0;
        do {
            digits[d++] = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude > 0 || d < 5);
        if (negative) text[n++] = '-';
        for (int i = d - 1; i >= 4; --i) text[n++] = digits[i];
        text[n++] = '.';
        for (int i = 3; i >= 0; --i) text[n++] = digits[i];
    } else {
        const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
        // A failed conversion leaves n at 0, so only padding is appended.
        n = r.ec == std::errc() ? std::size_t(r.ptr - text) : 0;
    }
    if (int(n) < width) line.append(std::size_t(width) - n, ' ');
    line.append(text, n);
}

namespace {

void AppendInt(std::string& line, std::int64_t value, int width = 0)
{
    char text[24];
    const auto r = std::to_chars(text, text + sizeof text, value);
    const std::size_t n = std::size_t(r.ptr - text);
    if (int(n) < width) line.append(std::size_t(width) - n, ' ');
    line.append(text, n);
}

// Null groups are skipped. AllPoints counts every group; ShownPoints counts only groups shown for
// points.
std::int64_t AllPoints(const CModelDataMng& store)
{
    std::int64_t total = 0;
    for (int i = 0; i < store.GetGroupCount(); ++i)
        if (const CPCloudMng* g = store.GetGroup(i)) total += g->GetCloudPointSize();
    return total;
}

std::int64_t ShownPoints(const CModelDataMng& store)
{
    std::int64_t total = 0;
    for (int i = 0; i < store.GetGroupCount(); ++i)
        if (const CPCloudMng* g = store.GetGroup(i); g && g->IsShownForPoints()) total += g->GetCloudPointSize();
    return total;
}

// The log line of a file that could not be created or written, with the reason the
// writer left on this thread.
void LogFailure(const char* what, const std::string& path)
{
    tessara::Log("cannot %s %s%s", what, path.c_str(), tessara::SaveFailureNote(tessara::LastSaveFailure()).c_str());
}

}  // namespace

// Inserts "(number)" before the last dot of the part after the last '/'. For example,
// "out/a.b.txt" with 3 gives "out/a.b(3).txt".
std::string MakeNumberedFileName(const std::string& path, std::int64_t number)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string folder = path.substr(0, nameStart);
    const std::string name = path.substr(nameStart);
    const std::size_t dot = name.find_last_of('.');
    std::string base;
    std::string ext = name;
    if (dot != std::string::npos) {
        base = name.substr(0, dot);
        ext = name.substr(dot);
    }
    return folder + base + "(" + std::to_string(number) + ")" + ext;
}

int WriteSurveyPointText(const CModelDataMng& store, const MTRX& toSurvey, const std::string& path)
{
    // Refuses when no group holds any point, shown or not.
    if (path.empty() || AllPoints(store) <= 0) return 0;
    BufferedFileWriter out(path);
    if (!out.Open()) {
        LogFailure("create", path);
        return 0;
    }
    out.Append("G00,04,,\r\nZ01,1,\r\nA00,\r\n");
    std::string line;
    // Stops at the first writer error; Commit then reports it.
    for (int gi = 0; gi < store.GetGroupCount() && out.Ok(); ++gi) {
        const CPCloudMng* g = store.GetGroup(gi);
        if (!g) continue;
        const std::int64_t n = g->GetCloudPointSize();
        for (std::int64_t i = 0; i < n; ++i) {
            float x = 0, y = 0, z = 0;
            COLORREF colour = 0;
            double intensity = 0;
            if (!g->GetCloudPointVal(i, x, y, z, colour, intensity)) continue;
            double sx = x, sy = y;
            toSurvey.XY(&sx, &sy);
            line.assign("A01,");
            // The number is the index within its group plus one, so it restarts in each group. A
            // point that fails to read leaves a gap.
            AppendInt(line, i + 1, 9);
            line.append(",,");
            AppendFixed4(line, sx, 16);
            line.push_back(',');
            AppendFixed4(line, sy, 16);
            line.push_back(',');
            AppendFixed4(line, z, 16);
            line.push_back(',');
            line.append(kCrLf);
            out.Append(line);
        }
    }
    out.Append("A99,\r\nG99\t,\r\n");
    if (!out.Commit()) {
        LogFailure("write", path);
        return 0;
    }
    return 1;
}

std::int64_t ShownPointCount(const CModelDataMng& store)
{
    return ShownPoints(store);
}

int WriteCommaPointText(const CModelDataMng& store, const MTRX& toSurvey, const std::string& path, double scale,
                        std::uint8_t axisXY, const PointTextLimits& limits, const std::vector<std::string>& replaced)
{
    if (path.empty()) return 0;
    // Mode 1 splits by size: sizeMb 5 means 5242880 bytes. Mode 2 splits by points: pointUnits 3
    // means 30000 points per file. Otherwise a single unnumbered file goes to path, and numbered
    // files start at "(1)".
    const std::int64_t byteLimit = limits.mode == 1 && limits.sizeMb > 0 ? std::int64_t{limits.sizeMb} * 1048576 : 0;
    const std::int64_t pointLimit =
        limits.mode == 2 && limits.pointUnits > 0 ? std::int64_t{limits.pointUnits} * 10000 : 0;
    const bool numbered = byteLimit > 0 || pointLimit > 0;
    if (ShownPoints(store) <= 0) return 0;

    std::int64_t fileNumber = 0;
    std::unique_ptr<BufferedFileWriter> out;
    std::string current;
    std::int64_t pointsInFile = 0;
    // Every file is completed under its temporary name; the set puts them all in
    // place at the end, or none.
    tessara::AtomicFileSet files;
    // Hands the open writer's completed file to the set. It returns true when no writer is open.
    const auto finish = [&]() -> bool {
        if (!out) return true;
        std::unique_ptr<tessara::AtomicFileWriter> completed = out->Complete();
        out.reset();
        if (!completed) {
            LogFailure("write", current);
            return false;
        }
        files.Add(std::move(completed));
        return true;
    };
    const auto next = [&]() -> bool {
        if (!finish()) return false;
        ++fileNumber;
        current = numbered ? MakeNumberedFileName(path, fileNumber) : path;
        out = std::make_unique<BufferedFileWriter>(current);
        pointsInFile = 0;
        if (!out->Open()) {
            LogFailure("create", current);
            out.reset();
            return false;
        }
        return true;
    };

    std::string line;
    for (int gi = 0; gi < store.GetGroupCount(); ++gi) {
        const CPCloudMng* g = store.GetGroup(gi);
        if (!g || !g->IsShownForPoints()) continue;
        const std::int64_t n = g->GetCloudPointSize();
        for (std::int64_t i = 0; i < n; ++i) {
            if (!out && !next()) return 0;
            // The count includes points whose read then fails. With a limit of 30000, the 30001st
            // point opens the next file. pointsInFile becomes 1 there because this point is that
            // file's first.
            if (pointLimit > 0 && ++pointsInFile > pointLimit) {
                if (!next()) return 0;
                pointsInFile = 1;
            }
            float x = 0, y = 0, z = 0;
            COLORREF colour = 0;
            double intensity = 0;
            if (!g->GetCloudPointVal(i, x, y, z, colour, intensity)) continue;
            // Scaling happens in float, before the transform. z is scaled but not transformed.
            x = static_cast<float>(x * scale);
            y = static_cast<float>(y * scale);
            z = static_cast<float>(z * scale);
            double sx = x, sy = y;
            toSurvey.XY(&sx, &sy);
            // A file is split only once it has passed the limit, so it can exceed byteLimit by one
            // line.
            if (byteLimit > 0 && std::int64_t(out->Written()) > byteLimit && !next()) return 0;
            line.clear();
            // A nonzero axisXY writes the survey x first; zero swaps the two columns.
            AppendFixed4(line, axisXY ? sx : sy, 0);
            line.push_back(',');
            AppendFixed4(line, axisXY ? sy : sx, 0);
            line.push_back(',');
            AppendFixed4(line, z, 0);
            line.push_back(',');
            // Red, green, then blue, following COLORREF's byte packing from the low byte up.
            AppendInt(line, colour & 0xFF);
            line.push_back(',');
            AppendInt(line, (colour >> 8) & 0xFF);
            line.push_back(',');
            AppendInt(line, (colour >> 16) & 0xFF);
            line.append(kCrLf);
            out->Append(line);
            if (!out->Ok()) {
                LogFailure("write", current);
                return 0;
            }
        }
    }
    // The last file is completed before the set commits. If no file was ever opened, the result is
    // 0.
    if (!finish() || fileNumber == 0) return 0;
    files.RemoveAfter(replaced);
    if (!files.Commit()) {
        LogFailure("put in place", tessara::LastSaveFailure().path);
        return 0;
    }
    return 1;
}
