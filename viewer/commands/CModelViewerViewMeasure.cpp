// The distance and coordinate tools: entering and leaving them, the readings
// after each pick, and the lines, markers and hints drawn over the scene.

#include "viewer/render/CModelViewerView.h"

#include "outside/CModelDataMng.h"
#include "outside/GeoFunc.h"
#include "outside/StoreMarkers.h"
#include "platform/MessageBox.h"
#include "viewer/commands/DisplayCommandIds.h"
#include "viewer/commands/Measurement.h"
#include "viewer/commands/ToolMarkers.h"
#include "viewer/dialogs/DstConfDlg.h"
#include "viewer/dialogs/HintSlots.h"
#include "viewer/files/ViewFilesState.h"
#include "viewer/files/ViewProgress.h"
#include "viewer/render/GlFunctions.h"
#include "viewer/render/ScreenProjector.h"
#include "viewer/render/ViewConstants.h"

#include <QString>

#include <cmath>
#include <mutex>
#include <optional>

namespace {

// Distance hint kinds and their text colours.
constexpr int kSlopeHint = 1;
constexpr int kPlaneHint = 2;
constexpr int kHeightHint = 3;
constexpr COLORREF kSlopeHintColour = 0x0000C0;    // RGB(192, 0, 0)
constexpr COLORREF kPlaneHintColour = 0x008000;    // RGB(0, 128, 0)
constexpr COLORREF kHeightHintColour = 0x505000;   // RGB(0, 80, 80)

struct Rgb {
    float r, g, b;
};
constexpr Rgb kSlopeLineColour{0.8f, 0.0f, 0.0f};
constexpr Rgb kPlaneLineColour{0.0f, 0.8f, 0.0f};
constexpr Rgb kHeightLineColour{0.0f, 0.8f, 0.8f};
constexpr Rgb kMarkerColour{1.0f, 0.0f, 0.0f};
constexpr Rgb kCornerMarkerColour{0.0f, 1.0f, 0.0f};

QVector3D ToVector(const PT& p)
{
    return QVector3D(static_cast<float>(p.x()), static_cast<float>(p.y()), static_cast<float>(p.z()));
}

PT Middle(const PT& a, const PT& b, double z)
{
    return PT((a.x() + b.x()) / 2.0, (a.y() + b.y()) / 2.0, z);
}

void DrawMarker(GlFunctions& gl, const PT& point, Rgb colour)
{
    DrawToolMarkers(gl, std::span<const PT>(&point, 1), colour.r, colour.g, colour.b);
}

void DrawLine(GlFunctions& gl, const PT& from, const PT& to, Rgb colour)
{
    gl.glColor3f(colour.r, colour.g, colour.b);
    gl.glBegin(GL_LINES);
    gl.glVertex3d(from.x(), from.y(), from.z());
    gl.glVertex3d(to.x(), to.y(), to.z());
    gl.glEnd();
}

} // namespace

void CModelViewerView::RegisterMeasureCommands(CommandMap& map)
{
    map.On(cmd::kToolDistance, [this] { OnToolDst(); });
    map.On(cmd::kShowXyz, [this] { OnToolShowXyz(); });
}

void CModelViewerView::ForgetMeasuredPoints()
{
    // Both tools' points and all three active flags go together, so no tool keeps lines from
    // before; the held frames are only reset when FrameOnScreen can read the store, and otherwise
    // keep their old value.
    m_measurePoints.clear();
    m_sectionPoints.clear();
    m_distanceToolActive = 0;
    m_readoutToolActive = 0;
    m_sectionToolActive = 0;
    // Nothing is held: what is held next belongs to the data on screen.
    if (const std::optional<MTRX> frame = FrameOnScreen()) m_measureFrame = m_sectionFrame = *frame;
}

// A plain delete also fires the destroyed connection made in ToggleMeasureMode, which clears the
// pointer already; the assignment after it covers the case where no dialog was open.
void CModelViewerView::CloseDistanceDialog()
{
    delete m_dstConfDlg;
    m_dstConfDlg = nullptr;
}

