/*
 * Finds what lies under the pointer in the 3D view, and separately the CAD figure nearest it.
 * PickScene turns the pointer into window coordinates with y up and an eye point on the near
 * plane. For each enabled layer, a PixelReader recomputes on the CPU what that layer draws over
 * the pixel and yields the front element's id. BestCandidate then walks the indices that id stands
 * for and keeps the one within tolerance that lies nearest the eye in plan. The layers' bests
 * compete through Best, so the first hit at the smallest plan distance wins. CadFigureAt instead
 * clips each shown figure's segments against a tolerance square.
 */
#include "viewer/commands/ScenePick.h"

#include "outside/CModelDataMng.h"
#include "outside/GeoFunc.h"
#include "outside/GridCell.h"
#include "outside/StoreMarkers.h"
#include "viewer/commands/FacePick.h"

#include <algorithm>
#include <cmath>

namespace scenepick {

namespace {

// The part of a pick layer the CPU reads: every drawn element is offered with its
// number, and the one in front whose drawn footprint covers the pixel is kept.
class PixelReader {
public:
    // The pixel at (x, y) has its centre half a pixel in on each axis.
    explicit PixelReader(const Frame& frame) : m_frame(frame), m_cx(frame.x + 0.5), m_cy(frame.y + 0.5) {}

    //! An element drawn as a square of `size` pixels about its projection.
    void OfferSquare(const PT& user, double size, std::int64_t number)
    {
        ScreenProjector::Window w;
        // An element that cannot be projected is never offered.
        if (!m_frame.projector.ProjectUser(user.x(), user.y(), user.z(), w)) return;
        const double half = size * 0.5;
        // With size 5 the half side is 2.5, so a projection up to 2.5 pixels off on each axis
        // covers the centre.
        if (std::abs(w.x - m_cx) > half || std::abs(w.y - m_cy) > half) return;
        Keep(w.depth, number);
    }
    //! A line segment drawn `halfWidth` pixels to each side.
    void OfferSegment(const PT& a, const PT& b, double halfWidth, std::int64_t number)
    {
        ScreenProjector::Window wa, wb;
        if (!m_frame.projector.ProjectUser(a.x(), a.y(), a.z(), wa) ||
            !m_frame.projector.ProjectUser(b.x(), b.y(), b.z(), wb))
            return;
        const double dx = wb.x - wa.x, dy = wb.y - wa.y;
        const double len2 = dx * dx + dy * dy;
        // t locates the foot of the centre on the segment, clamped to its ends; a zero-length
        // segment counts as its first end.
        double t = len2 > 0.0 ? ((m_cx - wa.x) * dx + (m_cy - wa.y) * dy) / len2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const double px = wa.x + t * dx - m_cx, py = wa.y + t * dy - m_cy;
        // The segment covers the pixel when its nearest point lies within halfWidth of the centre.
        if (px * px + py * py > halfWidth * halfWidth) return;
        // The depth is interpolated linearly at that nearest point.
        Keep(wa.depth + t * (wb.depth - wa.depth), number);
    }
    //! The layer's pixel: nothing when no element covers it or its depth is not
    //! strictly between the near and far planes.
    //! Elements beyond this depth are hidden (by a surface drawn in front).
    void SetDepthLimit(double limit) { m_depthLimit = limit; }
    std::optional<LayerPixel> Pixel() const
    {
        // A kept depth of 0, 1 or NaN yields no pixel.
        if (!m_found || !(m_depth > 0.0 && m_depth < 1.0)) return std::nullopt;
        // The kept number becomes the id that BestCandidate later walks from.
        return LayerPixel{m_depth, IdOfNumber(m_number)};
    }

private:
    void Keep(double depth, std::int64_t number)
    {
        // Elements past the limit are dropped, and an equal depth keeps the element offered first.
        if (depth > m_depthLimit || (m_found && !(depth < m_depth))) return;
        m_found = true;
        m_depth = depth;
        m_number = number;
    }

