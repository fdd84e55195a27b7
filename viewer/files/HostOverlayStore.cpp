/*
 * Appends a host file's points, segments and polygons to the overlay, mapping each through the
 * scene's survey transform and tracking the lowest height; a scene without a frame first takes one
 * from the file.
 */
#include "viewer/files/HostOverlayStore.h"

#include "outside/StoreMarkers.h"
#include "viewer/files/SceneFrame.h"

namespace {

void Lower(double& lowest, double z)
{
    // Unset heights never count; an unset lowest takes the first set height.
    if (IsUnsetValue(z)) return;
    if (IsUnsetValue(lowest) || z < lowest) lowest = z;
}

}  // namespace

HostOverlayStore::Installed HostOverlayStore::Install(const HostPolygonContent& c, SceneFrame& frame)
{
    Installed out;
    out.frameAdopted = frame.transformSet == 0;
    const MTRX& t = frame.surveyTransform;
    // Captures the frame's transform by reference, so once a frame is adopted below, every record
    // is mapped through the new transform.
    const auto map = [&t](PT p) {
        t.XY(p);
        return p;
    };
    if (out.frameAdopted) {
        MTRX m;
        m.Axis();
        // Moves the translation back by the host's origin, B into m[2] and A into m[5].
        m.m[2] -= c.originB;
        m.m[5] -= c.originA;
        frame.surveyTransform = m;
        frame.transformSet = 1;
        for (std::size_t i = 0; i < frame.corners.size(); ++i) {
            PT corner = map(c.corners[i]);
            corner.Z(kUnsetDouble);
            frame.corners[i] = corner;
        }
        frame.cornersSet = 1;
    }

    points.reserve(points.size() + c.points.size());
    for (const auto& p : c.points) {
        points.push_back({map(p.pt), p.colour});
        // The lowest height comes from the record's unmapped z.
        Lower(out.lowest, p.pt.z());
    }
    segments.reserve(segments.size() + c.segments.size());
    for (const auto& s : c.segments) {
        segments.push_back({map(s.from), map(s.to), s.colour});
        Lower(out.lowest, s.from.z());
        Lower(out.lowest, s.to.z());
    }
    polygons.reserve(polygons.size() + c.polygons.size());
    for (const auto& poly : c.polygons) {
        HostPolygonContent::Polygon mapped{POLY(poly.poly.GetCapacity()), poly.colour};
        for (const PT& p : poly.poly.Points()) {
            mapped.poly.Add(map(p));
            Lower(out.lowest, p.z());
        }
        polygons.push_back(std::move(mapped));
    }
    if (out.frameAdopted) {
        PT origin(c.originA, c.originB, 0.0);
        t.XY(origin);
        out.renderCentre = UserPoint(origin.x(), origin.y(), out.lowest);
        out.firstCorner = UserPoint(frame.corners[0]);
    }
    return out;
}
