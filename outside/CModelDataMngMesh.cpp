/*
 * Builds TINs with CCalcTIN, both for a point-cloud group (from all its points or from a
 * selection) and for the CAD TIN (from the shown CAD figures). Each entry point prepares a
 * calculator with SetUp, feeds it points and optionally CAD break or constraint lines, then hands
 * it to StoreMesh, which runs the generator and swaps a compacted result into the target vertex
 * store. The public entry points catch std::exception, so an allocation failure before the swap
 * leaves the previous TIN in place. CountCadTinInput walks the same shown figures as
 * GenerateCadTin, so a caller can see beforehand whether a CAD TIN can be made.
 */
#include "outside/CCalcTIN.h"
#include "outside/CModelDataMng.h"
#include "outside/CPCloudMng.h"
#include "outside/StoreMarkers.h"
#include "outside/XTinOption.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Runs the generator over the points it was given and makes the result the TIN of
// `target`: the points the triangles use become its vertices (in the order given),
// the triangles index them. The new TIN is built aside and replaces the old one
// only when complete, also when no mesh results (the old TIN is then removed).
int StoreMesh(CCalcTIN& calc, CVertexMng& target, const OutsideProgressFn& progress, bool keepOldWhenEmpty = false)
{
    // The result is assembled here so that the target stays untouched until the generator has
    // finished and the compaction has succeeded.
    CVertexMng fresh;
    const int made = calc.DoCalc(nullptr, 1, progress);
    if (calc.IsCancelled())
        return target.GetTriangleCount(); // stopped: the old TIN stays
    // Only GenerateCadTin passes true, so a group's TIN is removed when nothing is meshed, while
    // the CAD TIN is kept.
    if (made == 0 && keepOldWhenEmpty)
        return 0;
    if (made != 0) {
        const auto& tris = calc.GetTriangles();
        constexpr std::uint32_t kUnused = 0xFFFFFFFFu;
        // Maps each generator point to its new vertex index. The first pass marks used points with
        // 0 and the second numbers them in point order. For example, with points 0..4 and
        // triangles using 1, 3 and 4, vertexOf becomes [unused, 0, unused, 1, 2].
        std::vector<std::uint32_t> vertexOf(static_cast<std::size_t>(calc.GetPointCount()), kUnused);
        for (const auto& t : tris)
            vertexOf[t[0]] = vertexOf[t[1]] = vertexOf[t[2]] = 0;
        fresh.ReserveVertex(vertexOf.size());
        for (std::size_t p = 0; p < vertexOf.size(); ++p) {
            if (vertexOf[p] == kUnused)
                continue;
            // The index is read before AddVertex, so it equals the position the vertex is about to
            // take.
            vertexOf[p] = static_cast<std::uint32_t>(fresh.GetVertexSize());
            const PT& pt = calc.GetPoint(static_cast<int>(p));
            fresh.AddVertex(static_cast<float>(pt.x()), static_cast<float>(pt.y()), static_cast<float>(pt.z()));
        }
        fresh.m_triangles.reserve(tris.size());
        for (const auto& t : tris)
            fresh.m_triangles.emplace_back(vertexOf[t[0]], vertexOf[t[1]], vertexOf[t[2]]);
        // The grid is rebuilt for the new vertices before the swap, so the target never holds
        // triangles without a matching grid.
        fresh.CreateGrid();
    }
    // Only the TIN part of the target changes: a group keeps its points and flags.
    fresh.m_tinValue1 = target.m_tinValue1;
    fresh.m_tinValue2 = target.m_tinValue2;
    static_cast<CVertexMng&>(target) = std::move(fresh);
    return target.GetTriangleCount();
}

void SetUp(CCalcTIN& calc, const XTinOption* option, const BreakLineShaping& shaping)
{
    // Init comes first so that a null option leaves the calculator with its defaults; the shaping
    // is then ignored as well.
    calc.Init();
    if (option == nullptr)
        return;
    calc.SetPolyRdcsplMode(option->m_nPolyRdcsplMode);
    calc.SetConsiderBreakLineSw(option->m_nConsiderBreakLineSw);
    calc.SetRemoveExcessiveTriangle(option->m_nRemoveExcessiveTriangleSw, option->m_dExcessiveTriangleLength);
    calc.SetSplitBreakLine(shaping.splitPitch);
    calc.SetFlatBreakLine(shaping.flatRange);
}