// Choosing the active tool again turns it off; choosing another one closes the distance switches
// window, changes the mode and drops every held point, drag and selection.
void CModelViewerView::ToggleMeasureMode(std::uint8_t mode)
{
    if (m_toolMode == mode) {
        if (mode == toolmode::kDistance) CloseDistanceDialog();
        m_toolMode = toolmode::kNone;
        ShowEditPrompt();
        ForgetMeasuredPoints();
        ClearPickBuckets();
    } else {
        CloseDistanceDialog();
        if (mode == toolmode::kDistance) {
            // The result reads the shared settings through these pointers, so a switch changed in
            // the dialog shows at the next paint, which the dialog's callback asks for.
            m_measureResult.showPlane = &m_settings.showPlaneDistance;
            m_measureResult.showSlope = &m_settings.showSlopeDistance;
            m_measureResult.showHeight = &m_settings.showHeightDifference;
            auto* dialog = new DstConfDlg(&m_settings, this, [this] { InvalidateScene(); });
            // The pointer is cleared only if it still names this dialog, so deleting an older
            // dialog later cannot lose a newer one.
            connect(dialog, &QObject::destroyed, this, [this, dialog] {
                if (m_dstConfDlg == dialog) m_dstConfDlg = nullptr;
            });
            m_dstConfDlg = dialog;
            dialog->show();
        }
        m_toolMode = mode;
        SetMainFrameStatusText(mode == toolmode::kDistance ? measuretexts::kFirstPoint
                                                           : measuretexts::kCoordinatePoint);
        ForgetMeasuredPoints();
        ResetDragState();
        ClearPickBuckets();
        ClearSelection();
    }
    OnSetCursor();
    InvalidateScene();
}

void CModelViewerView::OnToolDst() { ToggleMeasureMode(toolmode::kDistance); }
void CModelViewerView::OnToolShowXyz() { ToggleMeasureMode(toolmode::kReadout); }

PT CModelViewerView::ModelOfGround(const PT& ground) const
{
    PT model = ground;
    m_modelStore->UserToModel(model);
    return model;
}

// Returns Ran while busy or when nothing is hit, and SceneReplaced when the scene changed after
// the click was taken; the tool then holds nothing from the click.
PressTurn CModelViewerView::RunMeasureClick(const ToolClick& click, std::uint8_t mode)
{
    if (IsBusy() != 0) return PressTurn::Ran;
    ClearPickBuckets();
    std::optional<PT> ground;
    MTRX frame;
    {
        // A load on the pipe worker holds the store: the click waits for it, as a
        // command does.
        std::unique_lock lock(ViewMutex(), std::defer_lock);
        // Locking is skipped when this thread already holds the view mutex, for example when the
        // click runs inside a command.
        if (!ViewMutex().HeldByThisThread()) lock.lock();
        // Under the lock, where a load counts itself: the clicked scene or nothing.
        if (SceneReplacedSince(click.shown)) return PressTurn::SceneReplaced;
        ground = PickCloudPointLocked(click);
        // The frame is read under the same lock as the pick, so the point and its frame come from
        // one state of the store.
        frame = FilesState().scene.frame.surveyTransform;
    }
    InvalidateLayers();
    InvalidateScene();
    if (!ground) return PressTurn::Ran;
    switch (mode) {
    case toolmode::kDistance:
        // Points accumulate to two; once the result is shown the active flag is zero, so the third
        // click starts a new pair in HoldToolPoint.
        if (HoldToolPoint(m_measurePoints, m_distanceToolActive, m_measureFrame, *ground, frame) &&
            m_measurePoints.size() >= 2)
            ShowDistanceResult(m_measurePoints.size());
        break;
    case toolmode::kReadout:
        // The readout holds one point at a time, so it takes the frame directly rather than going
        // through HoldToolPoint.
        m_measureFrame = frame;
        ShowPointCoordinates(&*ground);
        break;
    case toolmode::kSection:
        if (HoldToolPoint(m_sectionPoints, m_sectionToolActive, m_sectionFrame, *ground, frame) &&
            m_sectionPoints.size() >= 2)
            DrawCrossSection(m_sectionPoints.size());
        break;
    default: break;
    }
    return PressTurn::Ran;
}

// Returns false when the point is not held; the caller then computes nothing from the list.
bool CModelViewerView::HoldToolPoint(std::vector<PT>& points, int& active, MTRX& pointsFrame, const PT& ground,
                                     const MTRX& frame)
{
    if (active == 0) {
        // A new measurement or section: the last one's lines go.
        points.clear();
        active = 1;
    }
    // On a frame mismatch the new point is not held either; the tools start again from the next
    // click.
    if (!points.empty() && !(pointsFrame == frame)) {
        // The held point was read in another survey frame: nothing is read from it.
        GiveUpHeldOfAnotherFrame(frame);
        return false;
    }
    pointsFrame = frame;
    points.push_back(ground);
    return true;
}

