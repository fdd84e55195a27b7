// The main view's extents, intensity range and scale caption.
#include "viewer/render/CModelViewerView.h"

#include "viewer/buffers/ViewBuffersState.h"
#include "viewer/files/ViewFilesState.h"
#include "viewer/render/OverlayLayout.h"
#include "viewer/render/SceneExtents.h"
#include "viewer/render/ScreenProjector.h"

#include "outside/CModelDataMng.h"
#include "outside/COGLJText.h"
#include "outside/MTRX.h"

#include <QMatrix4x4>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

// The caption box covers the cloud-group kinds that SceneExtents counts.
constexpr int kCaptionKinds = SceneExtents::kCloudGroups;
const char* const kCaptionFont = "ＭＳ ゴシック";
constexpr int kCaptionFontSize = 14;
// Room kept around a label's text, so a moved label never touches what it left.
constexpr int kLabelMargin = 2;

// Where this frame draws the size labels: the raster point of each (none: off
// the window, where GL would draw nothing), moved in the window off the legends,
// the aids and the labels before it when its own place is not clear, at the
// depth of its anchor. Appends the places drawn to `drawn`. The scene camera is
// current.
std::array<std::optional<PT>, 3> CaptionRasterPoints(GlFunctions& gl, QSize client, const std::array<PT, 3>& anchors,
                                                     const std::array<std::string, 3>& texts, COGLJText& text,
                                                     const std::vector<QRect>& taken, std::vector<QRect>& drawn)
{
    QMatrix4x4 modelView, projection;
    gl.glGetFloatv(GL_MODELVIEW_MATRIX, modelView.data());
    gl.glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    // The projector is built from the matrices current in GL now, so it matches the scene camera
    // the caller set; its viewport is the whole client area.
    const ScreenProjector camera(modelView, projection, {0, 0, client.width(), client.height()});
    std::array<ScreenProjector::Window, 3> windows;
    std::vector<std::optional<QRect>> homes;
    for (std::size_t i = 0; i < 3; ++i) {
        ScreenProjector::Window& w = windows[i];
        // An anchor that projects off the window or outside depth 0..1 gets an empty home. Its
        // raster then stays empty and nothing is drawn for it.
        if (!camera.ProjectModel(anchors[i].x(), anchors[i].y(), anchors[i].z(), w) || w.x < 0 || w.x > client.width() ||
            w.y < 0 || w.y > client.height() || w.depth < 0 || w.depth > 1) {
            homes.emplace_back();
            continue;
        }
        text.Format("%s", texts[i].c_str());
        int width = 0, height = 0;
        // Worked example: a 400x300 client, an anchor at window (200, 150) and text 40x12. The
        // box's left edge is lround(200-20)-2 = 178 and its top is lround(300-150-6)-2 = 142,
        // giving a 44x16 box with y counted down.
        text.Measure(width, height);
        // The text's box is centred on the anchor; the layout counts y down.
        homes.emplace_back(QRect(static_cast<int>(std::lround(w.x - width / 2.0)) - kLabelMargin,
                                 static_cast<int>(std::lround(client.height() - w.y - height / 2.0)) - kLabelMargin,
                                 width + 2 * kLabelMargin, height + 2 * kLabelMargin));
    }
    // The result is read by index against homes, one entry per anchor. An entry can be moved away
    // from its home or come back empty.
    const std::vector<std::optional<QRect>> placed = OverlayLayout::PlaceLabels(client, taken, homes);
    std::array<std::optional<PT>, 3> rasters;
    for (std::size_t i = 0; i < 3; ++i) {
        if (!placed[i]) continue;
        // The place is recorded first and taken back if unprojection fails, so drawn only ever
        // holds labels that are actually drawn.
        drawn.push_back(*placed[i]);
        // The shift is in layout space, where y counts down. Moving a label 10 px down gives a
        // shift.y of 10, which lowers the window y by 10.
        const QPoint shift = placed[i]->topLeft() - homes[i]->topLeft();
        PT raster = anchors[i];
        // A label left at its home keeps its anchor and is not unprojected. A moved label is
        // unprojected at the anchor's depth, and a failure drops it.
        if (!shift.isNull() &&
            !camera.UnprojectModel(windows[i].x + shift.x(), windows[i].y - shift.y(), windows[i].depth, raster)) {
            drawn.pop_back();
            continue;
        }
        rasters[i] = raster;
    }
    return rasters;
}

}  // namespace

int CModelViewerView::GetVisibleExtent(int kinds, int allFlag, PT& min, PT& max)
{
    // Visibility follows the current colour mode and the TIN picture, edge and point switches.
    const SceneExtents::Toggles toggles{m_pointColourMode, m_settings.tinPictureMode, m_settings.tinEdgeSwitch,
                                        m_settings.tinPointSwitch};
    return SceneExtents::GetVisibleExtent(*m_modelStore, toggles, kinds, allFlag, min, max);
}

int CModelViewerView::GetVisibleIntensityRange(double& min, double& max)
{
    return SceneExtents::GetVisibleIntensityRange(*m_modelStore, min, max);
}

