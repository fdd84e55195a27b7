/*
 * Turns mouse, wheel and key input into camera moves, selection boxes, edit-polygon corners and
 * tool clicks. The Qt handlers convert logical positions to device pixels and run their work
 * inside Guarded, so an exception from a hook is logged instead of leaving the handler. Navigation
 * flows BeginDrag → DragStep (once per move, drag or not) → EndDrag; left-button picking flows
 * BeginPick → EndPick. Points that must stay put on the ground while the camera moves (box anchor,
 * polygon corners) are kept as ground points and projected again through the picture centre. Tool
 * clicks go through the frame's press router when there is one, and otherwise run at once.
 */
#include "viewer/render/COpenGLBaseView.h"
#include "viewer/render/FrameLink.h"
#include "viewer/render/LongWorkGuard.h"
#include "viewer/render/ViewConstants.h"
#include "platform/Log.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>

namespace {

// A pointer must travel strictly more than this many device pixels from its reference point before
// a move counts as a drag, a box or a rotation.
constexpr int kDragThresholdPx = 5;
constexpr float kMinZoom = 0.1f;
constexpr float kMaxZoom = 100000.0f;
constexpr double kZoomPerPixel = 0.002;   // a 500-pixel upward drag doubles the zoom
// Stored in all three anchor coordinates when the press point cannot be unprojected; the edit
// polygon skips presses whose anchor x equals it.
constexpr float kUnset = 1e-16f;

// Euclidean distance with a strict comparison: an offset of (3,4) is exactly 5 and does not count,
// while (4,4) ≈ 5.66 does.
bool BeyondThreshold(QPoint a, QPoint b)
{
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    return std::sqrt(dx * dx + dy * dy) > kDragThresholdPx;
}

// Any exception from fn is logged with what was being done and then swallowed, so the calling
// handler still reaches its own accept or base call.
template <typename Fn>
void Guarded(const char* what, Fn&& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        tessara::Log("view: %s failed: %s", what, e.what());
    } catch (...) {
        tessara::Log("view: %s failed", what);
    }
}

}  // namespace

// A null pointer means the main view has not bound its settings; it reads as setting 0.
int COpenGLBaseView::MouseDragTypeSetting() const
{
    return m_mouseDragType == nullptr ? 0 : *m_mouseDragType;
}

int COpenGLBaseView::PerspectiveSetting() const
{
    return m_perspectiveMode == nullptr ? 0 : *m_perspectiveMode;
}

// Qt reports logical positions, but every size and point in the view is in device pixels; e.g.
// ratio 1.5 and x 10.7 give floor(16.05) = 16.
QPoint COpenGLBaseView::DevicePoint(const QPointF& logical) const
{
    const qreal ratio = devicePixelRatioF();
    return QPoint(static_cast<int>(std::floor(logical.x() * ratio)), static_cast<int>(std::floor(logical.y() * ratio)));
}

// ---------------------------------------------------------------- drags

void COpenGLBaseView::BeginDrag(QPoint point, std::uint8_t mode)
{
    // While the menu flag is set the earlier drag mode is kept, and the branch below follows
    // whichever mode is current.
    if (!m_menuOpen) m_dragMode = mode;
    // Rotation is measured from the press point and its trackball vector; pan and zoom step from
    // the previous point.
    if (m_dragMode == kDragRotate) {
        m_moved = false;
        m_rotationStarted = false;
        m_pressPoint = point;
        m_trackball = TrackballVector(point);
    } else {
        m_previousPoint = point;
    }
}

bool COpenGLBaseView::ProjectGroundToWindow(const PT& ground, QVector3D& window) const
{
    // Ground points are absolute; subtracting the centre of the picture on screen gives model
    // coordinates, e.g. ground (1000,2000,5) with centre (1000,1990,0) gives model (0,10,5).
    const PT centre = PictureCentre();
    const QVector3D model(static_cast<float>(ground.x() - centre.x()), static_cast<float>(ground.y() - centre.y()),
                          static_cast<float>(ground.z() - centre.z()));
    return ProjectToWindow(model, window);
}

