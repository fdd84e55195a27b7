/*
 * Writes the binary files that pass to the host and reads the host's polygon file. Each writer
 * goes through a BufferedFileWriter and puts the magic and version first, then counts, each
 * followed by exactly that many records. On a write failure, an abort, or a count past int32 it
 * discards the temporary file and returns 0; otherwise it commits. Points leave in host
 * coordinates through m_toSurvey. The two TIN figure writers share WriteFigures, which gathers
 * every source's items before writing anything so that the count can come first, and which reports
 * progress through m_progress.
 */
#include "viewer/files/ExchangeFile.h"

#include "outside/CModelDataMng.h"
#include "outside/GeoFunc.h"
#include "outside/POLY.h"
#include "outside/RECTX.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "viewer/files/BufferedFileWriter.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <utility>

namespace {

// Every count field in these files is an int32, so totals are kept as int64 and checked against
// this limit before they are narrowed.
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr int kAnswerWait = -1;
constexpr int kAnswerAbort = -2;

// A TIN counts as shown only when its group is shown, its TIN is shown, and it has at least one
// triangle.
bool TinShown(const CPCloudMng& g) { return g.IsShowGroup() != 0 && g.IsShowTin() != 0 && g.GetTriangleCount() > 0; }

// Sorted unique corner indices of the triangles that name a real vertex.
std::vector<std::uint32_t> UniqueVertices(const CVertexMng& tin)
{
    std::vector<std::uint32_t> v;
    v.reserve(tin.m_triangles.size() * 3);
    const std::uint64_t n = std::uint64_t(tin.GetVertexSize());
    for (const CIndexedTriangle& t : tin.m_triangles)
        for (std::uint32_t i : t.m_idx)
            if (i < n) v.push_back(i);
    std::sort(v.begin(), v.end());
    // For example, triangles {0,1,2} and {2,1,3} give 0,1,1,2,2,3 after the sort and 0,1,2,3 after
    // unique.
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

// Sorted unique edges (smaller index first) of real vertices; equal ends dropped.
std::vector<std::pair<std::uint32_t, std::uint32_t>> UniqueEdges(const CVertexMng& tin)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> e;
    e.reserve(tin.m_triangles.size() * 3);
    const std::uint64_t n = std::uint64_t(tin.GetVertexSize());
    for (const CIndexedTriangle& t : tin.m_triangles) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = t.m_idx[k];
            // (k + 1) % 3 closes the triangle, giving the corner pairs 0-1, 1-2 and 2-0.
            const std::uint32_t b = t.m_idx[(k + 1) % 3];
            if (a == b || a >= n || b >= n) continue;
            // Putting the smaller index first makes an edge shared by two triangles compare equal:
            // {0,1,2} and {2,1,3} both yield (1,2), which is kept once.
            e.emplace_back(std::min(a, b), std::max(a, b));
        }
    }
    std::sort(e.begin(), e.end());
    e.erase(std::unique(e.begin(), e.end()), e.end());
    return e;
}

// Reads little-endian values from a byte string, never past its end.
struct ByteReader {
    const std::string& bytes;
    std::size_t at = 0;
    template <class T>
    bool Get(T& value)
    {
        // Comparing the bytes left, rather than adding at + sizeof(T), avoids overflow; at only
        // grows after this check passes, so it never exceeds the size and the subtraction cannot
        // wrap.
        if (bytes.size() - at < sizeof(T)) return false;
        std::memcpy(&value, bytes.data() + at, sizeof(T));
        at += sizeof(T);
        return true;
    }
    std::size_t Left() const { return bytes.size() - at; }
};

// One log line for a file the host asked for that could not be written, with the reason.
void LogWriteFailure(const char* what, const std::string& path)
{
    // The reason is the last save failure recorded, so this is called straight after the Open or
    // Commit that failed.
    tessara::Log("cannot write %s %s: %s", what, path.c_str(),
                 tessara::SaveFailureReason(tessara::LastSaveFailure()).c_str());
}

}  // namespace

