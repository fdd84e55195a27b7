/*
 * Places the aids and then the labels greedily. Each placed rectangle joins a taken list that
 * later candidates must not intersect, so whatever is placed first wins a contested spot.
 * PlaceAids fixes the aids against the legends, Taken gathers the legends and placed aids, and
 * PlaceLabels moves each label clear of those and of the labels before it.
 */
#include "viewer/render/OverlayLayout.h"

#include <algorithm>
#include <cstdint>

namespace {

QRect BoxAround(QPoint centre, int reach)
{
    // A square 2*reach wide centred on the point; for example, centre (100, 500) with reach 80
    // gives x 20..179 and y 420..579.
    return QRect(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach);
}

bool ClearOf(const QRect& r, const std::vector<QRect>& others)
{
    return std::none_of(others.begin(), others.end(), [&](const QRect& o) { return o.intersects(r); });
}

// The label where it is when clear; else the nearest clear place inside the view.
// Only the edges of what is in the way and of the view can be the nearest.
std::optional<QRect> NearestClear(const QRect& label, const std::vector<QRect>& taken, const QRect& view)
{
    if (ClearOf(label, taken)) return label;
    // Candidate lefts are the label's own, flush with each view edge, and just beside each
    // obstacle, and the tops are built the same way; every pair is tried, so n obstacles give
    // (2n+3)² rectangles.
    std::vector<int> lefts{label.left(), view.left(), view.right() + 1 - label.width()};
    std::vector<int> tops{label.top(), view.top(), view.bottom() + 1 - label.height()};
    for (const QRect& o : taken) {
        lefts.push_back(o.left() - label.width());
        lefts.push_back(o.right() + 1);
        tops.push_back(o.top() - label.height());
        tops.push_back(o.bottom() + 1);
    }
    std::optional<QRect> best;
    std::int64_t bestDistance = 0;
    for (int left : lefts) {
        for (int top : tops) {
            const QRect r(left, top, label.width(), label.height());
            // Candidates leaving the view or hitting an obstacle are dropped; if none survives,
            // the label gets nullopt.
            if (!view.contains(r) || !ClearOf(r, taken)) continue;
            const std::int64_t dx = left - label.left(), dy = top - label.top();
            const std::int64_t distance = dx * dx + dy * dy;
            // With the strict comparison the first candidate wins ties, and the squared distances
            // are exact in 64 bits.
            if (!best || distance < bestDistance) {
                best = r;
                bestDistance = distance;
            }
        }
    }
    return best;
}

}  // namespace

OverlayLayout::Aids OverlayLayout::PlaceAids(QSize client, const std::vector<QRect>& legends, bool triadShown,
                                             bool compassShown)
{
    const QRect view(QPoint(0, 0), client);
    std::vector<QRect> taken = legends;
    const auto place = [&](const std::vector<QPoint>& homes, int reach) -> std::optional<Aid> {
        for (const QPoint& home : homes) {
            const QRect box = BoxAround(home, reach);
            if (view.contains(box) && ClearOf(box, taken)) {
                taken.push_back(box);
                return Aid{home, box};
            }
        }
        return std::nullopt;
    };
    Aids aids;
    // The compass is placed before the triad, so in a cramped view it claims its corner first.
    if (compassShown) aids.compass = place({QPoint(kAnchorInset, client.height() - kAnchorInset)}, kCompassReach);
    if (triadShown) {
        // Left of the legends by their widths, or in the corner below them.
        int widths = 0;
        int below = 0;
        for (const QRect& legend : legends) {
            widths += legend.width();
            below = std::max(below, legend.bottom() + 1);
        }
        // The first home is the top-right anchor moved left by the summed legend widths: client
        // width 1000 with legends 200 and 150 wide gives (550, 100). The second home, added only
        // when there are legends, lies below the lowest legend.
        std::vector<QPoint> homes{QPoint(client.width() - kAnchorInset - widths, kAnchorInset)};
        if (!legends.empty()) homes.emplace_back(client.width() - kAnchorInset, below + kAnchorInset);
        aids.triad = place(homes, kTriadReach);
    }
    return aids;
}

std::vector<std::optional<QRect>> OverlayLayout::PlaceLabels(QSize client, const std::vector<QRect>& taken,
                                                             const std::vector<std::optional<QRect>>& labels)
{
    const QRect view(QPoint(0, 0), client);
    std::vector<QRect> covered = taken;
    std::vector<std::optional<QRect>> placed;
    placed.reserve(labels.size());
    for (const std::optional<QRect>& label : labels) {
        // A label without a place stays empty and reserves no room.
        placed.push_back(label ? NearestClear(*label, covered, view) : std::nullopt);
        if (placed.back()) covered.push_back(*placed.back());
    }
    return placed;
}

std::vector<QRect> OverlayLayout::Taken(const Aids& aids, const std::vector<QRect>& legends)
{
    std::vector<QRect> taken = legends;
    if (aids.triad) taken.push_back(aids.triad->box);
    if (aids.compass) taken.push_back(aids.compass->box);
    return taken;
}
