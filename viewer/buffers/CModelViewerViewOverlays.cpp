// The orientation aids of the overlay layer: the axis triad near the top-right
// corner and the orientation cube with its compass plate near the bottom-left,
// where OverlayLayout finds them room beside the legends. Both turn with the
// scene but keep their place and size; the frame draws them with its overlay
// camera current.
#include "viewer/render/CModelViewerView.h"

#include "viewer/buffers/ViewBuffersState.h"
#include "viewer/buffers/ViewOverlayGl.h"
#include "viewer/render/OverlayGeometry.h"
#include "viewer/render/ShellHooks.h"

#include "outside/COGLJText.h"

#include <QMatrix4x4>

namespace {

// Arm length and radius of the triad and half edge of the cube, in the coordinates their points
// are given to OverlayGeometry::Place in, around m_axisOrigin.
constexpr float kAxisLength = 40.0f;
constexpr float kAxisRadius = 5.0f;
constexpr float kCubeHalf = 20.0f;
// Label size in pixels. The font is built once from these in DrawAxisTriad and kept in
// ViewOverlayGl.
constexpr int kLabelPixels = 14;
constexpr const char* kLabelFont = "Meiryo UI";
// Indexes into ViewOverlayGl::textures, in the order DrawOrientationCube uploads them: the strip
// picture is the face atlas, and the two square pictures are the plate's upper and lower sides.
enum OverlayTexture { kFaceAtlas, kPlateAbove, kPlateBelow };
// The atlas strip is cut into eight equal cells across u. With the 1024 by 128 strip each cell is
// 128 by 128 pixels, and only cells 0 to 5 are read, one per cube face.
constexpr int kAtlasCells = 8;

// The camera the frame set for the overlays, and the same projection with an
// identity model view, in which the aids are drawn.
struct OverlayCameras {
    ScreenProjector camera;
    ScreenProjector eye;
};

// Reads back the fixed-function matrices current in GL, so it must run while the frame's overlay
// camera is set. camera keeps the model view, so points turn with the scene. eye has an identity
// model view with the same projection; the placed points are drawn in that space after
// glLoadIdentity. Both use the whole client area as viewport.
OverlayCameras ReadCameras(GlFunctions& gl, int w, int h)
{
    QMatrix4x4 modelView, projection;
    gl.glGetFloatv(GL_MODELVIEW_MATRIX, modelView.data());
    gl.glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    return {ScreenProjector(modelView, projection, {0, 0, w, h}), ScreenProjector(QMatrix4x4(), projection, {0, 0, w, h})};
}

void Vertex(GlFunctions& gl, const QVector3D& v) { gl.glVertex3f(v.x(), v.y(), v.z()); }

// Draws a solid cylinder from p to q: a fan cap at q, a fan cap at p with the opposite normal, and
// a quad strip of side walls that pairs p+o with q+o for each ring offset o. When CylinderRing
// gives no ring, nothing is drawn.
void DrawCylinder(GlFunctions& gl, const QVector3D& p, const QVector3D& q, float r)
{
    const std::optional<OverlayGeometry::Ring> ring = OverlayGeometry::CylinderRing(p, q, r);
    if (!ring) return;
    // One normal serves both caps, taken from the first three ring offsets; its sign follows the
    // ring's winding.
    const QVector3D n = QVector3D::normal((*ring)[0], (*ring)[1], (*ring)[2]);
    gl.glBegin(GL_TRIANGLE_FAN);
    gl.glNormal3f(n.x(), n.y(), n.z());
    Vertex(gl, q);
    for (const QVector3D& o : *ring) Vertex(gl, q + o);
    gl.glEnd();
    gl.glBegin(GL_TRIANGLE_FAN);
    gl.glNormal3f(-n.x(), -n.y(), -n.z());
    Vertex(gl, p);
    for (const QVector3D& o : *ring) Vertex(gl, p + o);
    gl.glEnd();
    gl.glBegin(GL_QUAD_STRIP);
    for (const QVector3D& o : *ring) {
        // Each offset is the outward side normal. Dividing by r brings it to unit length when the
        // offset is r long, and GL_NORMALIZE is on in DrawAxisTriad in any case.
        const QVector3D side = o / r;
        gl.glNormal3f(side.x(), side.y(), side.z());
        Vertex(gl, p + o);
        Vertex(gl, q + o);
    }
    gl.glEnd();
}

// Enables and binds a 2D texture for the next quads. Linear filters without mipmaps match the
// single-level uploads in DrawOrientationCube. Clamping keeps texels at u or v of 0 and 1 from
// blending with the opposite edge. GL_MODULATE multiplies the texture by the current colour, so
// the glColor3f calls before each batch tint it.
void BindOverlayTexture(GlFunctions& gl, GLuint texture)
{
    gl.glEnable(GL_TEXTURE_2D);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

// Quad corners of the six faces (top, bottom, west, east, south, north), in
// atlas cell order.
constexpr int kFaces[6][4] = {{3, 2, 6, 7}, {1, 0, 4, 5}, {4, 0, 3, 7}, {1, 5, 6, 2}, {0, 1, 2, 3}, {5, 4, 7, 6}};

// Draws the six textured faces of cube c, face f with atlas cell f, then its twelve edges in plain
// colour. The top and bottom loops give eight edges, and the lines from corner k to k+4, which
// differ only in y, give the other four.
void DrawCubeFaces(GlFunctions& gl, GLuint atlas, const std::vector<QVector3D>& c)
{
    BindOverlayTexture(gl, atlas);
    gl.glColor3f(0.75f, 0.85f, 0.95f);
    gl.glBegin(GL_QUADS);
    for (int f = 0; f < 6; ++f) {
        const float u0 = static_cast<float>(f) / kAtlasCells, u1 = static_cast<float>(f + 1) / kAtlasCells;
        // Face f spans u from f/8 to (f+1)/8, so face 2 takes 0.25 to 0.375. The face's first
        // corner gets v = 1 and its last gets v = 0.
        const float uv[4][2] = {{u0, 1}, {u1, 1}, {u1, 0}, {u0, 0}};
        for (int k = 0; k < 4; ++k) {
            gl.glTexCoord2f(uv[k][0], uv[k][1]);
            Vertex(gl, c[static_cast<std::size_t>(kFaces[f][k])]);
        }
    }
    gl.glEnd();
    // Texturing goes off first; otherwise the edges would be modulated by the bound atlas.
    gl.glDisable(GL_TEXTURE_2D);
    gl.glLineWidth(1.0f);
    gl.glColor3f(0.5f, 0.6f, 0.6f);
    for (int face : {0, 1}) {
        gl.glBegin(GL_LINE_LOOP);
        for (int k = 0; k < 4; ++k) Vertex(gl, c[static_cast<std::size_t>(kFaces[face][k])]);
        gl.glEnd();
    }
    gl.glBegin(GL_LINES);
    for (int k = 0; k < 4; ++k) {
        Vertex(gl, c[static_cast<std::size_t>(k)]);
        Vertex(gl, c[static_cast<std::size_t>(k + 4)]);
    }
    gl.glEnd();
}

// The plate from above (its own picture) and from below (the other), each
// culled when it faces away, so only the side towards the viewer shows.
void DrawBasePlate(GlFunctions& gl, const ViewOverlayGl& o, const std::array<QVector3D, 4>& plate)
{
    static constexpr float kUv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int side = 0; side < 2; ++side) {
        BindOverlayTexture(gl, o.textures[side == 0 ? kPlateAbove : kPlateBelow]);
        gl.glEnable(GL_BLEND);
        gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.glEnable(GL_ALPHA_TEST);
        gl.glEnable(GL_CULL_FACE);
        gl.glCullFace(GL_BACK);
        const float grey = side == 0 ? 0.55f : 0.75f;
        gl.glColor3f(grey, grey, grey);
        gl.glBegin(GL_QUADS);
        for (int k = 0; k < 4; ++k) {
            // The lower side lists the same four corners in reverse, each with its own texture
            // coordinate. Only the winding flips, so back-face culling lets exactly one of the two
            // quads through from any view.
            const int at = side == 0 ? k : 3 - k;
            gl.glTexCoord2f(kUv[at][0], kUv[at][1]);
            Vertex(gl, plate[static_cast<std::size_t>(at)]);
        }
        gl.glEnd();
        gl.glDisable(GL_TEXTURE_2D);
        gl.glDisable(GL_BLEND);
        gl.glDisable(GL_ALPHA_TEST);
        gl.glDisable(GL_CULL_FACE);
    }
}

}  // namespace