bool ExchangeFile::Step(std::int64_t maximum, std::int64_t position)
{
    // Without a callback, progress is not reported and the writer cannot be aborted.
    if (!m_progress) return true;
    for (;;) {
        const int answer = m_progress(maximum, position);
        if (answer == kAnswerAbort) return false;
        // Any answer other than -1 or -2, not only 0, means go on.
        if (answer != kAnswerWait) return true;
        // The abort question is open on the UI thread: ask again shortly.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void ExchangeFile::PutHostPoint(BufferedFileWriter& out, double x, double y, double z) const
{
    // Only x and y pass through the survey transform; z is written as given. Each point takes
    // three doubles, or 24 bytes.
    m_toSurvey.XY(&x, &y);
    out.Put(x);
    out.Put(y);
    out.Put(z);
}

std::vector<const CVertexMng*> ExchangeFile::ExchangeTinSources() const
{
    std::vector<const CVertexMng*> sources;
    // With the root group hidden no TIN is taken at all, not even the view cloud or the CAD TIN.
    if (!m_store.IsShowRootGroup()) return sources;
    for (int i = 0; i < m_store.GetGroupCount(); ++i)
        if (const CPCloudMng* g = m_store.GetGroup(i); g && TinShown(*g)) sources.push_back(g);
    if (TinShown(m_store.m_viewCloud)) sources.push_back(&m_store.m_viewCloud);
    if (m_store.IsShowCADGroup() && m_store.IsShowCADTin() && m_store.m_cadTin.GetTriangleCount() > 0)
        sources.push_back(&m_store.m_cadTin);
    return sources;
}

// Writes the figures of every TIN source: the count, then one figure per item that
// itemsOf gives, with progress after every tenth of them.
template <class ItemsOf, class PutItem>
std::optional<std::int64_t> ExchangeFile::WriteFigures(BufferedFileWriter& out, ItemsOf itemsOf, PutItem putItem)
{
    using Items = decltype(itemsOf(std::declval<const CVertexMng&>()));
    // The items of every source are collected first because the total count has to come before the
    // figures in the file.
    std::vector<std::pair<const CVertexMng*, Items>> parts;
    std::int64_t count = 0;
    for (const CVertexMng* tin : ExchangeTinSources()) {
        parts.emplace_back(tin, itemsOf(*tin));
        count += std::int64_t(parts.back().second.size());
    }
    // This returns before anything is written for the part; the caller then discards the file.
    if (count > kInt32Max) return std::nullopt;
    out.Put(std::int32_t(count));
    // Progress is reported about ten times. With 250 figures, step is 25 and Step runs at 25, 50,
    // …, 250. With fewer than ten figures, step is 1 and Step runs once per figure.
    const std::int64_t step = std::max<std::int64_t>(1, count / 10);
    std::int64_t written = 0;
    for (const auto& [tin, items] : parts) {
        for (const auto& item : items) {
            putItem(*tin, item);
            if (++written % step == 0 && !Step(count, written)) return std::nullopt;
        }
    }
    // The end callback runs only when at least one figure was written and no abort came.
    if (m_progressEnd && count > 0) m_progressEnd();
    return count;
}

std::optional<std::int64_t> ExchangeFile::WriteExchangeTinVertices(BufferedFileWriter& out)
{
    return WriteFigures(out, UniqueVertices, [&](const CVertexMng& tin, std::uint32_t i) {
        float x = 0, y = 0, z = 0;
        tin.GetVertexVal(i, x, y, z);
        // A point figure is the type byte, an int32 zero, the colour, a point count of 1, and then
        // the point's 24 bytes.
        out.Put(kPointFigure);
        out.Put(std::int32_t(0));
        out.Put(std::int32_t(kPointFigureColour));
        out.Put(std::int32_t(1));
        PutHostPoint(out, x, y, z);
    });
}

std::optional<std::int64_t> ExchangeFile::WriteExchangeTinEdges(BufferedFileWriter& out)
{
    return WriteFigures(out, UniqueEdges, [&](const CVertexMng& tin, std::pair<std::uint32_t, std::uint32_t> edge) {
        out.Put(kLineFigure);
        out.Put(std::int32_t(0));
        out.Put(std::int32_t(kLineFigureColour));
        // Two points follow, the smaller index first, as UniqueEdges ordered them.
        out.Put(std::int32_t(2));
        for (std::uint32_t i : {edge.first, edge.second}) {
            float x = 0, y = 0, z = 0;
            tin.GetVertexVal(i, x, y, z);
            PutHostPoint(out, x, y, z);
        }
    });
}

std::optional<std::int64_t> ExchangeFile::WriteExchangePoints(BufferedFileWriter& out, int pointLimit)
{
    // This is read once. With the root hidden, shownGroup gives null for every group, so the point
    // part holds only a zero count.
    const bool rootShown = m_store.IsShowRootGroup() != 0;
    const auto writePoint = [&](const CPCloudMng& g, std::int64_t i) {
        float x = 0, y = 0, z = 0;
        COLORREF colour = 0;
        double intensity = 0;
        if (!g.GetCloudPointVal(i, x, y, z, colour, intensity)) return false;
        PutHostPoint(out, x, y, z);
        out.Put(std::uint32_t(colour));
        out.Put(intensity);
        return true;
    };
    const auto shownGroup = [&](std::int64_t index) -> const CPCloudMng* {
        const CPCloudMng* g = rootShown ? m_store.GetGroup(index) : nullptr;
        return g && g->IsShownForPoints() ? g : nullptr;
    };

    // A non-empty selection replaces the whole-store path, and pointLimit plays no part in it.
    if (m_selection && !m_selection->empty()) {
        // Only points the store can deliver are counted, so the count matches.
        std::int64_t count = 0;
        for (const SelPCloud& s : *m_selection)
            if (const CPCloudMng* g = shownGroup(s.group))
                for (std::uint64_t ref : s.points)
                    if (SelPCloud::PointIndex(ref) < std::uint64_t(g->GetCloudPointSize())) ++count;
        if (count > kInt32Max) return std::nullopt;
        out.Put(std::int32_t(count));
        for (const SelPCloud& s : *m_selection)
            if (const CPCloudMng* g = shownGroup(s.group))
                for (std::uint64_t ref : s.points) writePoint(*g, SelPCloud::PointIndex(ref));
        return count;
    }
    std::int64_t count = 0;
    for (int i = 0; i < m_store.GetGroupCount(); ++i)
        if (const CPCloudMng* g = shownGroup(i)) count += g->GetCloudPointSize();
    if (count > kInt32Max) return std::nullopt;
    out.Put(std::int32_t(count));
    // Over the host's limit only the count goes: the host then knows how many there are.
    if (count <= 0 || (pointLimit > 0 && count > pointLimit)) return count;
    for (int i = 0; i < m_store.GetGroupCount(); ++i)
        if (const CPCloudMng* g = shownGroup(i))
            for (std::int64_t p = 0; p < g->GetCloudPointSize(); ++p) writePoint(*g, p);
    return count;
}

int ExchangeFile::WriteExchangeFile(const std::string& path, int contentFlags, int pointLimit, int tinType)
{
    BufferedFileWriter out(path);
    if (!out.Open()) {
        LogWriteFailure("the exchange file", path);
        return 0;
    }
    // The header is the magic, the version and the content flags; then comes the TIN part, then
    // the point part, each only when its flag is set.
    out.Put(kMagic);
    out.Put(kVersion);
    out.Put(std::int32_t(contentFlags));
    std::int64_t items = 0;
    if (contentFlags & kTinPart) {
        if (tinType == kTinPoints || tinType == kTinLines) {
            // The figure forms write an int32 0 in the slot where other TIN types write the CAD
            // layer flag, and then their figures.
            out.Put(std::int32_t(0));
            const auto figures = tinType == kTinPoints ? WriteExchangeTinVertices(out) : WriteExchangeTinEdges(out);
            if (!figures) {
                tessara::Log("exchange file %s not written: aborted or too many figures", path.c_str());
                out.Discard();
                return 0;
            }
            items += *figures;
        } else {
            out.Put(std::int32_t(m_cadLayerFlag ? 1 : 0));
        }
    }
    if (contentFlags & kPointPart) {
        const auto points = WriteExchangePoints(out, pointLimit);
        if (!points) {
            tessara::Log("exchange file %s not written: more points than the file holds", path.c_str());
            out.Discard();
            return 0;
        }
        items += *points;
    }
    // Each part fits in an int32 on its own, but their sum may not: 2,000,000,000 figures plus
    // 200,000,000 points is too many.
    if (items > kInt32Max) {
        tessara::Log("exchange file %s not written: more items than the file holds", path.c_str());
        out.Discard();
        return 0;
    }
    if (!out.Commit()) {
        LogWriteFailure("the exchange file", path);
        return 0;
    }
    return int(items);
}

HostPolygonList ReadHostPolygonList(const std::string& path)
{
    HostPolygonList list;
    // No size limit is passed. A failed read leaves hostFile false, with the reason in error.
    const auto bytes = tessara::ReadWholeFile(path, std::numeric_limits<std::uint64_t>::max(), &list.error);
    if (!bytes) return list;
    ByteReader in{*bytes};
    std::uint32_t magic = 0;
    std::uint16_t version = 0;
    std::int32_t count = 0;
    if (!in.Get(magic) || magic != ExchangeFile::kMagic) return list;
    // hostFile is set as soon as the magic matches, so a later failure still yields an empty list
    // marked as the host's, which ExportPointsInPolygons then overwrites.
    list.hostFile = true;
    if (!in.Get(version) || version != ExchangeFile::kVersion || !in.Get(count) || count <= 0) return list;
    // Each polygon takes at least its 2-byte point count.
    if (std::size_t(count) > in.Left() / 2) return list;
    auto polygons = std::vector<std::vector<PT>>(std::size_t(count));
    for (auto& poly : polygons) {
        std::uint16_t n = 0;
        // Each point is three doubles, or 24 bytes, so n is bounded by the bytes left in the same
        // way before reserving.
        if (!in.Get(n) || std::size_t(n) > in.Left() / 24) return list;
        poly.reserve(n);
        for (int k = 0; k < n; ++k) {
            double v[3] = {0.0, 0.0, 0.0};
            if (!in.Get(v[0]) || !in.Get(v[1]) || !in.Get(v[2])) return list;
            // A non-finite coordinate rejects the whole file, just as a short read does.
            if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) return list;
            poly.emplace_back(v[0], v[1], v[2]);
        }
    }
    // The polygons are stored only after every one has been read whole.
    list.polygons = std::move(polygons);
    return list;
}

int ExchangeFile::ExportPointsInPolygons(const std::string& path)
{
    const HostPolygonList list = ReadHostPolygonList(path);
    // A missing file is written with an empty list. An existing file whose magic did not match is
    // left as it is.
    if (!list.hostFile && tessara::FileExists(path)) {
        tessara::Log("points in polygons not written: %s is not a host polygon file (%s); left as it is", path.c_str(),
                     list.error.empty() ? "wrong magic" : list.error.c_str());
        return 0;
    }
    BufferedFileWriter out(path);
    if (!out.Open()) {
        LogWriteFailure("the points in polygons", path);
        return 0;
    }
    out.Put(kMagic);
    out.Put(kVersion);
    out.Put(std::int32_t(list.polygons.size()));
    // The inverse of toSurvey brings the host polygons into the store's coordinates, where the
    // points and grid bounds are tested.
    const MTRX toUser = ~m_toSurvey;
    std::int64_t total = 0;
    std::vector<std::array<double, 3>> taken;
    for (const auto& hostPoly : list.polygons) {
        taken.clear();
        // With the root hidden, each polygon still gets a zero count, so the count written first
        // still matches the polygons that follow.
        if (m_store.IsShowRootGroup()) {
            POLY poly;
            for (PT p : hostPoly) {
                toUser.XY(p);
                poly.Add(p);
            }
            const RECTX box = poly.GetRectPlygn();
            const auto overlaps = [&](double x0, double y0, double x1, double y1) {
                // Two boxes overlap unless one lies wholly to one side of the other; boxes that
                // only touch at an edge count as overlapping.
                return !(x1 < box.m_minX || x0 > box.m_maxX || y1 < box.m_minY || y0 > box.m_maxY);
            };
            // A box wholly inside: no crossing with its outline and both corners inside.
            const auto wholeInside = [&](double x0, double y0, double x1, double y1) {
                POLY outline(5);
                outline.Add(PT(x0, y0, 1e-16));
                outline.Add(PT(x1, y0, 1e-16));
                outline.Add(PT(x1, y1, 1e-16));
                outline.Add(PT(x0, y1, 1e-16));
                outline.Add(PT(x0, y0, 1e-16));
                return GetCrossCnt(poly, outline) == 0 && PtInPolygon(poly, PT(x0, y0, 1e-16)) != 0 &&
                       PtInPolygon(poly, PT(x1, y1, 1e-16)) != 0;
            };
            const auto take = [&](const CPCloudMng& g, std::int64_t i, bool test) {
                float x = 0, y = 0, z = 0;
                COLORREF colour = 0;
                double intensity = 0;
                if (!g.GetCloudPointVal(i, x, y, z, colour, intensity)) return;
                // A point is taken only when PtInPolygon answers 1.
                if (test && PtInPolygon(poly, PT(x, y, z)) != 1) return;
                double hx = x, hy = y;
                // The point is tested in store coordinates and written in the host's.
                m_toSurvey.XY(&hx, &hy);
                taken.push_back({hx, hy, double(z)});
            };
            for (int gi = 0; gi < m_store.GetGroupCount(); ++gi) {
                const CPCloudMng* g = m_store.GetGroup(gi);
                // Groups without data, hidden for points, or empty are skipped.
                if (!g || g->m_nDataFlag == 0 || !g->IsShownForPoints() || g->GetCloudPointSize() == 0) continue;
                const double gx0 = g->GetPCloudMinX(), gy0 = g->GetPCloudMinY();
                const double gx1 = g->GetPCloudMaxX(), gy1 = g->GetPCloudMaxY();
                if (!overlaps(gx0, gy0, gx1, gy1)) continue;
                // When a group's box lies wholly inside the polygon, all its points are taken
                // without a test per point; otherwise its grid cells narrow down which points are
                // tested.
                if (wholeInside(gx0, gy0, gx1, gy1)) {
                    for (std::int64_t i = 0; i < g->GetCloudPointSize(); ++i) take(*g, i, false);
                    continue;
                }
                if (g->m_grid.empty()) {
                    for (std::int64_t i = 0; i < g->GetCloudPointSize(); ++i) take(*g, i, true);
                    continue;
                }
                for (const GridCell& cell : g->m_grid) {
                    if (cell.indices.empty() || !overlaps(cell.minX, cell.minY, cell.maxX, cell.maxY)) continue;
                    const bool all = wholeInside(cell.minX, cell.minY, cell.maxX, cell.maxY);
                    // Cells wholly inside skip the per-point test; other overlapping cells test
                    // each index.
                    for (std::uint32_t i : cell.indices) take(*g, i, !all);
                }
            }
        }
        // This is checked before the polygon's count is written, so no total past int32 reaches
        // the file.
        if (total + std::int64_t(taken.size()) > kInt32Max) {
            tessara::Log("points in polygons not written to %s: more points than the file holds", path.c_str());
            out.Discard();
            return 0;
        }
        out.Put(std::int32_t(taken.size()));
        for (const auto& p : taken) {
            out.Put(p[0]);
            out.Put(p[1]);
            out.Put(p[2]);
        }
        total += std::int64_t(taken.size());
    }
    if (!out.Commit()) {
        LogWriteFailure("the points in polygons", path);
        return 0;
    }
    return int(total);
}

int ExchangeFile::WriteShownTins(const std::string& path)
{
    // The order here is the shown groups, then the CAD TIN, then the view cloud.
    std::vector<const CVertexMng*> tins;
    if (m_store.IsShowRootGroup()) {
        for (int i = 0; i < m_store.GetGroupCount(); ++i)
            if (const CPCloudMng* g = m_store.GetGroup(i); g && TinShown(*g)) tins.push_back(g);
        if (m_store.IsShowCADGroup() && m_store.IsShowCADTin() && m_store.m_cadTin.GetTriangleCount() > 0)
            tins.push_back(&m_store.m_cadTin);
        if (TinShown(m_store.m_viewCloud)) tins.push_back(&m_store.m_viewCloud);
    }
    BufferedFileWriter out(path);
    if (!out.Open()) {
        LogWriteFailure("the shown TINs", path);
        return 0;
    }
    out.Put(kMagic);
    out.Put(kVersion);
    out.Put(std::int32_t(tins.size()));
    std::int64_t triangles = 0;
    for (const CVertexMng* tin : tins) {
        // Each TIN is written as its vertex count, every vertex in host coordinates, its triangle
        // count, and then three int32 indices per triangle as stored.
        out.Put(std::int32_t(tin->GetVertexSize()));
        for (std::int64_t i = 0; i < tin->GetVertexSize(); ++i) {
            float x = 0, y = 0, z = 0;
            tin->GetVertexVal(i, x, y, z);
            PutHostPoint(out, x, y, z);
        }
        out.Put(std::int32_t(tin->GetTriangleCount()));
        for (const CIndexedTriangle& t : tin->m_triangles)
            for (std::uint32_t i : t.m_idx) out.Put(std::int32_t(i));
        triangles += tin->GetTriangleCount();
    }
    // The total is checked only after every TIN has been buffered; on overflow the temporary file
    // is discarded.
    if (triangles > kInt32Max) {
        tessara::Log("shown TINs not written to %s: more triangles than the file holds", path.c_str());
        out.Discard();
        return 0;
    }
    if (!out.Commit()) {
        LogWriteFailure("the shown TINs", path);
        return 0;
    }
    return int(triangles);
}