// Break lines from the CAD figures: every run of consecutive points with
// elevations, within the plan box (grown by a small margin).
void AddCadBreakLines(CCalcTIN& calc, const CModelDataMng& store, const RECTX& box)
{
    for (const CElmData& e : store.m_elmList) {
        for (const std::vector<PT>& list : e.m_ptLists) {
            // Collects consecutive usable points; any unusable point ends the run, and runs of
            // fewer than 2 points are dropped. For example, A(z) B(z) C(no z) D(z) gives one break
            // line A-B, and D alone is dropped.
            std::vector<PT> run;
            auto flush = [&] {
                if (run.size() >= 2)
                    calc.AddBreakLine(run, e.m_nColor);
                run.clear();
            };
            for (const PT& p : list) {
                const bool usable = p.IsFinite() && !IsUnsetValue(p.z()) && box.Contains(p.x(), p.y());
                if (usable)
                    run.push_back(p);
                else
                    flush();
            }
            flush();
        }
    }
}

} // namespace

// The mode argument is unused; any std::exception from the build leaves the current TIN and
// returns its triangle count.
int CPCloudMng::GenerateMesh(CModelDataMng* store, const XTinOption* option, int /*mode*/,
                             const OutsideProgressFn& progress, const BreakLineShaping& shaping)
{
    try {
        return GenerateMeshFromPoints(store, option, progress, shaping);
    } catch (const std::exception&) {
        return GetTriangleCount(); // out of memory before the TIN was replaced
    }
}

int CPCloudMng::GenerateMeshFromPoints(CModelDataMng* store, const XTinOption* option, const OutsideProgressFn& progress,
                                       const BreakLineShaping& shaping)
{
    CCalcTIN calc;
    SetUp(calc, option, shaping);
    calc.ReservePoints(m_points.size());
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        const CloudPoint& p = m_points[i];
        // The point's index in m_points goes with it, and kUnsetDouble is passed as the third
        // value of every point.
        if (std::isnan(p.z))
            continue; // marked deleted
        calc.SetCalcPtEx(PT(p.x, p.y, p.z), static_cast<std::int64_t>(i), kUnsetDouble);
    }
    // Break lines need the store, an option with the switch on, and points, because the group's
    // bounds give the plan box.
    if (store != nullptr && option != nullptr && option->m_nConsiderBreakLineSw != 0 && !m_points.empty())
        AddCadBreakLines(calc, *store,
                         RECTX(GetPCloudMinX(), GetPCloudMinY(), GetPCloudMaxX(), GetPCloudMaxY()));
    return StoreMesh(calc, *this, progress);
}

int CModelDataMng::GenerateMesh(const std::vector<SelPCloud>& selection, std::int64_t target,
                                const XTinOption* option, const OutsideProgressFn& progress,
                                const BreakLineShaping& shaping)
{
    // An index out of range or an empty slot changes nothing and reports 0 triangles.
    CPCloudMng* group = GetGroup(target);
    if (group == nullptr)
        return 0;
    try {
        return MeshFromSelection(selection, *group, target, option, progress, shaping);
    } catch (const std::exception&) {
        return group->GetTriangleCount(); // out of memory before the TIN was replaced
    }
}

int CModelDataMng::MeshFromSelection(const std::vector<SelPCloud>& selection, CPCloudMng& group, std::int64_t target,
                                     const XTinOption* option, const OutsideProgressFn& progress,
                                     const BreakLineShaping& shaping)
{
    CCalcTIN calc;
    SetUp(calc, option, shaping);
    for (const SelPCloud& s : selection) {
        // Only entries of the target group count; entries of other groups are ignored.
        if (s.group != target)
            continue;
        for (std::uint64_t ref : s.points) {
            float x, y, z;
            COLORREF colour;
            double intensity;
            const std::uint32_t i = SelPCloud::PointIndex(ref);
            // References that GetCloudPointVal rejects, and points marked deleted (NaN z), are
            // skipped.
            if (group.GetCloudPointVal(i, x, y, z, colour, intensity) == 0 || std::isnan(z))
                continue;
            calc.SetCalcPtEx(PT(x, y, z), i, kUnsetDouble);
        }
    }
    // The break-line box is the whole group's bounds, not just the selected points.
    if (option != nullptr && option->m_nConsiderBreakLineSw != 0 && !group.m_points.empty())
        AddCadBreakLines(calc, *this,
                         RECTX(group.GetPCloudMinX(), group.GetPCloudMinY(), group.GetPCloudMaxX(), group.GetPCloudMaxY()));
    return StoreMesh(calc, group, progress);
}