    const Frame& m_frame;
    double m_cx, m_cy;   // the pixel's centre
    double m_depthLimit = 1.0;
    bool m_found = false;
    // Starts at the far plane, so only nearer elements can be kept.
    double m_depth = 1.0;
    std::int64_t m_number = 0;
};

Source CloudPoints(const CPCloudMng& cloud)
{
    // The reader captures the cloud by reference, so the Source must not outlive it; an unreadable
    // point reads false.
    return {cloud.GetCloudPointSize(), [&cloud](std::int64_t i, PT& user) {
                float x = 0, y = 0, z = 0;
                COLORREF colour = 0;
                double intensity = 0;
                if (cloud.GetCloudPointVal(i, x, y, z, colour, intensity) == 0) return false;
                user = PT(x, y, z);
                return true;
            }};
}

Source Vertices(const CVertexMng& tin)
{
    return {tin.GetVertexSize(), [&tin](std::int64_t i, PT& user) {
                float x = 0, y = 0, z = 0;
                if (tin.GetVertexVal(i, x, y, z) == 0) return false;
                user = PT(x, y, z);
                return true;
            }};
}

// ---- what each layer draws ----

bool GroupPointsDrawn(const CModelDataMng& store, const CPCloudMng& g)
{
    // Points are drawn only when the root, the group and its point flag are all shown and the
    // group holds points.
    return store.IsShowRootGroup() != 0 && g.IsShowGroup() != 0 && g.IsShowPCloud() != 0 && g.GetCloudPointSize() > 0;
}

// The TINs whose vertices the TIN layer draws, with their kind and group.
void ForEachDrawnTin(const CModelDataMng& store, const Options& options,
                     const std::function<void(const CVertexMng&, int kind, int group)>& fn)
{
    if (!options.tinVerticesShown || store.IsShowRootGroup() == 0) return;
    for (int i = 0; i < store.GetGroupCount(); ++i) {
        const CPCloudMng* g = store.GetGroup(i);
        if (g != nullptr && g->IsShowGroup() != 0 && g->IsShowTin() != 0 && !g->m_triangles.empty())
            fn(*g, kGroupTinVertex, i);
    }
    const CPCloudMng& cloud = store.m_viewCloud;
    // The view cloud and the CAD TIN are reported with group -1; both still depend on the root
    // test above.
    if (cloud.IsShowGroup() != 0 && cloud.IsShowTin() != 0 && !cloud.m_triangles.empty())
        fn(cloud, kViewCloudTinVertex, -1);
    if (store.IsShowCADGroup() != 0 && store.IsShowCADTin() != 0 && !store.m_cadTin.m_triangles.empty())
        fn(store.m_cadTin, kCadTinVertex, -1);
}

// The part drawing's sources in drawing order: line ends, then points, of the
// 3D set and (unless hidden) the 2D set.
void ForEachDrawnPartSource(const CModelDataMng& store, const Options& options,
                            const std::function<void(const Source&, bool lineEnds,
                                                     const std::vector<CModelDataMng::PartLine>&)>& fn)
{
    if (store.IsShowRootGroup() == 0 || store.IsShowPartGroup() == 0) return;
    // The 2D set is walked only when partSecondSetShown is set.
    const int sets = options.partSecondSetShown ? 2 : 1;
    for (int s = 0; s < sets; ++s) {
        const CVertexMng& vertices = s == 0 ? store.m_partLineVertex3D : store.m_partLineVertex2D;
        const auto& lines = s == 0 ? store.m_partLine3D : store.m_partLine2D;
        const CPCloudMng& points = s == 0 ? store.m_partPoint3D : store.m_partPoint2D;
        // Line ends are offered only when lines exist, whereas the points are offered whenever
        // their flag is on.
        if (store.IsShowPartLn() != 0 && !lines.empty()) fn(Vertices(vertices), true, lines);
        if (store.IsShowPartPt() != 0) fn(CloudPoints(points), false, lines);
    }
}

bool CadLayerShown(const CModelDataMng& store, std::uint8_t kind)
{
    const auto it = store.m_cadLayerIndex.find(kind);
    // A kind missing from the index, or mapped outside 0 to kCadLayerCount-1, counts as hidden.
    if (it == store.m_cadLayerIndex.end() || it->second < 0 || it->second >= CModelDataMng::kCadLayerCount)
        return false;
    const CModelDataMng::CadLayer& layer = store.m_cadLayers[static_cast<std::size_t>(it->second)];
    return layer.present && layer.show != 0;
}

// ---- the layers' pixels ----

// Whether a grid cell's box may cover the pixel on the screen, widened by `margin`
// pixels; a box reaching behind the eye always may.
bool CellMayCover(const Frame& frame, const GridCell& cell, double margin)
{
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    // Bit 0 picks max X, bit 1 max Y and bit 2 max Z; corner 5 is (maxX, minY, maxZ).
    for (int corner = 0; corner < 8; ++corner) {
        PT user(corner & 1 ? cell.maxX : cell.minX, corner & 2 ? cell.maxY : cell.minY,
                corner & 4 ? cell.maxZ : cell.minZ);
        ScreenProjector::Window w;
        // A corner that cannot be projected makes the cell count as covering, so its points are
        // read.
        if (!frame.projector.ProjectUser(user.x(), user.y(), user.z(), w)) return true;
        // The first corner seeds the screen bounds.
        x0 = corner == 0 ? w.x : std::min(x0, w.x);
        x1 = corner == 0 ? w.x : std::max(x1, w.x);
        y0 = corner == 0 ? w.y : std::min(y0, w.y);
        y1 = corner == 0 ? w.y : std::max(y1, w.y);
    }
    const double cx = frame.x + 0.5, cy = frame.y + 0.5;
    return cx >= x0 - margin && cx <= x1 + margin && cy >= y0 - margin && cy <= y1 + margin;
}

// Whether the group's grid holds every point once (it is rebuilt after changes
// by whoever changed the points; until then every point is read).
bool GridCoversPoints(const CPCloudMng& g)
{
    std::size_t indexed = 0;
    for (const GridCell& cell : g.m_grid) indexed += cell.indices.size();
    // With 100 points held in cells of 60 and 40, the grid is used; after one point is deleted
    // without a regrid, 99 differs from 100 and every point is read.
    return !g.m_grid.empty() && indexed == static_cast<std::size_t>(g.GetCloudPointSize());
}

std::optional<LayerPixel> PointLayerPixel(const Frame& frame, const Options& options)
{
    PixelReader reader(frame);
    // Half the drawn square plus one pixel: size 4 gives 3.
    const double margin = options.pointDrawSize * 0.5 + 1.0;
    for (int i = 0; i < frame.store.GetGroupCount(); ++i) {
        const CPCloudMng* g = frame.store.GetGroup(i);
        if (g == nullptr || !GroupPointsDrawn(frame.store, *g)) continue;
        const Source points = CloudPoints(*g);
        PT p;
        if (GridCoversPoints(*g)) {
            for (const GridCell& cell : g->m_grid) {
                if (!CellMayCover(frame, cell, margin)) continue;
                for (const std::uint32_t k : cell.indices)
                    if (points.read(k, p)) reader.OfferSquare(p, options.pointDrawSize, k);
            }
        } else {
            for (std::int64_t k = 0; k < points.count; ++k)
                if (points.read(k, p)) reader.OfferSquare(p, options.pointDrawSize, k);
        }
    }
    return reader.Pixel();
}

std::optional<LayerPixel> CadLayerPixel(const Frame& frame)
{
    const CModelDataMng& store = frame.store;
    // Figures are drawn only when the root and the CAD group are shown.
    if (store.IsShowRootGroup() == 0 || store.IsShowCADGroup() == 0) return std::nullopt;
    PixelReader reader(frame);
    constexpr double kLineHalfWidth = 1.0;
    constexpr double kPointSize = 5.0;
    for (std::size_t e = 0; e < store.m_elmList.size(); ++e) {
        const CElmData& elm = store.m_elmList[e];
        if (!CadLayerShown(store, elm.m_nKind)) continue;
        // A figure of two or more points is offered as 1-pixel-wide lines, while a single point is
        // offered as a 5-pixel square at each segment's first end.
        const bool lines = elm.GetPointCount() >= 2;
        // The number is the figure's index in m_elmList.
        const auto number = static_cast<std::int64_t>(e);
        elm.ForEachSegmentEnds([&](const PT& a, const PT& b) {
            if (lines)
                reader.OfferSegment(a, b, kLineHalfWidth, number);
            else
                reader.OfferSquare(a, kPointSize, number);
        });
    }
    return reader.Pixel();
}

std::optional<LayerPixel> PartLayerPixel(const Frame& frame, const Options& options)
{
    PixelReader reader(frame);
    ForEachDrawnPartSource(frame.store, options, [&](const Source& source, bool lineEnds, const auto& lines) {
        PT p;
        if (lineEnds) {
            for (const CModelDataMng::PartLine& line : lines)
                for (std::int32_t v : {line.v1, line.v2})
                    if (source.read(v, p)) reader.OfferSquare(p, options.vertexTolerance, v);
        } else {
            for (std::int64_t k = 0; k < source.count; ++k)
                if (source.read(k, p)) reader.OfferSquare(p, options.vertexTolerance, k);
        }
    });
    return reader.Pixel();
}

std::optional<LayerPixel> TinLayerPixel(const Frame& frame, const Options& options)
{
    PixelReader reader(frame);
    // With faces shown, another TIN's face in front hides a vertex; a TIN's own
    // faces never hide its vertices.
    std::optional<FaceHit> face;
    // The front face is sought at the pixel's centre.
    if (options.tinFacesShown) face = FrontFaceAt(frame.store, frame.projector, frame.x + 0.5, frame.y + 0.5);
    ForEachDrawnTin(frame.store, options, [&](const CVertexMng& tin, int kind, int group) {
        // Group TINs also need the same group, while the view cloud and CAD TIN each have a kind
        // of their own.
        const bool ownFace = face && face->kind == kind && (kind != kGroupTinVertex || face->group == group);
        // The limit is reset for each TIN; 1.0 lifts it.
        reader.SetDepthLimit(face && !ownFace ? face->depth : 1.0);
        const Source vertices = Vertices(tin);
        PT p;
        for (std::int64_t k = 0; k < vertices.count; ++k)
            if (vertices.read(k, p)) reader.OfferSquare(p, options.vertexTolerance, k);
    });
    return reader.Pixel();
}

// ---- candidates of each layer ----

// The best hit over the kinds of one layer: the first best of the nearest.
struct Best {
    std::optional<Hit> hit;
    double distance = 0.0;
    void Offer(Hit h, double d)
    {
        // The comparison is strict, so the first hit at an equal distance stays.
        if (!hit || d < distance) {
            hit = std::move(h);
            distance = d;
        }
    }
};

void PickCloudPoint(const Frame& frame, std::uint32_t id, int tolerance, Best& layerBest)
{
    for (int i = 0; i < frame.store.GetGroupCount(); ++i) {
        const CPCloudMng* g = frame.store.GetGroup(i);
        if (g == nullptr || !GroupPointsDrawn(frame.store, *g)) continue;
        // Every drawn group is searched with the same id, since the layer's number was only an
        // index within a group; the hit's ids are the group then the point.
        if (const auto c = BestCandidate(CloudPoints(*g), id, frame, tolerance))
            layerBest.Offer(Hit{kCloudPoint, {i, static_cast<int>(c->index)}, c->point, 1}, c->distance);
    }
}

void PickPartFigureVertex(const Frame& frame, std::uint32_t id, const Options& options, Best& layerBest)
{
    ForEachDrawnPartSource(frame.store, options, [&](const Source& source, bool, const auto&) {
        const auto c = BestCandidate(source, id, frame, options.vertexTolerance);
        if (!c) return;
        PT user;
        source.read(c->index, user);
        // The height is first rounded to float, as stored, so the test sees the stored value; a
        // point without elevation gets 0.
        const int elevation = IsNoElevation(static_cast<double>(static_cast<float>(user.z()))) ? 0 : 1;
        layerBest.Offer(Hit{kPartFigure, {static_cast<int>(c->index)}, c->point, elevation}, c->distance);
    });
}

void PickTinVertex(const Frame& frame, std::uint32_t id, const Options& options, Best& layerBest)
{
    ForEachDrawnTin(frame.store, options, [&](const CVertexMng& tin, int kind, int group) {
        const auto c = BestCandidate(Vertices(tin), id, frame, options.vertexTolerance);
        if (!c) return;
        std::vector<int> ids;
        // Group TIN hits carry the group and then the vertex; the other TINs carry the vertex
        // only.
        if (kind == kGroupTinVertex) ids.push_back(group);
        ids.push_back(static_cast<int>(c->index));
        layerBest.Offer(Hit{kind, std::move(ids), c->point, 1}, c->distance);
    });
}

// Only x and y count.
double PlanDistance(const PT& a, const PT& b) { return _f_length(a.x(), a.y(), b.x(), b.y()); }

}  // namespace

void WalkCandidates(std::int64_t id, std::int64_t count, const std::function<bool(std::int64_t)>& visit)
{
    // A negative id visits nothing; otherwise id, id+kIdSpan and so on below count are visited
    // until visit returns false.
    if (id < 0) return;
    for (std::int64_t n = id; n < count; n += kIdSpan)
        if (!visit(n)) return;
}

std::optional<Candidate> BestCandidate(const Source& source, std::int64_t id, const Frame& frame, int tolerance)
{
    std::optional<Candidate> best;
    WalkCandidates(id, source.count, [&](std::int64_t n) {
        PT user;
        ScreenProjector::Window w;
        // Returning true skips an unreadable or unprojectable index and keeps walking.
        if (!source.read(n, user) || !frame.projector.ProjectUser(user.x(), user.y(), user.z(), w)) return true;
        // The tolerance box lies about frame.x and frame.y themselves, not the pixel's centre.
        if (std::abs(w.x - frame.x) > tolerance || std::abs(w.y - frame.y) > tolerance) return true;
        PT model = user;
        // Distance is measured in model coordinates, in plan from the eye.
        frame.store.UserToModel(model);
        const double d = PlanDistance(frame.eye, model);
        // Ties keep the lower index.
        if (!best || d < best->distance) best = Candidate{n, model, d};
        return true;
    });
    return best;
}

namespace {

// Whether the segment from a to b passes through the square of half side `half`
// about c (clipped against each side in turn).
bool SegmentMeetsSquare(double ax, double ay, double bx, double by, double cx, double cy, double half)
{
    // t0 and t1 bound the part of the segment still inside, Liang–Barsky style.
    double t0 = 0.0, t1 = 1.0;
    const double dx = bx - ax, dy = by - ay;
    const auto clip = [&](double p, double q) {
        // A segment parallel to a side meets the square only if it lies on the inner side of it.
        if (p == 0.0) return q >= 0.0;
        const double r = q / p;
        if (p < 0.0) {
            // Here the segment enters across this side; it misses when it would enter after
            // leaving.
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    // The sides are clipped in turn: left, right, bottom, top.
    return clip(-dx, ax - (cx - half)) && clip(dx, (cx + half) - ax) && clip(-dy, ay - (cy - half)) &&
           clip(dy, (cy + half) - ay);
}

}  // namespace

std::optional<std::int64_t> CadFigureAt(const CModelDataMng& store, const ScreenProjector& projector, double x,
                                        double yFromTop, int tolerance)
{
    if (store.IsShowRootGroup() == 0 || store.IsShowCADGroup() == 0) return std::nullopt;
    // The centre of the pixel the pointer is on, window y up.
    const double cx = x + 0.5;
    // The pointer's y, counted from the top, is flipped to window y up.
    const double cy = projector.ViewportHeight() - yFromTop - 0.5;
    // A negative tolerance finds nothing.
    if (!std::isfinite(cx) || !std::isfinite(cy) || tolerance < 0) return std::nullopt;
    const double half = tolerance;
    std::optional<std::int64_t> best;
    double bestDistance = 0.0, bestDepth = 0.0;
    for (std::size_t e = 0; e < store.m_elmList.size(); ++e) {
        const CElmData& elm = store.m_elmList[e];
        if (!CadLayerShown(store, elm.m_nKind)) continue;
        elm.ForEachSegmentEnds([&](const PT& a, const PT& b) {
            ScreenProjector::Window wa, wb;
            if (!projector.ProjectUser(a.x(), a.y(), a.z(), wa) || !projector.ProjectUser(b.x(), b.y(), b.z(), wb))
                return;
            if (!SegmentMeetsSquare(wa.x, wa.y, wb.x, wb.y, cx, cy, half)) return;
            const double dx = wb.x - wa.x, dy = wb.y - wa.y;
            const double len2 = dx * dx + dy * dy;
            const double t = len2 > 0.0 ? std::clamp(((cx - wa.x) * dx + (cy - wa.y) * dy) / len2, 0.0, 1.0) : 0.0;
            // Figures drawn over the pixel itself are equally near: the one in front wins.
            const double distance = std::max(std::hypot(wa.x + t * dx - cx, wa.y + t * dy - cy), 1.0);
            const double depth = wa.depth + t * (wb.depth - wa.depth);
            // Segments at or beyond the near or far plane are ignored.
            if (!(depth > 0.0 && depth < 1.0)) return;
            // The nearest wins and equal distances go to the smaller depth; distances below one
            // pixel are raised to 1, so they all tie.
            if (!best || distance < bestDistance || (distance == bestDistance && depth < bestDepth)) {
                best = static_cast<std::int64_t>(e);
                bestDistance = distance;
                bestDepth = depth;
            }
        });
    }
    return best;
}

std::optional<Hit> PickScene(const CModelDataMng& store, const ScreenProjector& projector, double x,
                             double yFromTop, const Options& options)
{
    const double wy = projector.ViewportHeight() - yFromTop;
    if (!std::isfinite(x) || !std::isfinite(wy)) return std::nullopt;
    PT eye;
    // The eye is the pointer unprojected at depth 0; when that fails there is no hit.
    if (!projector.UnprojectModel(x, wy, 0.0, eye)) return std::nullopt;
    const Frame frame{store, projector, x, wy, eye};
    const Layers& layers = options.layers;

    Best best;
    // A layer's hit replaces the best when it is nearer the eye in plan.
    const auto offer = [&](Best& layerBest) {
        if (layerBest.hit) best.Offer(std::move(*layerBest.hit), layerBest.distance);
    };
    // Layers run as points, CAD, part, then TIN, so a tie keeps the earlier layer.
    if (layers.points)
        if (const auto pixel = PointLayerPixel(frame, options)) {
            Best layer;
            PickCloudPoint(frame, pixel->id, options.pointTolerance, layer);
            offer(layer);
        }
    if (layers.cadFirst || layers.cadSecond)
        if (CadLayerPixel(frame)) {
            // A figure has no point: its distance is that of the unset point.
            const PT unset(kUnsetDouble, kUnsetDouble, kUnsetDouble);
            // Both CAD kinds share this distance, and cadFirst is offered first, so it wins their
            // tie.
            const double d = PlanDistance(eye, unset);
            if (layers.cadFirst) best.Offer(Hit{kCadFigure, {}, unset, 0}, d);
            if (layers.cadSecond) best.Offer(Hit{kCadFigureSecond, {}, unset, 0}, d);
        }
    if (layers.part)
        if (const auto pixel = PartLayerPixel(frame, options)) {
            Best layer;
            PickPartFigureVertex(frame, pixel->id, options, layer);
            offer(layer);
        }
    if (layers.tin)
        if (const auto pixel = TinLayerPixel(frame, options)) {
            Best layer;
            PickTinVertex(frame, pixel->id, options, layer);
            offer(layer);
        }
    // With no layer yielding a candidate, nothing is returned.
    return best.hit;
}

}  // namespace scenepick
