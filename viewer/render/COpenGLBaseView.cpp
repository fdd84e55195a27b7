/*
 * Renders a scene through a Qt OpenGL widget. The scene is drawn into off-screen framebuffer
 * layers, which are blended into one cached picture, and that picture is blitted into the window
 * on every paint. initializeGL checks for a 3.0 compatibility context. resizeGL sizes the layers
 * and cache in device pixels and requests a scene frame. paintGL redraws the layers only when a
 * scene frame was requested and the view mutex could be taken without waiting; otherwise it shows
 * the cache, then draws XOR tool feedback over it. After a scene frame at a raised detail level, a
 * 1 ms timer drives refinement steps that redraw and re-composite. Projection, un-projection and
 * trackball rotation are done on the CPU in doubles, and the empty hook bodies at the end return
 * zero or nothing here.
 */
#include "viewer/render/COpenGLBaseView.h"
#include "viewer/render/ViewConstants.h"
#include "viewer/render/WorkInputFilter.h"
#include "platform/Log.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QTimerEvent>
#include <QSurfaceFormat>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <exception>

namespace {

// The frame re-tries a scene frame skipped because the view lock was held this often.
constexpr int kLockedFrameRetryMs = 50;


// Column-major 4 x 4 in doubles: projecting and un-projecting on the CPU keep the
// precision of the GLU functions they stand for.
using Matrix4d = std::array<double, 16>;

// Copies the sixteen floats of the column-major storage, so the products and the inverse below
// keep double precision.
Matrix4d ToDouble(const QMatrix4x4& m)
{
    Matrix4d out{};
    for (int i = 0; i < 16; ++i) out[i] = m.constData()[i];
    return out;
}

// Element (row, col) sums row `row` of a times column `col` of b. With a the projection and b the
// model-view, the result maps a model point straight to clip space.
Matrix4d Multiply(const Matrix4d& a, const Matrix4d& b)
{
    Matrix4d out{};
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            // a[k * 4 + row] is a's entry at (row, k) and b[col * 4 + k] is b's entry at (k, col)
            // in column-major order.
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[col * 4 + k];
            out[col * 4 + row] = sum;
        }
    }
    return out;
}

std::array<double, 4> Transform(const Matrix4d& m, const std::array<double, 4>& v)
{
    std::array<double, 4> out{};
    for (int row = 0; row < 4; ++row) {
        // The row-th entry of each of the four columns, weighted by the vector's components, gives
        // component `row` of m·v.
        out[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
    }
    return out;
}

// Gauss-Jordan with partial pivoting; false for a singular matrix.
bool Invert(const Matrix4d& m, Matrix4d& inverse)
{
    // Builds the augmented matrix [M | I] row by row from the column-major input. When the left
    // half becomes the identity, the right half holds the inverse.
    double a[4][8];
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            a[row][col] = m[col * 4 + row];
            a[row][col + 4] = row == col ? 1.0 : 0.0;
        }
    }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 4; ++row) {
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
        }
        // A pivot this close to zero counts as singular. The function then returns with `inverse`
        // unwritten.
        if (std::fabs(a[pivot][col]) < 1e-300) return false;
        // Swaps whole eight-wide rows, so the identity half moves with the matrix half.
        if (pivot != col) std::swap(a[pivot], a[col]);
        const double scale = 1.0 / a[col][col];
        // Divides the pivot row so its pivot becomes 1 before it is subtracted from the others.
        for (double& value : a[col]) value *= scale;
        for (int row = 0; row < 4; ++row) {
            if (row == col) continue;
            const double factor = a[row][col];
            for (int k = 0; k < 8; ++k) a[row][k] -= factor * a[col][k];
        }
    }
    for (int row = 0; row < 4; ++row) {
        // Writes the right half back in column-major order to match the other helpers.
        for (int col = 0; col < 4; ++col) inverse[col * 4 + row] = a[row][col + 4];
    }
    return true;
}

}  // namespace

// Asks for a compatibility profile because the drawing uses fixed-function calls such as glBegin,
// glMatrixMode and glLightfv. It also asks for a 24-bit depth buffer and an 8-bit alpha channel.
QSurfaceFormat COpenGLBaseView::SurfaceFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setAlphaBufferSize(8);
    return format;
}

void COpenGLBaseView::SetDefaultSurfaceFormat()
{
    QSurfaceFormat::setDefaultFormat(SurfaceFormat());
}

// Click focus and mouse tracking let the widget take keys after a click and receive move events
// with no button held.
COpenGLBaseView::COpenGLBaseView(QWidget* parent) : QOpenGLWidget(parent)
{
    setFormat(SurfaceFormat());
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    // Delete hands its command to the frame's router, which queues it during work.
    setProperty(WorkInputFilter::kCommandKeys, QVariant::fromValue(QList<int>{Qt::Key_Delete}));

    // Light 0 starts on, with white diffuse and a weak grey specular. SetupLights feeds every
    // record to GL on each camera load.
    m_lights[0].enabled = true;
    m_lights[0].diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    m_lights[0].specular = {0.2f, 0.2f, 0.2f, 1.0f};
}