// Fetches the legend rectangles from ShellHooks, records them in drawnOverlays, and lets
// OverlayLayout place the triad and the compass clear of them, each only when its switch is on.
// Both drawing methods call this, so the layout runs once for each aid drawn.
OverlayLayout::Aids CModelViewerView::ArrangeOverlayAids()
{
    const std::vector<QRect> legends = ShellHooks::Instance().LegendRects(*this);
    if (m_buffers) m_buffers->drawnOverlays.legends = legends;
    return OverlayLayout::PlaceAids(QSize(m_clientWidth, m_clientHeight), legends, m_settings.xyzMark != 0,
                                    m_settings.compassMark != 0);
}

void CModelViewerView::DrawAxisTriad()
{
    if (!m_buffers) return;
    // Cleared before any early return, so a frame that draws no triad leaves no box from an
    // earlier frame.
    m_buffers->drawnOverlays.triad.reset();
    if (m_settings.xyzMark == 0 || Gl() == nullptr || m_clientWidth <= 0 || m_clientHeight <= 0) return;
    const std::optional<OverlayLayout::Aid> at = ArrangeOverlayAids().triad;
    if (!at) return;
    GlFunctions& gl = *Gl();
    const OverlayCameras cams = ReadCameras(gl, m_clientWidth, m_clientHeight);
    // The layout counts y down from the top, the window up from the bottom.
    const auto placed = OverlayGeometry::Place(
        cams.camera, cams.eye, m_axisOrigin,
        {QVector3D(0, 0, 0), QVector3D(kAxisLength, 0, 0), QVector3D(0, kAxisLength, 0), QVector3D(0, 0, kAxisLength)},
        4, at->anchor.x(), m_clientHeight - at->anchor.y());
    // Place received the origin and the three arm ends around m_axisOrigin, with the anchor's y
    // flipped: for a client 600 high and an anchor 40 from the top, 560. If placement fails,
    // nothing is drawn and no box is recorded.
    if (!placed) return;
    m_buffers->drawnOverlays.triad = at->box;
    // Index 0 is the placed origin; 1 to 3 are the ends of the X, Y and Z arms.
    const QVector3D& c = (*placed)[0];
    static constexpr float kAxisColours[3][3] = {{0.8f, 0.16f, 0.16f}, {0.16f, 0.8f, 0.16f}, {0.16f, 0.16f, 0.8f}};
    static constexpr float kLabelColours[3][3] = {{1.0f, 0.3f, 0.3f}, {0.3f, 1.0f, 0.3f}, {0.3f, 0.3f, 1.0f}};
    static constexpr const char* kLabels[3] = {"X", "Y", "Z"};
    gl.glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT | GL_LIGHTING_BIT);
    // The placed points are already in the eye projector's space, so the model view is reset to
    // identity. The push and pop give the frame its state back.
    gl.glPushMatrix();
    gl.glLoadIdentity();
    gl.glEnable(GL_LIGHTING);
    gl.glEnable(GL_NORMALIZE);
    gl.glEnable(GL_COLOR_MATERIAL);
    // The first pass, with GL_ALWAYS, draws the arms over the scene whatever its depth. The
    // second, with GL_LEQUAL, redraws them so that, with depth writes on, the nearer arm wins
    // where arms overlap instead of the one drawn last.
    for (GLenum depth : {GL_ALWAYS, GL_LEQUAL}) {
        gl.glDepthFunc(depth);
        for (int a = 0; a < 3; ++a) {
            gl.glColor3fv(kAxisColours[a]);
            DrawCylinder(gl, c, (*placed)[static_cast<std::size_t>(a + 1)], kAxisRadius);
        }
    }
    gl.glDisable(GL_LIGHTING);
    gl.glDisable(GL_NORMALIZE);
    gl.glDisable(GL_COLOR_MATERIAL);
    ViewOverlayGl& o = *m_buffers->overlayGl;
    // The font is loaded once and kept for every frame.
    if (!o.labels) o.labels = std::make_unique<COGLJText>(kLabelFont, kLabelPixels, COGLJText::kOriginCentre);
    // Labels take the same two depth passes as the arms.
    for (GLenum depth : {GL_ALWAYS, GL_LEQUAL}) {
        gl.glDepthFunc(depth);
        for (int a = 0; a < 3; ++a) {
            const QVector3D end = (*placed)[static_cast<std::size_t>(a + 1)];
            // Each label sits 5% past its arm end along the arm: an arm of placed length L puts
            // its label 1.05 L from c.
            const QVector3D label = end + (end - c) * 0.05f;
            gl.glColor3fv(kLabelColours[a]);
            gl.glRasterPos3f(label.x(), label.y(), label.z());
            o.labels->Format("%s", kLabels[a]);
            o.labels->Render();
        }
    }
    gl.glPopMatrix();
    gl.glPopAttrib();
}