// Clears the measuring and section state whose frame differs from the given one and reports which
// tool lost its points; if both differ, the section tool is named.
bool CModelViewerView::GiveUpHeldOfAnotherFrame(const MTRX& frame)
{
    const char* tool = nullptr;
    const char* text = measuretexts::kHeldPointsGivenUp;
    if (!m_measurePoints.empty() && !(m_measureFrame == frame)) {
        if (m_toolMode == toolmode::kReadout) {
            tool = measuretexts::kReadoutTool;
            text = measuretexts::kShownPointGivenUp;
        } else {
            tool = measuretexts::kDistanceTool;
        }
        m_measurePoints.clear();
        m_distanceToolActive = 0;
        m_readoutToolActive = 0;
    }
    if ((!m_sectionPoints.empty() || m_sectionSheet != nullptr) && !(m_sectionFrame == frame)) {
        // The line, its labels and the sheet were drawn from the data of that frame.
        tool = measuretexts::kSectionTool;
        m_sectionPoints.clear();
        m_sectionSheet.reset();
        m_sectionToolActive = 0;
    }
    // Nothing was dropped: the status text is left as it is.
    if (tool == nullptr) return false;
    // The text is a format whose %1 is replaced by the tool name.
    SetMainFrameStatusText(QString::fromUtf8(text).arg(QString::fromUtf8(tool)).toStdString());
    InvalidateScene();
    return true;
}

void CModelViewerView::GiveUpHeldOfReplacedFrame()
{
    // With nothing held there is no frame to compare, and the store is not read.
    if (m_measurePoints.empty() && m_sectionPoints.empty() && m_sectionSheet == nullptr) return;
    // A load that holds the data again meanwhile: its own end tells, and until then
    // the paint draws nothing of another frame.
    if (const std::optional<MTRX> frame = FrameOnScreen()) GiveUpHeldOfAnotherFrame(*frame);
}

// std::nullopt is passed as ReadStore's fallback, so callers get no frame when the read does not
// give one and then keep what they hold.
std::optional<MTRX> CModelViewerView::FrameOnScreen()
{
    return ReadStore<std::optional<MTRX>>(
        [&](CModelDataMng&) { return std::optional<MTRX>(FilesState().scene.frame.surveyTransform); }, std::nullopt);
}

// Compares with the frame of the files state without taking the view lock; the paint calls it
// before drawing held points.
bool CModelViewerView::HeldFrameShown(const MTRX& held) const
{
    return m_files->scene.frame.surveyTransform == held;
}

void CModelViewerView::ShowDistanceResult(std::size_t)
{
    // Only the first two points are measured, and only while the distance tool is the active mode.
    if (m_toolMode != toolmode::kDistance || m_measurePoints.size() < 2) return;
    const std::optional<DistanceValues> values =
        Measurement(m_measureFrame).Distance(m_measurePoints[0], m_measurePoints[1]);
    if (!values) {
        // Nothing that could be shown: start the measurement again.
        m_measurePoints.clear();
        m_distanceToolActive = 0;
        SetMainFrameStatusText(measuretexts::kFirstPoint);
        InvalidateScene();
        return;
    }
    m_measureResult.plane = values->plane;
    m_measureResult.height = values->height;
    m_measureResult.slope = values->slope;
    SetMainFrameStatusText(Measurement::DistanceStatusText(*values));
    // The next click clears the pair and begins a new measurement.
    m_distanceToolActive = 0;
    InvalidateScene();
}

void CModelViewerView::DrawDistanceFirstPoint()
{
    if (m_toolMode != toolmode::kDistance || m_measurePoints.size() != 1 || !HeldFrameShown(m_measureFrame)) return;
    // Each paint with one point calls this, so the prompt is set only when it differs from the
    // current one.
    if (LastStatusText() != measuretexts::kSecondPoint) SetMainFrameStatusText(measuretexts::kSecondPoint);
    if (GlFunctions* gl = Gl()) DrawMarker(*gl, ModelOfGround(m_measurePoints[0]), kMarkerColour);
}