COpenGLBaseView::~COpenGLBaseView()
{
    // The context outlives this part of the object: its aboutToBeDestroyed must not
    // reach a destroyed base view.
    disconnect(m_contextConnection);
    // Runs while the base view is whole, so ReleaseViewGl and the layer resets still have a
    // context to make current.
    ReleaseGlResources();
}

// ---------------------------------------------------------------- context set-up

bool COpenGLBaseView::LoadGLExtensions()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    // Without a current context, or with an OpenGL ES context, the fixed-function calls used here
    // are unavailable.
    if (context == nullptr || context->isOpenGLES()) return false;
    // Resolving through the context answers non-null even for functions the driver
    // lacks, so the version decides: 3.0 in the compatibility profile carries the
    // fixed-function pipeline, buffer objects, framebuffer objects and blits.
    const QSurfaceFormat format = context->format();
    if (format.version() < qMakePair(3, 0)) return false;
    if (format.profile() == QSurfaceFormat::CoreProfile) return false;
    m_gl = CurrentGlFunctions();
    return m_gl != nullptr;
}

void COpenGLBaseView::initializeGL()
{
    // initializeGL runs again when re-parenting gives the widget a new context; the
    // objects of the old one went with its aboutToBeDestroyed.
    disconnect(m_contextConnection);
    // The connection is kept so it can be dropped before the next initializeGL and in the
    // destructor, which leaves one live connection at most.
    m_contextConnection = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this,
                                  [this] { ReleaseGlResources(); });
    // Resets the state first so a failed load leaves Failed rather than a stale Ready.
    // ReleaseGlResources then skips ReleaseViewGl but still drops the layers.
    m_glState = GlState::NotInitialised;
    m_gl = nullptr;
    if (!LoadGLExtensions()) {
        m_gl = nullptr;
        m_glState = GlState::Failed;
        const QSurfaceFormat got = context()->format();
        tessara::Log("view: OpenGL 3.0 (compatibility profile) is not available (context %d.%d, profile %d); "
                 "the view stays blank",
                 got.majorVersion(), got.minorVersion(), static_cast<int>(got.profile()));
        return;
    }
    m_glState = GlState::Ready;
    m_gl->glClearColor(m_backgroundColour.red() * kColourByteScale,
                       m_backgroundColour.green() * kColourByteScale,
                       m_backgroundColour.blue() * kColourByteScale, 1.0f);
    m_gl->glClearDepth(1.0);
    m_gl->glEnable(GL_DEPTH_TEST);
    // With GL_LEQUAL, a fragment at the same depth as one already drawn still passes, so a later
    // pass over the same geometry is not rejected.
    m_gl->glDepthFunc(GL_LEQUAL);
}

void COpenGLBaseView::resizeGL(int, int)
{
    // The widget size is scaled to device pixels, so an 800 x 600 widget at ratio 1.5 gives a 1200
    // x 900 client. The arguments are not used.
    const qreal ratio = devicePixelRatioF();
    const int w = qRound(width() * ratio);
    const int h = qRound(height() * ratio);
    // A zero-sized widget or missing GL keeps the previous size and layers unchanged.
    if (w <= 0 || h <= 0 || m_glState != GlState::Ready) return;
    m_clientWidth = w;
    m_clientHeight = h;
    AllocateLayers();
    UpdateProjection();
    UpdateModelView();
    // New layers hold no picture, so the next paint must draw a full scene frame.
    m_sceneRequested = true;
}

