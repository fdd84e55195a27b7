#include "viewer/dialogs/LegendSlots.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/Log.h"
#include "viewer/dialogs/HintPlacement.h"
#include "viewer/dialogs/HintSlots.h"
#include "viewer/dialogs/LegendDrawing.h"
#include "viewer/dialogs/LegendMessagePaint.h"
#include "viewer/dialogs/LegendThrottle.h"
#include "viewer/render/FrameLink.h"
#include "viewer/render/ShellHooks.h"

namespace {

constexpr int kSlopeLegendHeight = 140;
constexpr int kIntensityLegendWidth = 70;

struct LegendSlotState {
    QPointer<MessagePaint> window;
    LegendThrottle throttle;
    QPointer<QTimer> timer;   // fires when a waiting re-creation is due
};

struct PopupSources {
    std::function<QWidget*()> documentView;
    std::function<QWidget*()> mainWindow;
};

PopupSources& Sources()
{
    static PopupSources sources;
    return sources;
}

std::array<LegendSlotState, 3>& Slots()
{
    static std::array<LegendSlotState, 3> table;
    return table;
}

LegendSlotState& SlotOf(LegendSlot slot)
{
    return Slots()[static_cast<std::size_t>(slot)];
}

// Deletes the slot's pop-up if Qt has not already done so with its owner.
void DestroyWindow(LegendSlotState& slot)
{
    // The owner window holds the pop-up as its child; the slot only watches it.
    delete slot.window.data();
    slot.window = nullptr;
}

void ArmTimer(LegendSlotState& slot)
{
    const std::int64_t dueMs = slot.throttle.PendingDueInMs();
    if (dueMs < 0 || QCoreApplication::instance() == nullptr) return;
    if (!slot.timer) {
        slot.timer = new QTimer(QCoreApplication::instance());
        slot.timer->setSingleShot(true);
        QObject::connect(slot.timer, &QTimer::timeout, [&slot] {
            if (!slot.throttle.RunDue()) ArmTimer(slot);
        });
    }
    slot.timer->start(static_cast<int>(std::max<std::int64_t>(dueMs, 1)));
}

bool CloseSlot(LegendSlot which)
{
    if (!PopupOnUiThread()) return false;
    LegendSlotState& slot = SlotOf(which);
    slot.throttle.Cancel();
    if (slot.timer) slot.timer->stop();
    const bool wasOpen = !slot.window.isNull();
    DestroyWindow(slot);
    LayoutLegendWindows();
    return wasOpen;
}

// Opens the slot's legend made by configure, at most once per 100 ms: inside that
// window the open legend stays and the latest request runs when the window ends.
void OpenSlot(LegendSlot which, QWidget* view, COLORREF background, std::function<void(MessagePaint&)> configure)
{
    if (!PopupOnUiThread()) return;
    LegendSlotState& slot = SlotOf(which);
    if (PopupDocumentView() == nullptr || view == nullptr) {
        CloseSlot(which);
        return;
    }
    QPointer<QWidget> owner(view);
    const bool now = slot.throttle.Request([&slot, owner, background, configure = std::move(configure)] {
        DestroyWindow(slot);
        if (owner) {
            auto* popup = new MessagePaint(background);   // owned by the owner's window from Create on
            configure(*popup);
            slot.window = popup;
            popup->Create(owner);
        }
        LayoutLegendWindows();
    });
    if (!now) ArmTimer(slot);
}

// The size of a legend in a view area: an elevation or intensity scale taller
// than the area is shortened to its height, down to the least that still reads.
std::optional<QSize> LegendSizeIn(const QRect& area, const MessagePaint& legend)
{
    const QSize full(legend.m_width, legend.m_height);
    if (legend.m_kind == MessagePaint::kSlope || full.height() <= area.height()) return full;
    if (area.height() < kLeastRampLegendHeight) return std::nullopt;
    return QSize(full.width(), area.height());
}

// Where the open legends (slot order) stand in an area (screen coordinates), and
// at what size; none for one left out. A legend that would leave the area goes,
// and the others close up to the corner as if it were closed, so the one nearest
// the corner stays longest.
using LegendBoxes = std::array<std::optional<QRect>, 3>;

LegendBoxes FittingLegendBoxes(const QRect& area, const std::array<MessagePaint*, 3>& open)
{
    std::array<std::optional<QSize>, 3> sizes;
    for (std::size_t i = 0; i < open.size(); ++i)
        if (open[i] != nullptr) sizes[i] = LegendSizeIn(area, *open[i]);
    LegendBoxes boxes;
    for (bool dropped = true; dropped;) {
        const auto widthOf = [&](LegendSlot s) -> std::optional<int> {
            const std::optional<QSize>& size = sizes[static_cast<std::size_t>(s)];
            return size ? std::optional<int>(size->width()) : std::nullopt;
        };
        const LegendPlaces places = LayOutLegends(
            area, {widthOf(LegendSlot::Slope), widthOf(LegendSlot::Elevation), widthOf(LegendSlot::Intensity)});
        const std::array<std::optional<QPoint>, 3> at{places.slope, places.elevation, places.intensity};
        dropped = false;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            boxes[i].reset();
            if (!sizes[i] || !at[i]) continue;
            boxes[i] = QRect(*at[i], *sizes[i]);
            if (!area.contains(*boxes[i])) {
                sizes[i].reset();
                dropped = true;
            }
        }
    }
    return boxes;
}

