#pragma once

#include <QRect>

#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

// Functions of other parts of the program that the frame and the view call:
// the close functions of the legend pop-ups and measurement hints (filled by the
// dialogs) and the About box (filled by the application). An empty slot does nothing.
struct ShellHooks {
    std::function<bool()> closeElevationLegend;
    std::function<bool()> closeSlopeLegend;
    std::function<bool()> closeIntensityLegend;
    std::function<void()> closeDistanceToolTips;
    std::function<void()> closeListHint;
    std::function<void()> closeSectionToolTips;
    // Where the legend pop-ups open as windows stand over a view, in its device
    // pixels (y down); the overlays keep clear of them. Empty: no legends.
    std::function<std::vector<QRect>(const QWidget& view)> legendRects;
    // The group pane's tree: forget the items of these groups (store indices;
    // the store is locked by the caller), and rebuild it from the store.
    std::function<void(const std::vector<std::int64_t>&)> removeGroupTreeItems;
    std::function<void()> refreshGroupTree;
    // A loaded scene has been on screen since now (the view's SceneShown()).
    std::function<void()> sceneSeen;
    //! legendRects, or none while nobody filled it.
    std::vector<QRect> LegendRects(const QWidget& view) const { return legendRects ? legendRects(view) : std::vector<QRect>{}; }
    // The modal About box; filled by the application at start-up.
    std::function<void()> showAboutDialog;
    // The TIN-to-CAD choice of lines or points (kind 0 or 1) over parent; false when
    // the user cancelled. Filled by the dialogs (InstallDialogHooks).
    std::function<bool(QWidget* parent, int& kind)> chooseTinToCadKind;

    //! The one set of the process (UI thread only).
    static ShellHooks& Instance();
};