bool COpenGLBaseView::AllocateLayers()
{
    ReleaseLayers();
    QOpenGLFramebufferObjectFormat layerFormat;
    // The scene layers need depth for hidden-surface removal. The cache only receives composited
    // colour and is blitted, so it has no attachment.
    layerFormat.setAttachment(QOpenGLFramebufferObject::Depth);
    layerFormat.setTextureTarget(GL_TEXTURE_2D);
    layerFormat.setInternalTextureFormat(GL_RGBA8);
    QOpenGLFramebufferObjectFormat cacheFormat;
    cacheFormat.setAttachment(QOpenGLFramebufferObject::NoAttachment);
    cacheFormat.setTextureTarget(GL_TEXTURE_2D);
    cacheFormat.setInternalTextureFormat(GL_RGBA8);
    const QSize size(m_clientWidth, m_clientHeight);
    bool complete = true;
    for (auto& layer : m_layers) {
        layer = std::make_unique<QOpenGLFramebufferObject>(size, layerFormat);
        complete = complete && layer->isValid();
    }
    m_compositeCache = std::make_unique<QOpenGLFramebufferObject>(size, cacheFormat);
    complete = complete && m_compositeCache->isValid();
    // Rebinds the window framebuffer so later drawing does not land in whichever object the
    // constructions left bound.
    BindWindowFramebuffer();
    // One incomplete object drops them all. A null m_compositeCache then makes paintGL draw blank,
    // and resizeGL ignores the return value.
    if (!complete) {
        // Tried again at the next resize only, never every frame.
        ReleaseLayers();
        tessara::Log("view: the off-screen layers of %d x %d could not be made complete; the view stays blank",
                 m_clientWidth, m_clientHeight);
        return false;
    }
    // Textures match the viewport size, so linear filtering on the full-screen quad samples texel
    // centres.
    for (auto& layer : m_layers) {
        m_gl->glBindTexture(GL_TEXTURE_2D, layer->texture());
        m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    m_gl->glBindTexture(GL_TEXTURE_2D, 0);
    m_layerMayHoldDrawing.fill(true);   // new textures hold undefined pixels
    m_cacheValid = false;
    return true;
}

void COpenGLBaseView::ReleaseLayers()
{
    for (auto& layer : m_layers) layer.reset();
    m_compositeCache.reset();
    m_cacheValid = false;
}

void COpenGLBaseView::ReleaseGlResources()
{
    // m_releasingGl blocks re-entry if the release makes the context signal again. NotInitialised
    // means nothing is held, which also covers a second call after the destructor.
    if (m_releasingGl || context() == nullptr || m_glState == GlState::NotInitialised) return;
    m_releasingGl = true;
    // Stops the refinement timer first so no step runs against freed layers.
    StopRefinement();
    // Framebuffer objects must be deleted with their own context current.
    makeCurrent();
    if (m_glState == GlState::Ready) ReleaseViewGl();
    ReleaseLayers();
    doneCurrent();
    m_gl = nullptr;
    m_glState = GlState::NotInitialised;
    m_releasingGl = false;
}

void COpenGLBaseView::ReleaseViewGl() {}

// ---------------------------------------------------------------- layers

bool COpenGLBaseView::BindLayer(Layer layer)
{
    const auto& target = m_layers[static_cast<int>(layer)];
    // A missing layer returns false without marking it, so compositing skips it.
    if (!target) return false;
    // Whoever binds a layer may draw into it.
    m_layerMayHoldDrawing[static_cast<int>(layer)] = true;
    return target->bind();
}

void COpenGLBaseView::BindWindowFramebuffer()
{
    if (m_gl != nullptr) m_gl->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
}

unsigned COpenGLBaseView::LayerTexture(Layer layer) const
{
    const auto& target = m_layers[static_cast<int>(layer)];
    // 0 means no layer, and DrawTextureFullscreen does nothing for it.
    return target ? target->texture() : 0u;
}

void COpenGLBaseView::PrepareOffscreenTarget(Layer layer)
{
    const int index = static_cast<int>(layer);
    // A layer nobody bound since its last clear is clear still.
    if (!m_layers[index] || !m_layerMayHoldDrawing[index]) return;
    m_layers[index]->bind();
    // The clear colour comes from the SetBackgroundColor hook. The base body leaves whatever clear
    // colour is current.
    SetBackgroundColor();
    m_gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_layerMayHoldDrawing[index] = false;
    BindWindowFramebuffer();
}

void COpenGLBaseView::DrawTextureFullscreen(unsigned texture)
{
    if (texture == 0 || m_gl == nullptr) return;
    GlFunctions& gl = *m_gl;
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glViewport(0, 0, m_clientWidth, m_clientHeight);
    gl.glDisable(GL_LIGHTING);
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    // A 0..1 orthographic box with identity model-view makes the unit quad below cover the whole
    // viewport, with each texel on its own pixel.
    gl.glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // GL_REPLACE takes colour and alpha from the texture alone, so the blending in
    // CompositeIntoCache uses each layer's own alpha.
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    gl.glEnable(GL_TEXTURE_2D);
    gl.glColor3f(1.0f, 1.0f, 1.0f);
    gl.glBegin(GL_POLYGON);
    gl.glTexCoord2f(0.0f, 0.0f);
    gl.glVertex2f(0.0f, 0.0f);
    gl.glTexCoord2f(1.0f, 0.0f);
    gl.glVertex2f(1.0f, 0.0f);
    gl.glTexCoord2f(1.0f, 1.0f);
    gl.glVertex2f(1.0f, 1.0f);
    gl.glTexCoord2f(0.0f, 1.0f);
    gl.glVertex2f(0.0f, 1.0f);
    gl.glEnd();
    // Lighting stays disabled and both matrices stay in the quad's set-up, so callers reload the
    // camera afterwards, as CompositeIntoCache does.
    gl.glDisable(GL_TEXTURE_2D);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
}

bool COpenGLBaseView::SetupLights()
{
    if (m_gl == nullptr) return true;
    for (int i = 0; i < 4; ++i) {
        const LightRecord& light = m_lights[i];
        // Record i drives GL_LIGHT0 + i, over four records. Disabled records switch their light
        // off.
        const GLenum id = GL_LIGHT0 + i;
        if (!light.enabled) {
            m_gl->glDisable(id);
            continue;
        }
        m_gl->glEnable(id);
        // GL transforms a light position by the model-view current at this call. LoadCameraIntoGl
        // therefore calls this after the camera view and before the model matrix.
        m_gl->glLightfv(id, GL_POSITION, light.position.data());
        m_gl->glLightfv(id, GL_AMBIENT, light.ambient.data());
        m_gl->glLightfv(id, GL_DIFFUSE, light.diffuse.data());
        m_gl->glLightfv(id, GL_SPECULAR, light.specular.data());
        m_gl->glLightfv(id, GL_SPOT_DIRECTION, light.spotDirection.data());
        m_gl->glLightf(id, GL_SPOT_EXPONENT, light.spotExponent);
        m_gl->glLightf(id, GL_SPOT_CUTOFF, light.spotCutoff);
        m_gl->glLightf(id, GL_CONSTANT_ATTENUATION, light.constantAttenuation);
        m_gl->glLightf(id, GL_LINEAR_ATTENUATION, light.linearAttenuation);
        m_gl->glLightf(id, GL_QUADRATIC_ATTENUATION, light.quadraticAttenuation);
    }
    return true;
}

// ---------------------------------------------------------------- camera

void COpenGLBaseView::UpdateProjection()
{
    // QMatrix4x4::ortho multiplies into the current matrix, so without this reset each update
    // would stack another projection.
    m_projection.setToIdentity();
    SetProjection();
}

void COpenGLBaseView::UpdateModelView()
{
    // Same reset for lookAt, which also multiplies into the matrix.
    m_cameraView.setToIdentity();
    SetModelView();
}

QMatrix4x4 COpenGLBaseView::ModelViewMatrix() const
{
    // The model matrix applies first, then the camera's look-at.
    return m_cameraView * m_modelMatrix;
}

void COpenGLBaseView::LoadCameraIntoGl()
{
    GlFunctions& gl = *m_gl;
    gl.glViewport(0, 0, m_clientWidth, m_clientHeight);
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadMatrixf(m_projection.constData());
    gl.glMatrixMode(GL_MODELVIEW);
    // Lights are positioned in the eye space of the look-at camera.
    gl.glLoadMatrixf(m_cameraView.constData());
    SetupLights();
    // The model matrix is multiplied in after the lights, so rotating the model does not move the
    // lights.
    gl.glMultMatrixf(m_modelMatrix.constData());
}

bool COpenGLBaseView::SetProjection()
{
    // Invalid sizes or zoom leave the identity set by UpdateProjection.
    if (m_clientWidth <= 0 || m_clientHeight <= 0 || m_zoom <= 0.0f) return true;
    // At zoom z one model unit spans z pixels. For example, a 1200-pixel-wide client at zoom 2
    // gives halfW = 300, so 600 units fill the width.
    const float halfW = m_clientWidth / 2.0f / m_zoom;
    const float halfH = m_clientHeight / 2.0f / m_zoom;
    m_projection.ortho(-halfW, halfW, -halfH, halfH, 0.1f, 1000.0f);
    return true;
}

bool COpenGLBaseView::SetModelView()
{
    // The eye sits 500 units along +z from m_lookAt, looking at it with +y up. With near 0.1 and
    // far 1000, visible depths run from lookAt.z + 499.9 down to lookAt.z − 500.
    m_cameraView.lookAt(m_lookAt + QVector3D(0.0f, 0.0f, 500.0f), m_lookAt, QVector3D(0.0f, 1.0f, 0.0f));
    return true;
}

bool COpenGLBaseView::ProjectToWindow(const QVector3D& model, QVector3D& window) const
{
    // Works like gluProject with viewport (0, 0, width, height). Window y counts up from the
    // bottom, and depth falls in 0..1.
    const Matrix4d m = Multiply(ToDouble(m_projection), ToDouble(ModelViewMatrix()));
    const std::array<double, 4> clip = Transform(m, {model.x(), model.y(), model.z(), 1.0});
    if (clip[3] == 0.0 || !std::isfinite(clip[3])) return false;
    const double x = (clip[0] / clip[3] + 1.0) * 0.5 * m_clientWidth;
    const double y = (clip[1] / clip[3] + 1.0) * 0.5 * m_clientHeight;
    // For the look-at point itself, eye z is −500, which gives NDC z ≈ −0.0001 and depth ≈
    // 0.49995.
    const double depth = (clip[2] / clip[3] + 1.0) * 0.5;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(depth)) return false;
    window = QVector3D(static_cast<float>(x), static_cast<float>(y), static_cast<float>(depth));
    return true;
}