// The legends' boxes over the view's client area; where the group pane lies over
// them (opened from its tab, or floating), they keep left of it.
LegendBoxes LegendBoxesOverView(const QWidget& view, const std::array<MessagePaint*, 3>& open)
{
    QRect area(view.mapToGlobal(QPoint(0, 0)), view.size());
    const LegendBoxes boxes = FittingLegendBoxes(area, open);
    const FrameLink* frame = FrameLink::Main();
    const QRect pane = frame != nullptr ? frame->PaneOverView() : QRect();
    if (!pane.isValid() || pane.left() <= area.left()) return boxes;
    const bool underPane = std::any_of(boxes.begin(), boxes.end(),
                                       [&](const std::optional<QRect>& box) { return box && pane.intersects(*box); });
    if (!underPane) return boxes;
    area.setRight(std::min(area.right(), pane.left() - 1));
    return FittingLegendBoxes(area, open);
}

}  // namespace

void SetPopupSources(std::function<QWidget*()> documentView, std::function<QWidget*()> mainWindow)
{
    Sources() = {std::move(documentView), std::move(mainWindow)};
}

QWidget* PopupDocumentView()
{
    return Sources().documentView ? Sources().documentView() : nullptr;
}

QWidget* PopupMainWindow()
{
    return Sources().mainWindow ? Sources().mainWindow() : nullptr;
}

bool PopupOnUiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    const bool onUi = app != nullptr && QThread::currentThread() == app->thread();
    Q_ASSERT(onUi);
    if (!onUi) tessara::Log("pop-ups: called off the UI thread; nothing done");
    return onUi;
}

void InstallPopupHooks()
{
    ShellHooks& hooks = ShellHooks::Instance();
    hooks.closeElevationLegend = [] { return CloseElevationLegend(); };
    hooks.closeSlopeLegend = [] { return CloseSlopeLegend(); };
    hooks.closeIntensityLegend = [] { return CloseIntensityLegend(); };
    hooks.closeDistanceToolTips = [] { CloseDistanceToolTips(); };
    hooks.closeListHint = [] { CloseToolTip(kHintKindList); };
    hooks.closeSectionToolTips = [] { CloseSectionToolTips(); };
    hooks.legendRects = [](const QWidget& view) { return LegendRectsOver(view); };
}