namespace {

bool HasElevation(const PT& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()) && !IsUnsetValue(p.z());
}

bool IsShownCadFigure(const CModelDataMng& store, const CElmData& e)
{
    return store.IsShowRootGroup() != 0 && store.IsShowCADGroup() != 0 && store.IsOnShownCadLayer(e);
}

} // namespace

CModelDataMng::CadTinInput CModelDataMng::CountCadTinInput() const
{
    CadTinInput input;
    // The first point, the first at another place, and whether any lies off their line.
    const PT* first = nullptr;
    const PT* second = nullptr;
    for (const CElmData& e : m_elmList) {
        if (!IsShownCadFigure(*this, e))
            continue;
        std::int64_t withZ = 0;
        for (const std::vector<PT>& list : e.m_ptLists)
            for (const PT& p : list) {
                if (!HasElevation(p))
                    continue;
                ++withZ;
                if (input.spansArea)
                    continue;
                // Collinearity test: the cross product of (second - first) and (p - first) is
                // non-zero only when p lies off their line. For example, first (0,0), second (1,1)
                // and p (2,3) give 1*3 != 1*2, so the points span an area. Once that is true,
                // later points only add to the count.
                if (first == nullptr)
                    first = &p;
                else if (second == nullptr && (p.x() != first->x() || p.y() != first->y()))
                    second = &p;
                else if (second != nullptr)
                    input.spansArea = (second->x() - first->x()) * (p.y() - first->y()) !=
                                      (second->y() - first->y()) * (p.x() - first->x());
            }
        input.vertices += withZ;
        // A figure counts as used when at least one of its points has an elevation.
        ++(withZ > 0 ? input.figuresUsed : input.figuresWithoutZ);
    }
    return input;
}

int CModelDataMng::GenerateCadTin(const XTinOption* option, const BreakLineShaping& shaping,
                                  const OutsideProgressFn& progress)
{
    try {
        CCalcTIN calc;
        SetUp(calc, option, shaping);
        const bool constrain = option != nullptr && option->m_nConsiderBreakLineSw != 0;
        std::size_t points = 0;
        // The reserve counts the points of every figure, shown or not, as an upper bound.
        for (const CElmData& e : m_elmList)
            points += e.GetPointCount();
        calc.ReservePoints(points);
        for (const CElmData& e : m_elmList) {
            if (!IsShownCadFigure(*this, e))
                continue;
            for (const std::vector<PT>& list : e.m_ptLists) {
                // Each run of points with elevations is a line through them. The
                // vertices keep the figures' own (user) coordinates, as every TIN does.
                std::vector<std::uint32_t> run;
                const auto flush = [&] {
                    // With the break-line switch off, runs are still collected but then discarded,
                    // so only the vertices matter.
                    if (constrain)
                        calc.AddConstraintLine(run, e.m_nColor);
                    run.clear();
                };
                for (const PT& p : list) {
                    // The index is taken before adding the point. A point that SetCalcPtEx rejects
                    // (returns 0) ends the run just like one without an elevation.
                    const auto at = static_cast<std::uint32_t>(calc.GetPointCount());
                    if (HasElevation(p) && calc.SetCalcPtEx(p, -1, kUnsetDouble) != 0)
                        run.push_back(at);
                    else
                        flush();
                }
                flush();
            }
        }
        // The true argument keeps the old CAD TIN when no triangle results.
        return StoreMesh(calc, m_cadTin, progress, true);
    } catch (const std::exception&) {
        return 0; // out of memory before the TIN was replaced
    }
}