// Takes x and y in the same device-pixel, bottom-up frame that ProjectToWindow produces, and depth
// in 0..1. It fails on an empty client, a singular matrix or a non-finite result.
bool COpenGLBaseView::UnprojectFromWindow(double x, double y, double depth, QVector3D& model) const
{
    if (m_clientWidth <= 0 || m_clientHeight <= 0) return false;
    Matrix4d inverse;
    if (!Invert(Multiply(ToDouble(m_projection), ToDouble(ModelViewMatrix())), inverse)) return false;
    const std::array<double, 4> result = Transform(
        inverse, {2.0 * x / m_clientWidth - 1.0, 2.0 * y / m_clientHeight - 1.0, 2.0 * depth - 1.0, 1.0});
    if (result[3] == 0.0 || !std::isfinite(result[3])) return false;
    const double mx = result[0] / result[3];
    const double my = result[1] / result[3];
    const double mz = result[2] / result[3];
    if (!std::isfinite(mx) || !std::isfinite(my) || !std::isfinite(mz)) return false;
    model = QVector3D(static_cast<float>(mx), static_cast<float>(my), static_cast<float>(mz));
    return true;
}

QVector3D COpenGLBaseView::TrackballVector(QPoint point) const
{
    // Clamping to 1 avoids dividing by zero before the first resize.
    const float w = static_cast<float>(std::max(m_clientWidth, 1));
    const float h = static_cast<float>(std::max(m_clientHeight, 1));
    // Maps the point to −0.5..0.5 across the client, with y flipped to point up. The client size
    // is in device pixels, so the point must be too.
    const float x = (2.0f * point.x() - w) / w * 0.5f;
    const float y = (h - 2.0f * point.y()) / h * 0.5f;
    const float d = std::sqrt(x * x + y * y);
    // For a 1200 x 900 client, the corner (0, 0) gives x = −0.5, y = 0.5, d ≈ 0.707 and z =
    // cos(1.111) ≈ 0.444 before normalising. The centre gives (0, 0, 1).
    const float z = std::cos(std::min(d, 1.0f) * static_cast<float>(M_PI) / 2.0f);
    return QVector3D(x, y, z).normalized();
}