void COpenGLBaseView::ReprojectInputPoints()
{
    // Rebuilt from scratch; a corner that cannot be projected is skipped, so the screen list can
    // end up shorter than the model list.
    m_inputScreenPoints.clear();
    for (const PT& p : m_inputModelPoints) {
        QVector3D window;
        if (!ProjectGroundToWindow(p, window)) continue;
        // Window y runs up and screen points run down, hence the flip by the client height.
        m_inputScreenPoints.emplace_back(static_cast<int>(window.x()), static_cast<int>(m_clientHeight - window.y()));
    }
}

void COpenGLBaseView::DragStep(QPoint p)
{
    const int s = MouseDragTypeSetting();
    // In view/select mode a pending left press (a possible box) blocks all camera motion; only the
    // rubber-band tail below runs.
    const bool blocked = m_editMode == 0 && m_leftPressPending;
    bool stepped = false;
    if (blocked) {
        m_firstRotationStep = false;
    } else if (m_dragMode == kDragZoom) {
        m_cameraMoved = 1;
        // Moving up 100 px gives f = 2^0.2 ≈ 1.149; a step that would leave the range 0.1..100000
        // is dropped whole rather than clamped.
        const double f = std::pow(2.0, (m_previousPoint.y() - p.y()) * kZoomPerPixel);
        const double next = m_zoom * f;
        if (next >= kMinZoom && next <= kMaxZoom) m_zoom = static_cast<float>(next);
        const int perspective = PerspectiveSetting();
        // Perspective settings 1..3 also slide the look-at target along z by zoom/divisor, e.g.
        // zoom 8000 with setting 1 moves it 1 unit; an upward drag lowers z.
        if (perspective >= 1 && perspective <= 3) {
            static constexpr float kTargetDivisor[] = {8000.0f, 6000.0f, 4000.0f};
            const float step = m_zoom / kTargetDivisor[perspective - 1];
            m_lookAt.setZ(m_previousPoint.y() - p.y() > 0 ? m_lookAt.z() - step : m_lookAt.z() + step);
            UpdateModelView();
        }
        m_previousPoint = p;
        UpdateProjection();
        stepped = true;
    } else if (m_dragMode == kDragPan) {
        // With drag type 1 panning waits for the threshold; the move that crosses it only sets
        // m_moved, so the next move pans the whole way from the press point.
        if (s == 1 && !m_moved) {
            if (BeyondThreshold(p, m_previousPoint)) m_moved = true;
        } else {
            m_cameraMoved = 1;
            // In perspective the divisor is capped at 500: at zoom 2000 a 100-px move shifts 0.2
            // units instead of 0.05.
            const float q = PerspectiveSetting() != 0 ? std::min(500.0f, m_zoom) : m_zoom;
            m_lookAt.setX(m_lookAt.x() - (p.x() - m_previousPoint.x()) / q);
            // Screen y runs down while look-at y runs up, so the signs of x and y differ.
            m_lookAt.setY(m_lookAt.y() + (p.y() - m_previousPoint.y()) / q);
            m_previousPoint = p;
            UpdateModelView();
            stepped = true;
        }
    } else if (m_dragMode == kDragRotate) {
        bool rotate = true;
        // Drag type 0 rotates on every move; crossing the threshold sets m_moved (which stops the
        // right-button menu) and triggers one PickMarkerPoint at the press. Type 1 rotates only
        // once past the threshold.
        if (s == 0) {
            if (!m_moved && BeyondThreshold(p, m_pressPoint)) {
                m_moved = true;
                m_firstRotationStep = true;
            }
        } else if (!m_rotationStarted) {
            rotate = false;
            if (BeyondThreshold(p, m_pressPoint)) {
                m_rotationStarted = true;
                m_firstRotationStep = true;
            }
        }
        if (rotate) {
            if (m_firstRotationStep) {
                PickMarkerPoint(m_pressPoint.x(), m_pressPoint.y());
                m_firstRotationStep = false;
            }
            const QVector3D v = TrackballVector(p);
            // Chord length of the two unit vectors times 180: vectors 0.1 apart give 18 degrees;
            // identical vectors give a zero axis, which ApplyRotation ignores.
            const float angle = (v - m_trackball).length() * 180.0f;
            const QVector3D axis = QVector3D::crossProduct(m_trackball, v);
            m_trackball = v;
            ApplyRotation(angle, axis.x(), axis.y(), axis.z());
            stepped = true;
        }
    }
    if (stepped) {
        // Corners are reprojected after a rotation, or after any camera step while an edit polygon
        // is open.
        const bool reproject = m_dragMode == kDragRotate || (m_editMode == 1 && m_editPolygonActive != 0);
        if (reproject && !m_inputModelPoints.empty()) ReprojectInputPoints();
        InvalidateScene();
    }

    // Common tail, also for plain moves.
    m_rubberBand.clear();
    // The box starts only once the pointer leaves the press point; in view/select mode each later
    // move builds the rectangle from the anchor's current projection.
    if (m_leftPressPending) {
        if (!m_boxStarted) {
            if (BeyondThreshold(p, m_pressPoint)) m_boxStarted = true;
        } else if (m_editMode == 0) {
            // The pointer corner is kept inside 1..size; max(1, …) keeps the clamp range valid
            // while the size is still 0.
            const int cx = std::clamp(p.x(), 1, std::max(1, m_clientWidth));
            const int cy = std::clamp(p.y(), 1, std::max(1, m_clientHeight));
            QVector3D anchor;
            if (ProjectGroundToWindow(PT(m_pressAnchor[0], m_pressAnchor[1], m_pressAnchor[2]), anchor)) {
                const int ax = static_cast<int>(anchor.x());
                const int ay = static_cast<int>(m_clientHeight - anchor.y());
                m_rubberBand = {QPoint(ax, ay), QPoint(ax, cy), QPoint(cx, cy), QPoint(cx, ay)};
                m_rubberBandPresent = 1;
            }
        }
    }
    // The open polygon's band is its corners plus the pointer as a trailing corner; it replaces
    // any box built above.
    if (m_editMode == 1 && m_editPolygonActive != 0 && !m_inputScreenPoints.empty()) {
        m_rubberBand = m_inputScreenPoints;
        m_rubberBand.push_back(p);
        m_rubberBandPresent = 1;
    }
    m_lastPointer = p;
    // Every move asks for an overlay update, even with an empty band, so stale feedback is erased.
    DrawXorOverlay(0);
}

