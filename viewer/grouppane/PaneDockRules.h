#pragma once

// Where the group pane is and what of it shows: docked on the left or right edge,
// floating in a window of its own, or auto-hidden as a tab on the window's edge
// that slides the pane out over the view while open. Plain state; the pane's dock
// translates the user's clicks into these calls and shows what they answer.

#include <optional>

namespace grouppane {

enum class PaneMode { Docked = 0, Floating = 1, AutoHide = 2 };
enum class PaneSide { Left = 0, Right = 1 };

class PaneDockRules {
public:
    static constexpr int kLeastWidth = 200;
    static constexpr int kLargestWidth = 4000;
    // What the view keeps beside a docked pane and beside the pane opened over it.
    static constexpr int kLeastViewWidth = 200;

    // A place on the screen in pixels.
    struct Placement {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Placement&) const = default;
    };

    // The state kept in the profile. Values it does not know read as docked on the
    // left; a width out of range is brought into it.
    static PaneDockRules FromStored(int mode, int side, int width);
    int StoredMode() const { return static_cast<int>(m_mode); }
    int StoredSide() const { return static_cast<int>(m_side); }
    int StoredWidth() const { return m_width; }

    PaneMode Mode() const { return m_mode; }
    PaneSide Side() const { return m_side; }
    int Width() const { return m_width; }
    // Auto-hidden and slid out over the view.
    bool Open() const { return m_open; }
    // Closed by the user: nothing of the pane shows until it is shown again.
    bool Closed() const { return m_closed; }

    // The user's actions; each answers whether the state changed.
    // The pin: a docked pane auto-hides, an open auto-hidden one docks again on its
    // side. A floating pane has no pin.
    bool Pin();
    // The tab: opens the collapsed pane over the view, or collapses it again.
    bool TabClicked();
    // A click in the window outside the open pane and its tab collapses the pane.
    bool ClickedElsewhere();
    // The pane was torn off into a window of its own, or docked back.
    bool Floated(bool floating);
    // The docked pane went to a side of the window.
    bool DockedAt(PaneSide side);
    bool SetWidth(int width);
    bool Close();
    bool Show();

    // The width a pane `width` wide takes where it shares roomWidth with the view:
    // narrowed until the view keeps kLeastViewWidth, but never below kLeastWidth.
    static int WidthBeside(int width, int roomWidth);
    // Where a floating pane kept at `kept` goes on the free area of the screen that
    // holds its top left: as wide as WidthBeside the screen allows, no higher than the
    // screen, and moved until it lies wholly on it. None when the kept place is no
    // rectangle or narrower than the pane can be: the pane then docks.
    static std::optional<Placement> FloatingOn(const Placement& kept, const Placement& screen);

    // What shows on screen.
    bool DockShown() const { return !m_closed && m_mode != PaneMode::AutoHide; }
    bool TabShown() const { return !m_closed && m_mode == PaneMode::AutoHide; }
    bool OverlayShown() const { return TabShown() && m_open; }
    // The pin stands upright on a docked pane and lies on an open auto-hidden one.
    bool PinShown() const { return !m_closed && (m_mode == PaneMode::Docked || m_open); }
    bool PinUpright() const { return m_mode == PaneMode::Docked; }

private:
    PaneMode m_mode = PaneMode::Docked;
    PaneSide m_side = PaneSide::Left;
    int m_width = kLeastWidth;
    bool m_open = false;
    bool m_closed = false;
};

} // namespace grouppane