void COpenGLBaseView::ApplyRotation(float angle, float ax, float ay, float az)
{
    const QVector3D axis(ax, ay, az);
    if (!std::isfinite(angle) || !std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(az)) return;
    // A pointer that did not move gives a zero axis; normalising it would put NaN
    // into the model matrix for good.
    if (axis.length() < 1e-6f) return;
    // Dotting the axis with each of the first three columns multiplies it by the transposed 3 x 3
    // part. For a rotation this carries the axis into the matrix's own frame, so the
    // post-multiplied rotate turns about the axis as seen on screen.
    const auto toModel = [&axis](const QMatrix4x4& m) {
        const float* e = m.constData();
        return QVector3D(QVector3D::dotProduct(axis, QVector3D(e[0], e[1], e[2])),
                         QVector3D::dotProduct(axis, QVector3D(e[4], e[5], e[6])),
                         QVector3D::dotProduct(axis, QVector3D(e[8], e[9], e[10])));
    };
    const QVector3D modelAxis = toModel(m_modelMatrix);
    const QVector3D orientationAxis = toModel(m_orientationMatrix);
    if (modelAxis.length() >= 1e-6f) {
        // Translate, rotate, translate back turns the model about m_rotationCentre in model
        // coordinates. The angle is in degrees, as QMatrix4x4::rotate takes.
        m_modelMatrix.translate(m_rotationCentre);
        m_modelMatrix.rotate(angle, modelAxis);
        m_modelMatrix.translate(-m_rotationCentre);
    }
    // The orientation matrix turns by the same angle with no centre, so the triad and cube follow
    // the model.
    if (orientationAxis.length() >= 1e-6f) m_orientationMatrix.rotate(angle, orientationAxis);
    UpdateModelView();
}

// ---------------------------------------------------------------- frames

void COpenGLBaseView::InvalidateScene()
{
    // Several calls before the next paint merge into one scene frame.
    m_sceneRequested = true;
    update();
}

void COpenGLBaseView::DrawXorOverlay(int flag)
{
    // Keeps only the latest flag. No scene is rebuilt; the feedback is drawn over the cached
    // picture at the next paint.
    m_pendingFeedbackFlag = flag;
    update();
}

void COpenGLBaseView::StopRefinement()
{
    if (m_refinementTimerId != 0) {
        killTimer(m_refinementTimerId);
        m_refinementTimerId = 0;
    }
    m_refinement.Cancel();
}

void COpenGLBaseView::paintGL()
{
    // Catches everything so an exception from a hook cannot leave through Qt's paint handling.
    try {
        if (m_glState != GlState::Ready || !m_compositeCache) {
            // No GL, or no layers: a blank view.
            QOpenGLFunctions* f = context()->functions();
            f->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            SceneFrameDrawn();
            return;
        }
        // try_to_lock means the GUI thread never waits for the worker.
        std::unique_lock lock(m_viewMutex, std::try_to_lock);
        if (m_sceneRequested) {
            // Only a scene frame cancels refinement.
            StopRefinement();
            if (!lock) {
                // The worker holds the store: show the last picture and keep the request.
                PresentCache();
                // The request stays set, so the retry draws the scene once the lock is free.
                QTimer::singleShot(kLockedFrameRetryMs, this, [this] { update(); });
                return;
            }
            m_sceneRequested = false;
            RenderSceneFrame();
            SceneFrameDrawn();
        }
        // Without a request, a paint only blits the cache, which is cheap for feedback-only
        // updates.
        PresentCache();
        // Feedback is drawn only when the lock was taken, but the flag is dropped either way.
        // Feedback skipped this way waits for the next DrawXorOverlay.
        if (lock) DrawFeedback(m_pendingFeedbackFlag);
        m_pendingFeedbackFlag = 0;
    } catch (const std::exception& e) {
        tessara::Log("view: a frame failed: %s", e.what());
    } catch (...) {
        tessara::Log("view: a frame failed");
    }
}

