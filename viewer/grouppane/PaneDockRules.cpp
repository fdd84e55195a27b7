#include "viewer/grouppane/PaneDockRules.h"

#include <algorithm>

namespace grouppane {

PaneDockRules PaneDockRules::FromStored(int mode, int side, int width)
{
    PaneDockRules rules;
    if (mode == static_cast<int>(PaneMode::Floating) || mode == static_cast<int>(PaneMode::AutoHide))
        rules.m_mode = static_cast<PaneMode>(mode);
    rules.m_side = side == static_cast<int>(PaneSide::Right) ? PaneSide::Right : PaneSide::Left;
    rules.SetWidth(width);
    return rules;
}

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