void COpenGLBaseView::EndDrag()
{
    // Clears m_moved, so OnRightButtonRelease must read it before calling this.
    m_dragMode = kDragNone;
    m_moved = false;
    m_rotationStarted = false;
    InvalidateScene();
}

// ---------------------------------------------------------------- left button

void COpenGLBaseView::BeginPick(QPoint point)
{
    m_pressPoint = point;
    QVector3D anchor;
    // Unprojected at depth 0 and stored as a ground point, so the box corner and the polygon
    // corner follow the ground when the camera moves.
    if (UnprojectFromWindow(point.x(), m_clientHeight - point.y(), 0.0, anchor)) {
        const PT centre = PictureCentre();
        m_pressAnchor = {anchor.x() + centre.x(), anchor.y() + centre.y(), anchor.z() + centre.z()};
    } else {
        m_pressAnchor = {kUnset, kUnset, kUnset};
    }
    m_leftPressPending = true;
    m_boxStarted = false;
    // Tool modes 1–3 and 16–18 always start with empty input lists; otherwise the edit mode
    // decides.
    switch (m_toolMode) {
    case 1:
    case 2:
    case 3:
        m_inputScreenPoints.clear();
        m_inputModelPoints.clear();
        break;
    case 16:
    case 17:
    case 18:
        // The click acts at its turn, after those made before it: a new
        // measurement starts there.
        m_inputScreenPoints.clear();
        m_inputModelPoints.clear();
        break;
    default:
        if (m_editMode == 0) {
            m_inputScreenPoints.clear();
            m_inputModelPoints.clear();
        } else if (m_editMode == 1 && m_editPolygonActive == 0) {
            m_inputScreenPoints.clear();
            m_inputModelPoints.clear();
            BeginEditSelection();
        }
        // In point-cloud edit mode every press sets a corner of the selection
        // polygon; it keeps its place in the model while the camera moves.
        if (m_editMode == 1 && m_editPolygonActive != 0 && m_pressAnchor[0] != kUnset) {
            m_inputModelPoints.emplace_back(m_pressAnchor[0], m_pressAnchor[1], m_pressAnchor[2]);
            m_inputScreenPoints.push_back(point);
        }
        break;
    }
}