void COpenGLBaseView::RenderSceneFrame()
{
    GlFunctions& gl = *m_gl;
    RefreshGroupTree();
    UpdateLegends();
    ResetHoverPick();
    const std::int64_t startMs = m_frameClock->NowMs();
    // The level is captured before AdaptDetailLevel changes it. A level above zero for this frame
    // starts refinement at that level.
    const int levelBefore = m_detailLevel;

    // PointPick is cleared here but is absent from the composite order, so it never reaches the
    // window.
    static constexpr Layer kPrepareOrder[] = {Layer::Cloud, Layer::PointPick, Layer::Figure, Layer::Grid,
                                              Layer::Overlay, Layer::Part, Layer::HostPolygon, Layer::Tin};
    for (Layer layer : kPrepareOrder) PrepareOffscreenTarget(layer);
    gl.glDepthFunc(GL_LEQUAL);
    gl.glEnable(GL_DEPTH_TEST);
    // Settings may have changed the projection or the eye distance since the last frame.
    UpdateProjection();
    UpdateModelView();
    LoadCameraIntoGl();

    BindLayer(Layer::Grid);
    gl.glPushMatrix();
    DrawAxisAndGrid();
    gl.glPopMatrix();
    BindWindowFramebuffer();
    // Both RenderScene passes run under one pushed model-view, starting with the window
    // framebuffer bound.
    gl.glPushMatrix();
    RenderScene(kPassDisplay, 0);
    RenderScene(kPassPointPick, 0);
    gl.glPopMatrix();

    RenderOverlayLayer();
    BindWindowFramebuffer();
    CompositeIntoCache();

    // The measured time covers the whole frame, including compositing and its glFinish.
    AdaptDetailLevel(m_frameClock->NowMs() - startMs);
    ++m_sceneFrameCount;
    if (levelBefore > 0) {
        m_refinement.Start(levelBefore);
        // A 1 ms precise timer starts the first step. timerEvent restarts it only after each step
        // finishes.
        m_refinementTimerId = startTimer(1, Qt::PreciseTimer);
    }
}

void COpenGLBaseView::RenderOverlayLayer()
{
    GlFunctions& gl = *m_gl;
    BindLayer(Layer::Overlay);
    // Each overlay hook runs inside its own push and pop, so one hook's matrix changes do not
    // reach the next.
    const auto isolated = [&gl](auto&& draw) {
        gl.glPushMatrix();
        draw();
        gl.glPopMatrix();
    };
    isolated([this] { DrawScaleCaption(); });
    isolated([this] { DrawDistanceMeasure(); });
    isolated([this] { DrawDistanceFirstPoint(); });
    isolated([this] { DrawCoordinateMarker(); });
    isolated([this] { DrawSectionLine(); });
    isolated([this] { DrawSectionFirstPoint(); });
    isolated([this] { DrawPointMarker(); });

    // Axis triad and orientation cube: a fixed orthographic camera turned by the
    // orientation matrix alone.
    gl.glPushMatrix();
    gl.glMatrixMode(GL_PROJECTION);
    QMatrix4x4 ortho;
    // One unit per pixel, independent of zoom and m_lookAt, so the triad keeps a fixed size and
    // place.
    ortho.ortho(-m_clientWidth / 2.0f, m_clientWidth / 2.0f, -m_clientHeight / 2.0f, m_clientHeight / 2.0f,
                0.1f, 10000.0f);
    gl.glLoadMatrixf(ortho.constData());
    gl.glMatrixMode(GL_MODELVIEW);
    QMatrix4x4 look;
    look.lookAt(QVector3D(0.0f, 0.0f, 500.0f), QVector3D(0.0f, 0.0f, 0.0f), QVector3D(0.0f, 1.0f, 0.0f));
    look *= m_orientationMatrix;
    gl.glLoadMatrixf(look.constData());
    DrawAxisTriad();
    DrawOrientationCube();
    gl.glPopMatrix();
    LoadCameraIntoGl();
}

void COpenGLBaseView::CompositeIntoCache()
{
    GlFunctions& gl = *m_gl;
    m_compositeCache->bind();
    gl.glViewport(0, 0, m_clientWidth, m_clientHeight);
    SetBackgroundColor();
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The cache starts from the background and gradient, and each layer is alpha-blended over it
    // in order, with Overlay last on top.
    DrawBackgroundGradient();
    gl.glEnable(GL_ALPHA_TEST);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.glEnable(GL_BLEND);
    static constexpr Layer kCompositeOrder[] = {Layer::Grid, Layer::Tin, Layer::Cloud, Layer::Figure,
                                                Layer::Part, Layer::HostPolygon, Layer::Overlay};
    for (Layer layer : kCompositeOrder) {
        // A clear layer is transparent: compositing it changes nothing.
        if (m_layerMayHoldDrawing[static_cast<int>(layer)]) DrawTextureFullscreen(LayerTexture(layer));
    }
    gl.glDisable(GL_ALPHA_TEST);
    gl.glDisable(GL_BLEND);
    // The layers clear with alpha 0; the window picture itself stays opaque.
    gl.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    BindWindowFramebuffer();
    LoadCameraIntoGl();
    // Waits for the composite to finish before the cache is marked valid.
    gl.glFinish();
    m_cacheValid = true;
}

