/*
 * Holds the group pane's mode, side, width and open and closed state, and applies the user's
 * actions to it, each reporting whether anything changed. Pinning and closing both collapse an
 * open auto-hidden pane. The static helpers fit a width, or a floating rectangle, to the room
 * available.
 */
#include "viewer/grouppane/PaneDockRules.h"

#include <algorithm>

namespace grouppane {

PaneDockRules PaneDockRules::FromStored(int mode, int side, int width)
{
    PaneDockRules rules;
    // Any other stored mode, Docked included, keeps the default Docked.
    if (mode == static_cast<int>(PaneMode::Floating) || mode == static_cast<int>(PaneMode::AutoHide))
        rules.m_mode = static_cast<PaneMode>(mode);
    rules.m_side = side == static_cast<int>(PaneSide::Right) ? PaneSide::Right : PaneSide::Left;
    rules.SetWidth(width);
    return rules;
}

int PaneDockRules::WidthBeside(int width, int roomWidth)
{
    // A 1000 px room allows at most 800, so a width of 900 becomes 800. A 300 px room still allows
    // 200, the least width.
    const int widest = std::clamp(roomWidth - kLeastViewWidth, kLeastWidth, kLargestWidth);
    return std::clamp(width, kLeastWidth, widest);
}

std::optional<PaneDockRules::Placement> PaneDockRules::FloatingOn(const Placement& kept, const Placement& screen)
{
    if (kept.width < kLeastWidth || kept.height <= 0 || screen.width <= 0 || screen.height <= 0)
        return std::nullopt;
    Placement placed;
    placed.width = WidthBeside(kept.width, screen.width);
    placed.height = std::min(kept.height, screen.height);
    // Widths and heights are at most the screen's (but for the least width of a
    // screen narrower than it): the pane's left and top edges stay on it.
    placed.left = std::max(screen.left, std::min(kept.left, screen.left + screen.width - placed.width));
    placed.top = std::max(screen.top, std::min(kept.top, screen.top + screen.height - placed.height));
    return placed;
}

// A closed or floating pane, or a collapsed auto-hidden one, is left unchanged. Either change
// leaves the pane collapsed.
bool PaneDockRules::Pin()
{
    if (m_closed)
        return false;
    if (m_mode == PaneMode::Docked) {
        m_mode = PaneMode::AutoHide;
        m_open = false;
        return true;
    }
    if (m_mode == PaneMode::AutoHide && m_open) {
        m_mode = PaneMode::Docked;
        m_open = false;
        return true;
    }
    return false;
}

bool PaneDockRules::TabClicked()
{
    if (!TabShown())
        return false;
    m_open = !m_open;
    return true;
}

bool PaneDockRules::ClickedElsewhere()
{
    if (!OverlayShown())
        return false;
    m_open = false;
    return true;
}

bool PaneDockRules::Floated(bool floating)
{
    if (floating && m_mode == PaneMode::Docked) {
        m_mode = PaneMode::Floating;
        return true;
    }
    if (!floating && m_mode == PaneMode::Floating) {
        m_mode = PaneMode::Docked;
        return true;
    }
    return false;
}

bool PaneDockRules::DockedAt(PaneSide side)
{
    if (m_side == side)
        return false;
    m_side = side;
    return true;
}

bool PaneDockRules::SetWidth(int width)
{
    const int kept = std::clamp(width, kLeastWidth, kLargestWidth);
    // m_width starts at kLeastWidth, so on a fresh object any width at or below it reports no
    // change.
    if (kept == m_width)
        return false;
    m_width = kept;
    return true;
}

bool PaneDockRules::Close()
{
    if (m_closed)
        return false;
    m_closed = true;
    // Closing also collapses the overlay, so Show brings back a collapsed tab rather than an open
    // one.
    m_open = false;
    return true;
}

bool PaneDockRules::Show()
{
    if (!m_closed)
        return false;
    m_closed = false;
    return true;
}

} // namespace grouppane