void COpenGLBaseView::EraseSelectionBox()
{
    m_rubberBand.clear();
    m_xorOutline1.clear();
    DrawXorOverlay(1);
}

int COpenGLBaseView::PressToolClick(ClickAct act)
{
    // The press is known in the queue by the tool on now; at its turn the click is
    // named by the tool that was on then.
    PressAct told = [this, act = std::move(act)] {
        const ClickTurn turn = act();
        if (turn.turn == PressTurn::Ran) return PressTurn::Ran;
        // When the scene was replaced by a load the view has not shown yet, the message is held
        // until after that load's own status text.
        if (turn.turn == PressTurn::SceneReplaced && SceneReplacedSince(SceneShown())) {
            // Dropped for a load the view has not shown yet: named after its own text.
            m_clickDroppedBeforeLoadTold = turn.tool;
        } else if (FrameLink* frame = FrameLink::Main()) {
            frame->TellPressNotRun(turn.tool, turn.turn);
        }
        return PressTurn::Ran;
    };
    // When the router takes the press it is queued and counts as handled; without it the click
    // runs now and, with the wrapper above, returns 1.
    if (FrameLink* frame = FrameLink::Main(); frame != nullptr && frame->PressOn(ToolClickCommand(), told)) return 1;
    return told() == PressTurn::Ran ? 1 : 0;
}

int COpenGLBaseView::EndPick()
{
    // A release without a matching pick press does nothing and returns 0.
    if (!m_leftPressPending) return 0;
    int result = 0;
    // Client coordinates here are taken as 1-based: 1..width and 1..height.
    const bool inside = m_pressPoint.x() >= 1 && m_pressPoint.x() <= m_clientWidth && m_pressPoint.y() >= 1 &&
                        m_pressPoint.y() <= m_clientHeight;
    // In these tool modes a release inside the view always becomes a tool click, even after the
    // pointer drew a box.
    if (m_toolMode == toolmode::kDistance || m_toolMode == toolmode::kReadout || m_toolMode == toolmode::kSection ||
        m_toolMode == toolmode::kTinVertexEdit || m_toolMode == toolmode::kTinEdgeSwap ||
        m_toolMode == toolmode::kTinFaceDelete) {
        if (inside) result = PressToolClick(ViewClickPress(m_pressPoint.x(), m_pressPoint.y()));
    } else if (m_editMode == 0) {
        m_rubberBandPresent = 0;
        // A finished box drag is erased from the overlay and counts as handled.
        if (m_boxStarted) {
            EraseSelectionBox();
            result = 1;
        } else if (m_toolMode == toolmode::kCadEdit && inside) {
            // A click that stayed in place selects the figure under it.
            result = ClickSelect(m_pressPoint.x(), m_pressPoint.y());
        } else if (inside) {
            // While the delete dialog waits in one of its elevation edits, a click
            // on the data takes the elevation from there.
            result = PickElevationToDialog(m_pressPoint.x(), m_pressPoint.y());
            // A click made while presses wait belongs to the tool on at its turn: a
            // tool pressed before it takes it, and one no tool takes is named.
            const FrameLink* frame = FrameLink::Main();
            // A fallback tool click only happens when nothing took the elevation pick, no tool is
            // on and the router would make presses wait.
            if (result == 0 && m_toolMode == toolmode::kNone && frame != nullptr && frame->PressWouldWait())
                result = PressToolClick(ViewClickPress(m_pressPoint.x(), m_pressPoint.y()));
        }
    }
    // Every pending release ends by asking for a scene frame and clearing the press and box state.
    InvalidateScene();
    m_boxCancelled = 0;
    m_leftPressPending = false;
    m_boxStarted = false;
    return result;
}