void CModelViewerView::InvalidateScaleCaption()
{
    if (!m_buffers) return;
    // The next DrawScaleCaption recomputes the extent. Until it succeeds, captionValid 0 keeps the
    // caption hidden.
    m_buffers->captionRecompute = 1;
    m_buffers->captionValid = 0;
}

void CModelViewerView::DrawScaleCaption()
{
    if (!m_buffers) return;
    // Labels are cleared on every call, even with the caption off, so the list only ever holds
    // this frame's labels.
    m_buffers->drawnOverlays.labels.clear();
    if (m_settings.sizeCaption == 0 || Gl() == nullptr) return;
    ViewBuffersState& st = *m_buffers;
    if (st.captionRecompute != 0) {
        st.captionRecompute = 0;
        // The recompute flag is already cleared here, so after an invalidation an empty extent
        // keeps the caption hidden until the next invalidation.
        if (GetVisibleExtent(kCaptionKinds, 1, st.captionMin, st.captionMax) == 0) return;
        st.captionValid = 1;
    }
    if (st.captionValid == 0) return;

    const double x0 = st.captionMin.x(), x1 = st.captionMax.x();
    const double y0 = st.captionMin.y(), y1 = st.captionMax.y();
    const double z0 = st.captionMin.z(), z1 = st.captionMax.z();
    // Corners 0 to 3 form the ring at z0 and corners 4 to 7 the ring at z1. Corners k and k+4
    // share x and y.
    PT corners[8] = {PT(x0, y0, z0), PT(x1, y0, z0), PT(x1, y1, z0), PT(x0, y1, z0),
                     PT(x0, y0, z1), PT(x1, y0, z1), PT(x1, y1, z1), PT(x0, y1, z1)};
    // Each anchor is the midpoint of one box edge. For a box from (0,0,0) to (10,4,2), they are
    // (5,4,2) for the width, (0,2,2) for the depth and (0,0,1) for the height.
    std::array<PT, 3> anchors = {PT((x1 - x0) * 0.5 + x0, y1, z1), PT(x0, (y1 - y0) * 0.5 + y0, z1),
                                 PT(x0, y0, (z1 - z0) * 0.5 + z0)};
    // The box is given in user coordinates, while GL draws model coordinates.
    for (PT& p : corners) m_modelStore->UserToModel(p);
    for (PT& p : anchors) m_modelStore->UserToModel(p);

    GlFunctions& gl = *Gl();
    // With GL_ALWAYS the box and labels show over the scene. This call does not restore the depth
    // function.
    gl.glDepthFunc(GL_ALWAYS);
    gl.glColor3f(0.4f, 0.4f, 0.45f);
    gl.glLineWidth(1.0f);
    // Two rings of four edges, then the four verticals below, draw all 12 edges of the box.
    for (int ring = 0; ring < 2; ++ring) {
        gl.glBegin(GL_LINE_LOOP);
        for (int k = 0; k < 4; ++k) gl.glVertex3d(corners[ring * 4 + k].x(), corners[ring * 4 + k].y(), corners[ring * 4 + k].z());
        gl.glEnd();
    }
    gl.glBegin(GL_LINES);
    for (int k = 0; k < 4; ++k) {
        gl.glVertex3d(corners[k].x(), corners[k].y(), corners[k].z());
        gl.glVertex3d(corners[k + 4].x(), corners[k + 4].y(), corners[k + 4].z());
    }
    gl.glEnd();

    // Backgrounds 0 and 1 get text at 0.8 grey; every other background gets 0.2.
    const float grey = m_settings.background == 0 || m_settings.background == 1 ? 0.8f : 0.2f;
    gl.glColor3f(grey, grey, grey);
    // Widths and depths are told in the host's units, through the inverse of its transform.
    const MTRX toHost = m_files ? ~m_files->scene.frame.surveyTransform : MTRX();
    // The x and y lengths go through the inverse transform's D. The z length is used as it is.
    // With no files state, a default MTRX is used.
    const double lengths[3] = {toHost.D(x1 - x0), toHost.D(y1 - y0), z1 - z0};
    COGLJText text(kCaptionFont, kCaptionFontSize, COGLJText::kOriginCentre);
    std::array<std::string, 3> texts;
    for (std::size_t i = 0; i < 3; ++i) texts[i] = SceneExtents::CaptionText(lengths[i]);
    const OverlayLayout::Aids aids = ArrangeOverlayAids();
    // The labels avoid the overlay aids and the legends already drawn, and this frame's label
    // places are appended to st.drawnOverlays.labels.
    const std::array<std::optional<PT>, 3> rasters =
        CaptionRasterPoints(gl, QSize(m_clientWidth, m_clientHeight), anchors, texts, text,
                            OverlayLayout::Taken(aids, st.drawnOverlays.legends), st.drawnOverlays.labels);
    for (std::size_t i = 0; i < 3; ++i) {
        if (!rasters[i]) continue;
        // The raster point is the possibly moved one; the text is centred on it, matching the box
        // measured for placement.
        gl.glRasterPos3f(static_cast<float>(rasters[i]->x()), static_cast<float>(rasters[i]->y()),
                         static_cast<float>(rasters[i]->z()));
        text.Format("%s", texts[i].c_str());
        text.Render();
    }
}