void CModelViewerView::DrawDistanceMeasure()
{
    const bool inMode = m_toolMode == toolmode::kDistance;
    if (!inMode && m_dstConfDlg != nullptr) {
        // Another tool took over: the switches window ends with the distance tool.
        // Deleted later, as this runs inside the view's paint.
        m_dstConfDlg->hide();
        m_dstConfDlg->deleteLater();
        m_dstConfDlg = nullptr;
    }
    // The hints follow the picture: closed before each full frame and placed
    // again after it, but left alone while refinement steps redraw it.
    // Points of another survey frame than the data's (a load brought it, its end
    // gives them up) are drawn over nothing.
    const bool shown = inMode && HeldFrameShown(m_measureFrame);
    if (!shown || !RefinementActive()) CloseDistanceToolTips();
    GlFunctions* gl = Gl();
    if (!shown || m_measurePoints.size() < 2 || gl == nullptr) return;
    const DistanceLines lines = Measurement::Lines(ModelOfGround(m_measurePoints[0]), ModelOfGround(m_measurePoints[1]));
    const bool slope = m_measureResult.showSlope != nullptr && *m_measureResult.showSlope != 0;
    const bool plane = m_measureResult.showPlane != nullptr && *m_measureResult.showPlane != 0;
    const bool height = m_measureResult.showHeight != nullptr && *m_measureResult.showHeight != 0;

    // The pushed bits restore lighting, texturing, depth function and line width after the lines;
    // GL_ALWAYS keeps the depth test on but draws the lines over the cloud.
    gl->glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_LINE_BIT);
    gl->glDisable(GL_LIGHTING);
    gl->glDisable(GL_TEXTURE_2D);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDepthFunc(GL_ALWAYS);
    gl->glLineWidth(2.0f);
    // The three lines form a triangle: slope from high to low, plane from low to the corner,
    // height from the corner back to high.
    if (slope) DrawLine(*gl, lines.high, lines.low, kSlopeLineColour);
    if (plane) DrawLine(*gl, lines.low, lines.corner, kPlaneLineColour);
    if (height) DrawLine(*gl, lines.corner, lines.high, kHeightLineColour);
    gl->glPopAttrib();

    // Hints are placed only in a settled picture; during a drag or refinement the ones already
    // shown stay.
    if (m_dragMode == kDragNone && !RefinementActive()) {
        const double meanZ = (lines.low.z() + lines.high.z()) / 2.0;
        // A hint is skipped when the point does not project into the window or HintAnchor gives no
        // place for it.
        const auto hint = [this](const PT& at, double value, COLORREF colour, int kind) {
            QVector3D window;
            if (!ProjectToWindow(ToVector(at), window)) return;
            if (const auto anchor = Measurement::HintAnchor(window.x(), window.y(), m_clientWidth, m_clientHeight))
                ShowValueToolTip(value, *anchor, colour, kind);
        };
        // With low (0,0,10) and high (6,8,14) the slope hint sits at (3,4,12), the plane hint at
        // (3,4,10) and the height hint at (6,8,12).
        if (slope) hint(Middle(lines.low, lines.high, meanZ), m_measureResult.slope, kSlopeHintColour, kSlopeHint);
        if (plane) hint(Middle(lines.low, lines.high, lines.low.z()), m_measureResult.plane, kPlaneHintColour, kPlaneHint);
        if (height) hint(PT(lines.high.x(), lines.high.y(), meanZ), m_measureResult.height, kHeightHintColour, kHeightHint);
        ArrangeDistanceToolTips();
    }
    // Markers go on after the attributes are restored, so they are drawn with the state the paint
    // had before the lines.
    for (const PT& p : m_measurePoints) DrawMarker(*gl, ModelOfGround(p), kMarkerColour);
    // The corner marker appears only when a shown line ends at the corner.
    if (plane || height) DrawMarker(*gl, lines.corner, kCornerMarkerColour);
}

void CModelViewerView::ShowPointCoordinates(PT* point)
{
    // Each pick replaces the held point, so the list never holds more than one point in this mode.
    if (point == nullptr || m_toolMode != toolmode::kReadout) return;
    m_measurePoints.assign(1, *point);
    if (const std::optional<PT> survey = Measurement(m_measureFrame).Coordinates(*point)) {
        SetMainFrameStatusText(Measurement::CoordinateStatusText(*survey));
    } else {
        m_measurePoints.clear();
        SetMainFrameStatusText(measuretexts::kCoordinatePoint);
    }
    m_readoutToolActive = 0;
    InvalidateScene();
}

void CModelViewerView::DrawCoordinateMarker()
{
    const bool shown = m_toolMode == toolmode::kReadout && HeldFrameShown(m_measureFrame);
    if (!shown || !RefinementActive()) CloseToolTip(kHintKindList);
    GlFunctions* gl = Gl();
    if (!shown || m_measurePoints.empty() || gl == nullptr) return;
    // During a drag or refinement neither the hint nor the marker is drawn.
    if (m_dragMode != kDragNone || RefinementActive()) return;
    const PT& ground = m_measurePoints.back();
    const PT point = ModelOfGround(ground);
    QVector3D window;
    if (ProjectToWindow(ToVector(point), window)) {
        if (const auto anchor = Measurement::HintAnchor(window.x(), window.y(), m_clientWidth, m_clientHeight)) {
            // The survey coordinates come from the held ground point; the marker and the hint
            // position use the model point.
            if (const std::optional<PT> survey = Measurement(m_measureFrame).Coordinates(ground))
                ShowMeasureListToolTip(*survey, *anchor);
        }
    }
    DrawMarker(*gl, point, kMarkerColour);
}