void COpenGLBaseView::OnDoubleClick(QPoint point)
{
    const bool inside = point.x() >= 1 && point.x() <= m_clientWidth && point.y() >= 1 && point.y() <= m_clientHeight;
    // Needs at least two model corners and no menu-closing click; the last model corner is dropped
    // before the polygon selects.
    if (inside && !m_clickAfterMenu && m_editMode == 1 && m_editPolygonActive != 0 && m_inputModelPoints.size() > 1) {
        m_rubberBandPresent = 0;
        m_inputModelPoints.pop_back();
        m_leftPressPending = false;
        m_boxStarted = false;
        SelectByScreenPolygon(m_inputScreenPoints, 0);
        InvalidateScene();
        ResetDragState();
    }
    m_clickAfterMenu = false;
}

void COpenGLBaseView::OnRightButtonRelease(QPoint point)
{
    const bool moved = m_moved;
    EndDrag();
    // A right drag that rotated or panned past the threshold opens no menu.
    if (moved) return;
    // A pending left box in view/select mode is cancelled before the menu opens at the release
    // point.
    if (m_editMode == 0 && m_leftPressPending) {
        m_leftPressPending = false;
        m_rubberBandPresent = 0;
        m_editPolygonActive = 0;
        EraseSelectionBox();
    }
    ShowContextMenu(point);
}

// ---------------------------------------------------------------- Qt events

void COpenGLBaseView::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = DevicePoint(event->position());
    const int s = MouseDragTypeSetting();
    Guarded("a button press", [&] {
        switch (event->button()) {
        case Qt::LeftButton:
            m_buttonModifiers = event->modifiers();
            // A left press that closes the menu begins no pick, so the following release's EndPick
            // finds no pending press.
            if (m_menuOpen) {
                m_clickAfterMenu = true;
            } else {
                m_clickAfterMenu = false;
                BeginPick(p);
            }
            m_menuOpen = false;
            break;
        case Qt::MiddleButton:
            // Drag type 0 maps middle to pan and right to rotate; type 1 swaps them.
            BeginDrag(p, s == 0 ? kDragPan : kDragRotate);
            break;
        case Qt::RightButton:
            BeginDrag(p, s == 0 ? kDragRotate : kDragPan);
            m_menuOpen = false;
            break;
        default:
            break;
        }
    });
    event->accept();
}

void COpenGLBaseView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = DevicePoint(event->position());
    Guarded("a button release", [&] {
        switch (event->button()) {
        case Qt::LeftButton:
            m_buttonModifiers = event->modifiers();
            EndPick();
            break;
        case Qt::MiddleButton:
            EndDrag();
            break;
        case Qt::RightButton:
            OnRightButtonRelease(p);
            break;
        default:
            break;
        }
    });
    event->accept();
}

void COpenGLBaseView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint p = DevicePoint(event->position());
        Guarded("a double click", [&] { OnDoubleClick(p); });
    }
    event->accept();
}

void COpenGLBaseView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = DevicePoint(event->position());
    Guarded("a mouse move", [&] { DragStep(p); });
    event->accept();
}