void COpenGLBaseView::PresentCache()
{
    GlFunctions& gl = *m_gl;
    // Without a valid cache, the window is cleared to the background colour.
    if (!m_cacheValid) {
        BindWindowFramebuffer();
        SetBackgroundColor();
        gl.glClearColor(m_backgroundColour.redF(), m_backgroundColour.greenF(), m_backgroundColour.blueF(), 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, m_compositeCache->handle());
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, defaultFramebufferObject());
    // Same size on both sides, so GL_NEAREST copies pixel for pixel. Only colour is copied.
    gl.glBlitFramebuffer(0, 0, m_clientWidth, m_clientHeight, 0, 0, m_clientWidth, m_clientHeight,
                         GL_COLOR_BUFFER_BIT, GL_NEAREST);
    BindWindowFramebuffer();
}

void COpenGLBaseView::DrawFeedback(int flag)
{
    using namespace toolmode;
    // Feedback is drawn only in these tool modes.
    const bool feedbackMode = m_toolMode == kNone || m_toolMode == kTinVertexEdit || m_toolMode == kTinEdgeSwap ||
                              m_toolMode == kCadEdit || m_toolMode == kSection;
    if (!feedbackMode) return;
    GlFunctions& gl = *m_gl;
    BindWindowFramebuffer();
    LoadCameraIntoGl();
    gl.glPushAttrib(GL_ALL_ATTRIB_BITS);
    gl.glPushMatrix();
    gl.glEnable(GL_COLOR_LOGIC_OP);
    // XOR lets the same outline drawn twice restore the pixels. Since each paint re-blits the
    // cache first, the feedback always lands on a fresh picture.
    gl.glLogicOp(GL_XOR);
    // XOR on alpha would make the outline see-through in the window.
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    // GL_ALWAYS draws the outline over everything, whatever the depth.
    gl.glDepthFunc(GL_ALWAYS);
    DrawToolFeedback(flag);
    gl.glPopMatrix();
    gl.glPopAttrib();
    gl.glLogicOp(GL_COPY);
    gl.glDisable(GL_COLOR_LOGIC_OP);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The outline point lists are one-shot: the next feedback needs new points.
    m_xorOutline1.clear();
    m_xorOutline2.clear();
}

unsigned COpenGLBaseView::CompositeFramebuffer() const
{
    // 0 unless a cache exists and holds a finished composite.
    return m_cacheValid && m_compositeCache ? m_compositeCache->handle() : 0;
}

void COpenGLBaseView::SetFrameClock(std::shared_ptr<FrameClock> clock)
{
    // A null clock falls back to a new SteadyFrameClock, so this call never leaves the clock null.
    m_frameClock = clock ? std::move(clock) : std::make_shared<SteadyFrameClock>();
}

void COpenGLBaseView::AdaptDetailLevel(std::int64_t frameMs)
{
    m_detailLevel = RefinementSchedule::NextDetailLevel(m_detailLevel, frameMs);
}

void COpenGLBaseView::RefineDraw()
{
    // A busy view or missing GL skips the step. timerEvent then decides from ShouldContinue
    // whether to go on.
    if (IsBusy() != 0) return;
    if (m_glState != GlState::Ready || !m_compositeCache) return;
    // Runs from a timer, outside paintGL, so the context must be made current here.
    makeCurrent();
    const RefinementSchedule::Step step = m_refinement.Next();
    if (step.render) {
        ++m_refinementStepCount;
        GlFunctions& gl = *m_gl;
        LoadCameraIntoGl();
        gl.glPushMatrix();
        // The layers are not cleared first, so each step draws over what they already hold.
        RenderScene(kPassDisplay, 0);
        RenderScene(kPassPointPick, 0);
        gl.glPopMatrix();
        BindWindowFramebuffer();
        gl.glFinish();
        if (step.present) {
            CompositeIntoCache();
            // The repaint finds no scene request and only blits the new cache, so refinement keeps
            // running.
            update();
        }
    }
    doneCurrent();
}

void COpenGLBaseView::timerEvent(QTimerEvent* event)
{
    // Other timers go to the base widget.
    if (event->timerId() != m_refinementTimerId) {
        QOpenGLWidget::timerEvent(event);
        return;
    }
    // Killing the timer at once makes it single-shot, so at most one step is pending.
    killTimer(m_refinementTimerId);
    m_refinementTimerId = 0;
    std::unique_lock lock(m_viewMutex, std::try_to_lock);
    // If the worker holds the lock, refinement is cancelled, not retried.
    if (!lock) {
        m_refinement.Cancel();
        return;
    }
    if (!m_refinement.ShouldContinue()) {
        m_refinement.Cancel();
        return;
    }
    RefineDraw();
    if (m_refinement.ShouldContinue()) {
        m_refinementTimerId = startTimer(1, Qt::PreciseTimer);
    } else {
        m_refinement.Cancel();
    }
}