void RemovePopupHooks()
{
    ShellHooks& hooks = ShellHooks::Instance();
    hooks.closeElevationLegend = nullptr;
    hooks.closeSlopeLegend = nullptr;
    hooks.closeIntensityLegend = nullptr;
    hooks.closeDistanceToolTips = nullptr;
    hooks.closeListHint = nullptr;
    hooks.closeSectionToolTips = nullptr;
    hooks.legendRects = nullptr;
}

void SetLegendClock(std::shared_ptr<FrameClock> clock)
{
    for (LegendSlotState& slot : Slots()) slot.throttle.SetClock(clock);
}

void ShowSlopeLegend(QWidget* view, COLORREF background, int colourSetB)
{
    OpenSlot(LegendSlot::Slope, view, background, [colourSetB](MessagePaint& p) {
        p.m_kind = MessagePaint::kSlope;
        p.m_height = kSlopeLegendHeight;
        p.m_colourSet = colourSetB;
    });
}

void ShowElevationLegend(QWidget* view, COLORREF background, double top, double bottom,
                         const std::vector<ColorConf>& stops)
{
    OpenSlot(LegendSlot::Elevation, view, background, [top, bottom, stops](MessagePaint& p) {
        p.m_kind = MessagePaint::kElevation;
        p.m_top = top;
        p.m_bottom = bottom;
        p.m_stops = stops;
        p.m_height = kRampLegendHeight;
    });
}

void ShowIntensityLegend(QWidget* view, COLORREF background, const std::vector<ColorConf>& stops)
{
    OpenSlot(LegendSlot::Intensity, view, background, [stops](MessagePaint& p) {
        p.m_kind = MessagePaint::kIntensity;
        p.m_top = 255.0;
        p.m_bottom = 0.0;
        p.m_stops = stops;
        p.m_width = kIntensityLegendWidth;
        p.m_height = kRampLegendHeight;
    });
}

bool CloseSlopeLegend()
{
    return CloseSlot(LegendSlot::Slope);
}

bool CloseElevationLegend()
{
    return CloseSlot(LegendSlot::Elevation);
}

bool CloseIntensityLegend()
{
    return CloseSlot(LegendSlot::Intensity);
}

bool LayoutLegendWindows()
{
    if (!PopupOnUiThread()) return false;
    QWidget* view = PopupDocumentView();
    if (view == nullptr) return false;
    std::array<MessagePaint*, 3> open{};
    for (std::size_t i = 0; i < open.size(); ++i) open[i] = OpenLegend(static_cast<LegendSlot>(i));
    const LegendBoxes boxes = LegendBoxesOverView(*view, open);
    bool changed = false;
    for (std::size_t i = 0; i < open.size(); ++i) {
        MessagePaint* p = open[i];
        if (p == nullptr) continue;
        // A legend that does not fit is left out until the view has room for it.
        if (!boxes[i]) {
            changed = changed || p->isVisible();
            p->hide();
            continue;
        }
        changed = changed || !p->isVisible() || p->geometry() != *boxes[i];
        p->setGeometry(*boxes[i]);
        if (!p->isVisible()) p->show();
        p->raise();
    }
    return changed;
}

std::vector<QRect> LegendRectsOver(const QWidget& view)
{
    std::vector<QRect> rects;
    const qreal ratio = view.devicePixelRatioF();
    const auto device = [ratio](int v) { return static_cast<int>(std::lround(v * ratio)); };
    for (const LegendSlotState& slot : Slots()) {
        if (!slot.window || !slot.window->isVisible()) continue;
        const QPoint at = view.mapFromGlobal(slot.window->mapToGlobal(QPoint(0, 0)));
        rects.emplace_back(device(at.x()), device(at.y()), device(slot.window->width()), device(slot.window->height()));
    }
    return rects;
}

MessagePaint* OpenLegend(LegendSlot slot)
{
    return SlotOf(slot).window.data();
}
