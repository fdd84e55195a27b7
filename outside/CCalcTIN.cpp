/*
 * Builds a triangulated irregular network from points and optional break lines and hands out its
 * triangles. Calls go in order: Init and the Set* options first, with SetPUMtrx and SetCalcRect
 * before any point or line, since the transform and rectangle apply as each is added. Then come
 * SetCalcPtEx, AddBreakLine and AddConstraintLine, then DoCalc, then GetMeshCount with GetMesh or
 * GetMeshIndex. m_points and m_indices run in parallel, and a point's position in them is its
 * vertex id. DoCalc runs a plain Delaunay triangulation or, with break lines on and present, a
 * constrained one shaped by BreakLineShape.
 */
#include "outside/CCalcTIN.h"

#include "outside/BreakLineShape.h"
#include "outside/StoreMarkers.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Projection_traits_xy_3.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <unordered_map>

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Traits = CGAL::Projection_traits_xy_3<Kernel>;
using Point3 = Kernel::Point_3;

// Marks a vertex that has no accepted point yet. SetCalcPtEx refuses points once the count reaches
// it, so every real position stays below it.
constexpr std::uint32_t kNewVertex = 0xFFFFFFFFu;

// Position of a vertex's point in the accepted order; vertices the triangulation
// makes itself (constraint crossings) start as kNewVertex.
struct VertexId {
    std::uint32_t id = kNewVertex;
    VertexId() = default;
    // Lets input build this info and a plain std::uint32_t alike from a position.
    VertexId(std::uint32_t i) : id(i) {}
};

using Vb = CGAL::Triangulation_vertex_base_with_info_2<std::uint32_t, Traits>;
using DtTds = CGAL::Triangulation_data_structure_2<Vb>;
using Delaunay = CGAL::Delaunay_triangulation_2<Traits, DtTds>;

using CVb = CGAL::Triangulation_vertex_base_with_info_2<VertexId, Traits>;
using CFb = CGAL::Constrained_triangulation_face_base_2<Traits>;
using CTds = CGAL::Triangulation_data_structure_2<CVb, CFb>;
using Constrained = CGAL::Constrained_Delaunay_triangulation_2<Traits, CTds, CGAL::Exact_predicates_tag>;

struct ReductionMode {
    const char* text;
    int level;
    double toleranceM;
};

// Thinning of break-line polylines: points closer than the tolerance to the line
// through their neighbours are dropped (Douglas-Peucker).
constexpr ReductionMode kReductionModes[] = {
    {"間引きなし", 0, 0.0},
    {"間引き 1cm", 1, 0.01},
    {"間引き 5cm", 2, 0.05},
    {"間引き 10cm", 3, 0.10},
    {"間引き 50cm", 4, 0.50},
};

// Douglas-Peucker over in[first..last]. It finds the point farthest in plan from the line through
// the two ends (cross product over length, or distance to a when the ends coincide). If that
// distance exceeds tol, the point is kept and both halves are done again. For (0,0), (1,0.03),
// (2,0) the middle lies 0.06 / 2 = 0.03 off, so it stays at 1 cm and goes at 5 cm.
void Simplify(const std::vector<PT>& in, double tol, std::size_t first, std::size_t last, std::vector<std::uint8_t>& keep)
{
    if (last <= first + 1)
        return;
    const PT& a = in[first];
    const PT& b = in[last];
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double len = std::hypot(dx, dy);
    double worst = -1.0;
    std::size_t at = first;
    for (std::size_t i = first + 1; i < last; ++i) {
        const double d = len > 0.0 ? std::fabs(dx * (in[i].y() - a.y()) - dy * (in[i].x() - a.x())) / len
                                   : in[i].Length2D(a);
        if (d > worst) {
            worst = d;
            at = i;
        }
    }
    if (worst > tol) {
        keep[at] = 1;
        Simplify(in, tol, first, at, keep);
        Simplify(in, tol, at, last, keep);
    }
}