void COpenGLBaseView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    const int s = MouseDragTypeSetting();
    // The wheel is ignored during a middle-button drag, whichever drag type maps it.
    if ((s == 0 && m_dragMode == kDragPan) || (s == 1 && m_dragMode == kDragRotate)) return;
    const int delta = event->angleDelta().y();
    if (delta == 0) return;
    // Small deltas (high-resolution wheels) add up until they make a whole step:
    // a zero step would still move the perspective target.
    const double k = PerspectiveSetting() != 0 ? 1.0 : 2.0;
    // Remainder and delta add up: with k = 2 a delta of 120 gives n 240 and m 80; with k = 1 a
    // delta of 1 leaves m 0 and is kept until the total reaches 3.
    const long long total = static_cast<long long>(m_wheelRemainder) + delta;
    const double scaled = std::trunc(static_cast<double>(total) * k);
    const int n = static_cast<int>(std::clamp(scaled, -32768.0, 32767.0));
    int m = n / 3;
    if (m == 0) {
        m_wheelRemainder = static_cast<int>(std::clamp<long long>(total, -32768, 32767));
        return;
    }
    m_wheelRemainder = 0;
    // One large turn reaches the zoom limit instead of being refused as a whole.
    if (m_zoom > 0.0f) {
        // The step is clamped to the pixels that reach the limit; at zoom 10 the upward limit is
        // floor(log2(10000)/0.002) = 6643.
        const double upLimit = std::floor(std::log2(kMaxZoom / m_zoom) / kZoomPerPixel);
        const double downLimit = std::ceil(std::log2(kMinZoom / m_zoom) / kZoomPerPixel);
        m = static_cast<int>(std::clamp<double>(m, downLimit, upLimit));
        if (m == 0) return;
    }
    const QPoint q = DevicePoint(event->position());
    Guarded("a wheel step", [&] {
        BeginDrag(q, kDragZoom);
        // A fake drag m pixels up: positive m zooms in by 2^(m·0.002), e.g. m 80 gives ≈ 1.117.
        DragStep(QPoint(q.x() - m, q.y() - m));
        EndDrag();
    });
}

void COpenGLBaseView::keyPressEvent(QKeyEvent* event)
{
    Guarded("a key", [&] {
        switch (event->key()) {
        case Qt::Key_Delete:
            // A command as a button's: it waits for the command or work running now.
            if (FrameLink* frame = FrameLink::Main(); frame != nullptr && frame->PressCommand(kDeleteKeyCommand)) break;
            // Without a frame's router, never under work that holds the view lock.
            if (!LongWorkGuard::OtherWorkOnThisThread()) DeleteSelection();
            break;
        case Qt::Key_Escape:
            // The cancel flag lives only until the next EndPick, which resets it.
            if (m_leftPressPending && m_editMode == 0) m_boxCancelled = 1;
            ResetDragState();
            ClearPickBuckets();
            // The first Escape clears the picked list; only when that list was already empty is
            // the selection cleared.
            if (ClearPickedList() == 0) ClearSelection();
            InvalidateScene();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter closes the polygon like a double click, but keeps every corner.
            if (m_editMode == 1 && m_editPolygonActive != 0) {
                m_rubberBandPresent = 0;
                m_leftPressPending = false;
                m_boxStarted = false;
                SelectByScreenPolygon(m_inputScreenPoints, 0);
                InvalidateScene();
                ResetDragState();
            }
            break;
        case Qt::Key_Backspace:
            if (m_editMode == 1 && m_editPolygonActive != 0 && !m_inputModelPoints.empty() && !m_rubberBand.empty()) {
                // The pointer is read from the band's last point, so Backspace needs a band; the
                // remaining corners are reprojected and the band rebuilt.
                const QPoint pointer = m_rubberBand.back();
                m_inputModelPoints.pop_back();
                m_rubberBand.clear();
                if (m_inputModelPoints.empty()) {
                    ResetDragState();
                } else {
                    ReprojectInputPoints();
                    m_rubberBand = m_inputScreenPoints;
                    m_rubberBand.push_back(pointer);
                }
                InvalidateScene();
            }
            break;
        default:
            break;
        }
    });
    // The key also goes to the base widget's handling after the view's own.
    QOpenGLWidget::keyPressEvent(event);
}

void COpenGLBaseView::contextMenuEvent(QContextMenuEvent* event)
{
    // The context menu opens from the right-button release (ShowContextMenu), never
    // from the press that Qt reports as a context-menu event.
    event->accept();
}