void CModelViewerView::DrawOrientationCube()
{
    if (!m_buffers) return;
    m_buffers->drawnOverlays.compass.reset();
    if (m_settings.compassMark == 0 || Gl() == nullptr || m_clientWidth <= 0 || m_clientHeight <= 0) return;
    const std::optional<OverlayLayout::Aid> at = ArrangeOverlayAids().compass;
    if (!at) return;
    GlFunctions& gl = *Gl();
    const OverlayCameras cams = ReadCameras(gl, m_clientWidth, m_clientHeight);
    // Eight corners at plus or minus kCubeHalf: the four with y = -1 first, then the four with y =
    // +1 in the same x and z order, so corner k+4 lies above corner k in y, as kFaces and
    // DrawCubeFaces expect.
    std::vector<QVector3D> corners;
    for (const auto& c : {std::array<float, 3>{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}, {-1, 1, -1},
                          {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}})
        corners.emplace_back(c[0] * kCubeHalf, c[1] * kCubeHalf, c[2] * kCubeHalf);
    const auto placed = OverlayGeometry::Place(cams.camera, cams.eye, m_axisOrigin, corners, 4, at->anchor.x(),
                                               m_clientHeight - at->anchor.y());
    if (!placed) return;
    m_buffers->drawnOverlays.compass = at->box;
    const std::vector<QVector3D>& c = *placed;
    // Each plate corner reflects a far corner through a near one: 2*c[0] - c[5] steps from c[5]
    // past c[0] by the same amount again. In the cube's own coordinates, with c[0] at (-1,-1) and
    // c[5] at (1,1) in x and y, this gives (-3,-3). The plate is therefore a square three times
    // the face's width, in the z = -1 plane, centred under the cube.
    const std::array<QVector3D, 4> plate{2 * c[0] - c[5], 2 * c[1] - c[4], 2 * c[5] - c[0], 2 * c[4] - c[1]};

    ViewOverlayGl& o = *m_buffers->overlayGl;
    GLint previous = 0;
    // Saved before the uploads, which rebind GL_TEXTURE_2D outside the attribute push below, and
    // restored at the end so the binding is left as it was found.
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    if (!o.texturesUploaded) {
        // Uploaded once into textures of their own; the TIN's texture is never touched.
        gl.glGenTextures(3, o.textures.data());
        // RGBA rows are whole multiples of four bytes, so an alignment of 4 adds no padding.
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        const std::vector<std::uint8_t>* pictures[3] = {&m_overlayStrip, &m_overlaySquareA, &m_overlaySquareB};
        // Each picture must hold width × height × 4 bytes: 524288 for the strip and 589824 for
        // each square.
        const int sizes[3][2] = {{1024, 128}, {384, 384}, {384, 384}};
        for (int t = 0; t < 3; ++t) {
            gl.glBindTexture(GL_TEXTURE_2D, o.textures[static_cast<std::size_t>(t)]);
            gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, sizes[t][0], sizes[t][1], 0, GL_RGBA, GL_UNSIGNED_BYTE,
                            pictures[t]->data());
        }
        o.texturesUploaded = true;
    }
    gl.glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_LINE_BIT |
                    GL_TEXTURE_BIT | GL_POLYGON_BIT);
    gl.glPushMatrix();
    gl.glLoadIdentity();
    // Lighting is off, so the tinted textures show unshaded. The two-pass scheme of the triad
    // follows: plate then faces with GL_ALWAYS so the cube shows over the scene, then faces then
    // plate with GL_LEQUAL so its own nearer surfaces win.
    gl.glDisable(GL_LIGHTING);
    gl.glDepthFunc(GL_ALWAYS);
    DrawBasePlate(gl, o, plate);
    DrawCubeFaces(gl, o.textures[kFaceAtlas], c);
    gl.glDepthFunc(GL_LEQUAL);
    DrawCubeFaces(gl, o.textures[kFaceAtlas], c);
    DrawBasePlate(gl, o, plate);
    gl.glPopMatrix();
    gl.glPopAttrib();
    gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}