std::vector<PT> Thin(const std::vector<PT>& line, double tol)
{
    // No tolerance, or fewer than three points, leaves the line as it is; otherwise both ends are
    // kept.
    if (tol <= 0.0 || line.size() < 3)
        return line;
    std::vector<std::uint8_t> keep(line.size(), 0);
    keep.front() = keep.back() = 1;
    Simplify(line, tol, 0, line.size() - 1, keep);
    std::vector<PT> out;
    for (std::size_t i = 0; i < line.size(); ++i)
        if (keep[i])
            out.push_back(line[i]);
    return out;
}

// Gives the id inside either vertex info type, so firstAtPosition works on both triangulations.
std::uint32_t& InfoId(std::uint32_t& id)
{
    return id;
}

std::uint32_t& InfoId(VertexId& v)
{
    return v.id;
}

// Plan lengths; a single edge over maxEdge drops the triangle.
bool TooLong(const PT& a, const PT& b, const PT& c, double maxEdge)
{
    return a.Length2D(b) > maxEdge || b.Length2D(c) > maxEdge || c.Length2D(a) > maxEdge;
}

} // namespace

CCalcTIN::CCalcTIN() = default;
CCalcTIN::~CCalcTIN() = default;

int CCalcTIN::GetPolyRdcsplModeCount()
{
    return static_cast<int>(std::size(kReductionModes));
}

std::string CCalcTIN::GetPolyRdcsplModeText(int index)
{
    if (index < 0 || index >= GetPolyRdcsplModeCount())
        return std::string();
    return kReductionModes[index].text;
}

int CCalcTIN::GetPolyRdcsplModeLevel(int index)
{
    if (index < 0 || index >= GetPolyRdcsplModeCount())
        return -1;
    return kReductionModes[index].level;
}

// A level not in the table thins nothing, as does level 0.
double CCalcTIN::ReductionTolerance(int level)
{
    for (const ReductionMode& m : kReductionModes)
        if (m.level == level)
            return m.toleranceM;
    return 0.0;
}

void CCalcTIN::Init()
{
    // Default thinning is level 1, that is 1 cm. Long triangles are kept, and splitting and flat
    // areas start off. m_cancelled is reset by DoCalc, not here.
    m_reductionLevel = 1;
    m_considerBreakLines = 0;
    m_removeLong = 0;
    m_maxEdge = 100.0;
    m_splitPitch = 0.0;
    m_flatRange = 0.0;
    m_mtrx.Init();
    m_hasRect = false;
    m_rect = RECTX();
    m_points.clear();
    m_indices.clear();
    m_breakLines.clear();
    m_constraintLines.clear();
    m_triangles.clear();
}

void CCalcTIN::SetPolyRdcsplMode(int level)
{
    m_reductionLevel = level;
}

void CCalcTIN::SetConsiderBreakLineSw(int sw)
{
    m_considerBreakLines = sw;
}

void CCalcTIN::SetRemoveExcessiveTriangle(int sw, double maxEdgeLength)
{
    m_removeLong = sw;
    m_maxEdge = maxEdgeLength;
}

void CCalcTIN::SetSplitBreakLine(double pitch)
{
    // A pitch that is not finite and above 0 turns splitting off; SplitPoints gives nothing for 0.
    m_splitPitch = std::isfinite(pitch) && pitch > 0.0 ? pitch : 0.0;
}

void CCalcTIN::SetFlatBreakLine(double range)
{
    m_flatRange = std::isfinite(range) && range > 0.0 ? range : 0.0;
}

void CCalcTIN::SetPUMtrx(const MTRX& m)
{
    m_mtrx = m;
}

void CCalcTIN::SetCalcRect(const RECTX& r)
{
    m_rect = r;
    m_hasRect = true;
}

void CCalcTIN::ReservePoints(std::size_t n)
{
    m_points.reserve(n);
    m_indices.reserve(n);
}

int CCalcTIN::SetCalcPtEx(const PT& pt, std::int64_t index, double attr)
{
    // Non-finite plan positions are rejected before and after the transform. A non-finite
    // elevation is kept as kUnsetDouble, so the point still shapes the plan. The rectangle is
    // tested in transformed coordinates. Returns 1 when the point joins m_points, with its caller
    // index at the same position in m_indices; attr is unused.
    PT p = pt;
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
        return 0;
    if (!std::isfinite(p.z()))
        p.Z() = kUnsetDouble;
    m_mtrx.XY(p);
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
        return 0;
    if (m_hasRect && !m_rect.Contains(p.x(), p.y()))
        return 0;
    if (m_points.size() >= kNewVertex)
        return 0;
    (void)attr;
    m_points.push_back(p);
    m_indices.push_back(index);
    return 1;
}