// ---------------------------------------------------------------- hooks (base bodies)

void COpenGLBaseView::SetBackgroundColor() {}
void COpenGLBaseView::DrawBackgroundGradient() {}
void COpenGLBaseView::DrawAxisAndGrid() {}
void COpenGLBaseView::DrawPointMarker() {}
void COpenGLBaseView::ShowEditPrompt() {}
void COpenGLBaseView::DrawScaleCaption() {}
void COpenGLBaseView::DrawAxisTriad() {}
void COpenGLBaseView::DrawOrientationCube() {}
void COpenGLBaseView::DrawDistanceMeasure() {}
void COpenGLBaseView::DrawCoordinateMarker() {}
void COpenGLBaseView::DrawSectionLine() {}
int COpenGLBaseView::PickPoint(int, int, PT*) { return 0; }
int COpenGLBaseView::PickPointIndex(int, int) { return 0; }
int COpenGLBaseView::PickElevationToDialog(int, int) { return 0; }
int COpenGLBaseView::ClickSelect(int, int) { return 0; }
int COpenGLBaseView::AppendPickedPoint(int, int) { return 0; }
int COpenGLBaseView::AddInputPointByPick(int, int) { return 0; }
int COpenGLBaseView::PickMarkerPoint(int, int) { return 0; }
int COpenGLBaseView::ApplyTinEdit(int, int) { return 0; }
void COpenGLBaseView::RenderScene(std::uint8_t, int) {}
int COpenGLBaseView::SelectByScreenPolygon(const std::vector<QPoint>&, int) { return 0; }
void COpenGLBaseView::ClearPickBuckets() {}
void COpenGLBaseView::ClearSelection() {}
int COpenGLBaseView::ClearPickedList() { return 0; }
// The base body only stores the mode.
void COpenGLBaseView::SetEditMode(std::uint8_t mode) { m_editMode = mode; }
void COpenGLBaseView::BeginEditSelection() {}
// Cancels the schedule but, unlike StopRefinement, leaves any pending timer.
void COpenGLBaseView::CancelRefinement() { m_refinement.Cancel(); }
void COpenGLBaseView::ResetDragState() {}
int COpenGLBaseView::IsBusy() { return 0; }
void COpenGLBaseView::ReservedHook32() {}
void COpenGLBaseView::OnPolylineFinished() {}
void COpenGLBaseView::ReservedHook34() {}
void COpenGLBaseView::ShowContextMenu(QPoint) {}
void COpenGLBaseView::ChooseCadEditColor() {}
void COpenGLBaseView::ChooseElementColor() {}
std::size_t COpenGLBaseView::GetSelectedElementCount() { return 0; }
short COpenGLBaseView::GetPointSizeIndex() { return 0; }
void COpenGLBaseView::RefreshGroupTree() {}
void COpenGLBaseView::InvalidateScaleCaption() {}
void COpenGLBaseView::ShowDistanceResult(std::size_t) {}
void COpenGLBaseView::DrawDistanceFirstPoint() {}
void COpenGLBaseView::ShowPointCoordinates(PT*) {}
void COpenGLBaseView::DrawCrossSection(std::size_t) {}
void COpenGLBaseView::DrawSectionFirstPoint() {}
void COpenGLBaseView::ResetHoverPick() {}
void COpenGLBaseView::InvalidateLegends() {}
void COpenGLBaseView::UpdateLegends() {}
void COpenGLBaseView::DrawToolFeedback(int) {}
void COpenGLBaseView::ReservedHook52() {}
void COpenGLBaseView::Undo() {}
void COpenGLBaseView::OnDeleteRange() {}
void COpenGLBaseView::DeleteSelection() {}
int COpenGLBaseView::DeleteAllData() { return 0; }
unsigned COpenGLBaseView::ToolClickCommand() const { return toolmode::CommandOf(m_toolMode); }
std::uint64_t COpenGLBaseView::SceneShown() const { return 0; }
bool COpenGLBaseView::SceneReplacedSince(std::uint64_t) const { return false; }
void COpenGLBaseView::SceneFrameDrawn() {}
void COpenGLBaseView::ReservedHook59() {}
ClickAct COpenGLBaseView::ViewClickPress(int x, int y)
{
    // The action captures this and the coordinates and reads m_toolMode when it runs, not when it
    // is made. It must not run after the view is gone.
    return [this, x, y] {
        const std::uint8_t mode = m_toolMode;
        if (mode == toolmode::kTinVertexEdit || mode == toolmode::kTinEdgeSwap || mode == toolmode::kTinFaceDelete) {
            ApplyTinEdit(x, y);
            return ClickTurn{PressTurn::Ran, toolmode::CommandOf(mode)};
        }
        // Other modes report Ran when their mode maps to a non-zero command, otherwise NotTaken,
        // and pass that command either way.
        return ClickTurn{toolmode::CommandOf(mode) != 0 ? PressTurn::Ran : PressTurn::NotTaken, toolmode::CommandOf(mode)};
    };
}
PT COpenGLBaseView::PictureCentre() const { return PT(0.0, 0.0, 0.0); }
