#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

// Where the aids over the main view go in one frame, so that the open legends,
// the axis triad, the orientation cube and the size labels never cover one
// another. Plain geometry in the view's device pixels, y down; no GL here.
//
// The legends stand where their own windows put them. The cube keeps its corner
// and the triad its place left of the legends when they are clear; the triad
// then tries the corner below the legends. An aid with no clear place inside the
// view is left out of the frame (a window too small for it shows the others).
// Labels follow the scene: one that would cover something moves to the nearest
// clear place inside the view, or is left out when there is none.
class OverlayLayout {
public:
    //! Distance of the aids' anchors from the view's edges.
    static constexpr int kAnchorInset = 100;
    //! Farthest the triad reaches from its anchor: arrows of 40 with their
    //! letters beyond the tips.
    static constexpr int kTriadReach = 50;
    //! Farthest the cube reaches from its anchor turned any way: the compass
    //! plate (its disc 58 across the middle, 20 below the cube's centre) and the cube.
    static constexpr int kCompassReach = 80;

    struct Aid {
        QPoint anchor;  // where the aid's centre is drawn
        QRect box;      // what it may cover
    };
    struct Aids {
        std::optional<Aid> triad;
        std::optional<Aid> compass;
    };

    //! The places of the shown aids over a view of `client` size with the open
    //! legends over it at `legends` (view coordinates).
    static Aids PlaceAids(QSize client, const std::vector<QRect>& legends, bool triadShown, bool compassShown);

    //! The places of labels (none: not on screen) given where the scene puts
    //! them, clear of `taken` and of each other, in order.
    static std::vector<std::optional<QRect>> PlaceLabels(QSize client, const std::vector<QRect>& taken,
                                                         const std::vector<std::optional<QRect>>& labels);

    //! What the aids and legends cover.
    static std::vector<QRect> Taken(const Aids& aids, const std::vector<QRect>& legends);
};
