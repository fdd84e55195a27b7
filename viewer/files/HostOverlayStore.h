#pragma once

#include "outside/PT.h"
#include "viewer/files/FramePoint.h"
#include "viewer/files/HostPolygonFile.h"

#include <vector>

struct SceneFrame;

// The host's own points, segments and polygons laid over the scene (pipe commands
// 20 and 21), in user coordinates. Guarded by the view mutex; the render passes
// draw it. Each installed file adds to it; only a clear empties it.
struct HostOverlayStore {
    std::vector<HostPolygonContent::Point> points;
    std::vector<HostPolygonContent::Segment> segments;
    std::vector<HostPolygonContent::Polygon> polygons;

    void Clear()
    {
        points.clear();
        segments.clear();
        polygons.clear();
    }
    bool Empty() const { return points.empty() && segments.empty() && polygons.empty(); }

    struct Installed {
        double lowest = 1e-16;         // lowest height of the file, 1e-16 for none
        // True when the file gave the scene its frame (none was set before); the
        // two points below are then the frame's, else they are not set.
        bool frameAdopted = false;
        UserPoint renderCentre;        // the host's origin, z the lowest height
        UserPoint firstCorner;         // working-area corner 0
    };
    //! Installs a file read whole and appends every record mapped through the
    //! frame's transform. A scene without a frame takes the file's: the transform
    //! (axes exchanged, moved by the host's origin) and the working-area corners. A
    //! scene that has one keeps it whole, so the overlay only adds to the picture.
    //! Call with the view mutex held; it cannot fail.
    Installed Install(const HostPolygonContent& content, SceneFrame& frame);
};