void CCalcTIN::AddBreakLine(const std::vector<PT>& polyline, COLORREF colour)
{
    BreakLine line;
    line.colour = colour;
    // Points failing IsFinite are skipped and the rest transformed now, which is why the transform
    // must be set first. A line left with fewer than two points is dropped.
    for (PT p : polyline) {
        if (!p.IsFinite())
            continue;
        m_mtrx.XY(p);
        line.points.push_back(p);
    }
    if (line.points.size() >= 2)
        m_breakLines.push_back(std::move(line));
}

void CCalcTIN::AddConstraintLine(const std::vector<std::uint32_t>& positions, COLORREF colour)
{
    // Positions refer to accepted points in SetCalcPtEx order; those past the end are dropped in
    // DoCalc.
    if (positions.size() >= 2)
        m_constraintLines.push_back({positions, colour});
}

int CCalcTIN::DoCalc(void* /*window*/, int /*mode*/, const OutsideProgressFn& progress)
{
    // Returns 1 with at least one triangle. Returns 0 on a cancel, a thrown exception, a point set
    // spanning no area, or no triangle left.
    m_triangles.clear();
    m_cancelled = false;
    // A progress callback answering false cancels, and the cancel holds for the rest of the run.
    const auto carryOn = [this, &progress](double percent) {
        if (progress && !progress(percent))
            m_cancelled = true;
        return !m_cancelled;
    };
    if (!carryOn(0.0))
        return 0;
    try {
        // Break lines count only when switched on and at least one line was added; a maxEdge of -1
        // keeps every triangle.
        const bool constrained = m_considerBreakLines != 0 && (!m_breakLines.empty() || !m_constraintLines.empty());
        const double maxEdge = m_removeLong != 0 && m_maxEdge > 0.0 ? m_maxEdge : -1.0;
        const auto pointAt = [this](std::size_t i) { return Point3(m_points[i].x(), m_points[i].y(), m_points[i].z()); };
        // The points with their positions, as the triangulation's vertex info.
        const auto input = [&](auto info) {
            std::vector<std::pair<Point3, decltype(info)>> pairs;
            pairs.reserve(m_points.size());
            for (std::size_t i = 0; i < m_points.size(); ++i)
                pairs.emplace_back(pointAt(i), decltype(info)(static_cast<std::uint32_t>(i)));
            return pairs;
        };

        // Of several points at one plan position the first given is kept: when the
        // triangulation holds fewer vertices than points, each vertex takes the
        // smallest position among the points at its place.
        auto firstAtPosition = [this](auto& tri) {
            // Equal counts are taken as no shared plan positions, and the remap is skipped.
            if (tri.number_of_vertices() == m_points.size())
                return;
            struct Key {
                double x, y;
                bool operator==(const Key& o) const { return x == o.x && y == o.y; }
            };
            struct Hash {
                std::size_t operator()(const Key& k) const
                {
                    std::uint64_t a, b;
                    std::memcpy(&a, &k.x, 8);
                    std::memcpy(&b, &k.y, 8);
                    // Hashes the bit patterns of x and y, mixing x by a multiply before the xor.
                    return std::hash<std::uint64_t>()(a * 0x9E3779B97F4A7C15ull ^ b);
                }
            };
            std::unordered_map<Key, std::uint32_t, Hash> first;
            first.reserve(m_points.size());
            // emplace keeps the first entry for a key, so coinciding points map to the smallest
            // position.
            for (std::size_t i = 0; i < m_points.size(); ++i)
                first.emplace(Key{m_points[i].x(), m_points[i].y()}, static_cast<std::uint32_t>(i));
            for (auto v = tri.finite_vertices_begin(); v != tri.finite_vertices_end(); ++v) {
                std::uint32_t& id = InfoId(v->info());
                if (id == kNewVertex)
                    continue;
                const auto it = first.find(Key{v->point().x(), v->point().y()});
                if (it != first.end())
                    id = it->second;
            }
        };

        if (!constrained) {
            const auto pairs = input(std::uint32_t{});
            Delaunay dt(pairs.begin(), pairs.end());
            if (!carryOn(80.0))
                return 0;
            // Fewer than three points, or all on one line, give no faces and the result 0.
            if (dt.dimension() < 2)
                return 0;
            firstAtPosition(dt);
            m_triangles.reserve(dt.number_of_faces());
            for (auto f = dt.finite_faces_begin(); f != dt.finite_faces_end(); ++f) {
                const std::uint32_t a = f->vertex(0)->info();
                const std::uint32_t b = f->vertex(1)->info();
                const std::uint32_t c = f->vertex(2)->info();
                if (maxEdge > 0.0 && TooLong(m_points[a], m_points[b], m_points[c], maxEdge))
                    continue;
                m_triangles.push_back({a, b, c});
            }
        } else {
            // The lines as they constrain the TIN: break lines thinned, lines through
            // accepted points as given; per line point its accepted position, or
            // kNewVertex for a point the line brings.
            const double tol = ReductionTolerance(m_reductionLevel);
            std::vector<breaklines::Line> lines;
            std::vector<std::vector<std::uint32_t>> positions;
            lines.reserve(m_breakLines.size() + m_constraintLines.size());
            for (const BreakLine& line : m_breakLines) {
                // Break-line points are not accepted points, so each starts as kNewVertex and is
                // inserted on its own.
                lines.push_back({Thin(line.points, tol), line.colour});
                positions.emplace_back(lines.back().points.size(), kNewVertex);
            }
            for (const ConstraintLine& chain : m_constraintLines) {
                breaklines::Line line{{}, chain.colour};
                std::vector<std::uint32_t> at;
                for (std::uint32_t p : chain.positions) {
                    // Out-of-range positions are dropped from both vectors, keeping points and
                    // positions in step.
                    if (p >= m_points.size())
                        continue;
                    line.points.push_back(m_points[p]);
                    at.push_back(p);
                }
                lines.push_back(std::move(line));
                positions.push_back(std::move(at));
            }
            // Areas index into lines, break lines first and then constraint lines, the same
            // numbering l has below.
            const std::vector<breaklines::FlatArea> flat = breaklines::FindFlatAreas(lines, m_flatRange);
            const auto inFlat = [&flat](const PT& p) {
                return std::any_of(flat.begin(), flat.end(), [&p](const breaklines::FlatArea& a) { return a.Inside(p); });
            };
            // A segment of a line that is not one of the area's own two stops at the area.
            const auto entersFlat = [&flat](std::size_t line, const PT& a, const PT& b) {
                return std::any_of(flat.begin(), flat.end(), [&](const breaklines::FlatArea& area) {
                    return area.first != line && area.second != line && area.Enters(a, b);
                });
            };

            Constrained cdt;
            {
                auto pairs = input(VertexId{});
                // Points strictly inside a flat area are left out, so its triangles join its two
                // lines only. Such a point that a line still names is inserted later by vertex.
                if (!flat.empty())
                    std::erase_if(pairs, [&](const auto& pair) { return inFlat(m_points[pair.second.id]); });
                cdt.insert(pairs.begin(), pairs.end());
            }
            // Each point's vertex, found once; a point that shares its plan position
            // with another has no vertex of its own and is looked up.
            std::vector<Constrained::Vertex_handle> vertexOf(m_points.size());
            // Only vertices holding an accepted position are recorded; a point whose place another
            // point took keeps an empty slot.
            for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
                if (v->info().id < vertexOf.size())
                    vertexOf[v->info().id] = v;
            // A line point's vertex: a fresh insert for a point the line brings, or else the
            // recorded vertex, inserting the point first when it has none. Inserting at an
            // occupied plan position returns the vertex already there.
            const auto vertex = [&](std::uint32_t line, std::size_t k) {
                const std::uint32_t i = positions[line][k];
                const PT& p = lines[line].points[k];
                if (i == kNewVertex)
                    return cdt.insert(Point3(p.x(), p.y(), p.z()));
                if (vertexOf[i] == Constrained::Vertex_handle())
                    vertexOf[i] = cdt.insert(pointAt(i));
                return vertexOf[i];
            };
            const auto join = [&cdt](Constrained::Vertex_handle a, Constrained::Vertex_handle b) {
                // Equal handles, from two points at one plan position, would make a zero-length
                // constraint.
                if (a != b)
                    cdt.insert_constraint(a, b);
            };
            for (std::uint32_t l = 0; l < lines.size(); ++l) {
                const std::vector<PT>& points = lines[l].points;
                for (std::size_t k = 0; k + 1 < points.size(); ++k) {
                    const PT& a = points[k];
                    const PT& b = points[k + 1];
                    // Zero-length segments are left out, and so are segments of other lines that
                    // enter a flat area. This keeps the area's inside free of constraints.
                    if ((a.x() == b.x() && a.y() == b.y()) || entersFlat(l, a, b))
                        continue;
                    auto from = vertex(l, k);
                    // Split points chain the segment as several constraints, each no longer than
                    // the pitch; without a pitch the segment is one constraint.
                    for (const PT& p : breaklines::SplitPoints(a, b, m_splitPitch)) {
                        const auto v = cdt.insert(Point3(p.x(), p.y(), p.z()));
                        join(from, v);
                        from = v;
                    }
                    join(from, vertex(l, k + 1));
                }
            }
            // The open ends of a flat area are closed, so that its triangles join
            // its two lines only.
            for (const breaklines::FlatArea& area : flat)
                for (const auto& [a, b] : area.ClosingEdges())
                    join(cdt.insert(Point3(a.x(), a.y(), a.z())), cdt.insert(Point3(b.x(), b.y(), b.z())));
            if (!carryOn(80.0))
                return 0;
            if (cdt.dimension() < 2)
                return 0;
            // Vertices the break lines added (their ends and crossings) join the
            // point list with index -1.
            for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
                if (v->info().id != kNewVertex)
                    continue;
                // Ids are handed out past the current end, so every face id indexes m_points and
                // GetMeshIndex reports -1 for these vertices.
                v->info().id = static_cast<std::uint32_t>(m_points.size());
                m_points.emplace_back(v->point().x(), v->point().y(), v->point().z());
                m_indices.push_back(-1);
            }
            firstAtPosition(cdt);
            m_triangles.reserve(cdt.number_of_faces());
            for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
                const std::uint32_t a = f->vertex(0)->info().id;
                const std::uint32_t b = f->vertex(1)->info().id;
                const std::uint32_t c = f->vertex(2)->info().id;
                if (maxEdge > 0.0 && TooLong(m_points[a], m_points[b], m_points[c], maxEdge))
                    continue;
                m_triangles.push_back({a, b, c});
            }
        }
    } catch (const std::exception&) {
        // Any std::exception abandons the run and leaves no triangles.
        m_triangles.clear();
        return 0;
    }
    // A cancel at the last report also discards finished triangles.
    if (!carryOn(100.0)) {
        m_triangles.clear();
        return 0;
    }
    return m_triangles.empty() ? 0 : 1;
}

int CCalcTIN::GetMeshCount() const
{
    return static_cast<int>(m_triangles.size());
}

// Fills poly with the triangle closed back to its first corner, and returns 1 only when it then
// holds four points.
int CCalcTIN::GetMesh(int k, POLY& poly) const
{
    if (k < 0 || k >= GetMeshCount())
        return 0;
    poly.Clear();
    const auto& t = m_triangles[static_cast<std::size_t>(k)];
    for (int i = 0; i < 3; ++i)
        poly.Add(m_points[t[i]]);
    poly.Add(m_points[t[0]]);
    return poly.GetCount() == 4 ? 1 : 0;
}

bool CCalcTIN::GetMeshIndex(int k, std::array<std::int64_t, 3>& idx) const
{
    if (k < 0 || k >= GetMeshCount())
        return false;
    const auto& t = m_triangles[static_cast<std::size_t>(k)];
    // Caller indices of the corners, with -1 for vertices DoCalc added.
    for (int i = 0; i < 3; ++i)
        idx[i] = m_indices[t[i]];
    return true;
}
