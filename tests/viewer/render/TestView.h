/*
 * Opens the main model view to tests. TestView subclasses CModelViewerView and counts calls to the
 * scene, axis and grid, extension loading, drag reset and picked-list hooks while still running
 * the base code; the context menu override only counts. It also hands out references to protected
 * navigation, tool and band state, so tests can read or set that state directly.
 * ModelViewerViewTestPeer reads the view's private axis, grid and paper buffer state. Its buffer
 * methods bind GL buffers, so the view's GL context must be current when they run.
 */
#pragma once

#include <QOpenGLBuffer>

#include <cstdint>
#include <vector>

#include "viewer/render/CModelViewerView.h"

// The main view with its scene and menu hooks counted and the navigation state
// open for checks.
class TestView : public CModelViewerView {
public:
    using COpenGLBaseView::BeginDrag;
    using COpenGLBaseView::kDragPan;
    using COpenGLBaseView::kDragRotate;
    using COpenGLBaseView::kDragZoom;

    // Only pass 1 is counted, so the count rises once per frame. Tests wait on it to know that a
    // new frame has been drawn.
    int sceneFrames = 0;        // RenderScene pass 1 calls
    int contextMenus = 0;
    int axisGridDraws = 0;
    int extensionLoads = 0;
    bool failExtensions = false;

    void RenderScene(std::uint8_t pass, int reserved) override
    {
        if (pass == 1) ++sceneFrames;
        CModelViewerView::RenderScene(pass, reserved);
    }
    // Only counts; the base is not called.
    void ShowContextMenu(QPoint) override { ++contextMenus; }
    void DrawAxisAndGrid() override
    {
        ++axisGridDraws;
        CModelViewerView::DrawAxisAndGrid();
    }
    bool LoadGLExtensions() override
    {
        ++extensionLoads;
        // With failExtensions set, the base loader is never called and the override reports
        // failure, so tests can drive the path where extensions fail.
        return failExtensions ? false : CModelViewerView::LoadGLExtensions();
    }

    // These accessors return references, so tests can set zoom, look-at point, band and entered
    // points directly between frames.
    float& Zoom() { return m_zoom; }
    QVector3D& LookAt() { return m_lookAt; }
    const QMatrix4x4& ModelMatrix() const { return m_modelMatrix; }
    std::uint8_t DragMode() const { return m_dragMode; }
    int BoxCancelled() const { return m_boxCancelled; }
    bool LeftPressPending() const { return m_leftPressPending; }
    int RubberBandPresent() const { return m_rubberBandPresent; }
    // Writes both members directly, with no other change to the view.
    void SetEditPolygon(std::uint8_t editMode, int active) { m_editMode = editMode; m_editPolygonActive = active; }
    std::vector<PT>& InputModelPoints() { return m_inputModelPoints; }
    std::vector<PT>& MeasurePoints() { return m_measurePoints; }
    const std::vector<PT>& HeldSectionPoints() const { return m_sectionPoints; }
    std::uint8_t ToolMode() const { return m_toolMode; }
    std::vector<QPoint>& RubberBand() { return m_rubberBand; }
    std::vector<QPoint>& InputScreenPoints() { return m_inputScreenPoints; }
    QVector3D& RotationCentre() { return m_rotationCentre; }
    int& CameraMoved() { return m_cameraMoved; }
    int resetDragStates = 0;
    void ResetDragState() override { ++resetDragStates; CModelViewerView::ResetDragState(); }
    void SetToolMode(std::uint8_t mode) { m_toolMode = mode; }
    int pickedListClears = 0;
    int ClearPickedList() override
    {
        ++pickedListClears;
        return CModelViewerView::ClearPickedList();
    }
    // Sets only the stored client size; the widget is not resized, so code reading m_clientWidth
    // and m_clientHeight can see a size that differs from the real window.
    void SetClientSize(int w, int h)
    {
        m_clientWidth = w;
        m_clientHeight = h;
    }
};

// Reads the main view's private buffer state.
class ModelViewerViewTestPeer {
public:
    // Holds the view by reference, so the view must outlive the peer.
    explicit ModelViewerViewTestPeer(CModelViewerView& view) : m_view(view) {}
    bool AxisBuilt() const { return m_view.m_axisBuilt; }
    bool GridBuilt() const { return m_view.m_gridBuilt; }
    bool PaperBuilt() const { return m_view.m_paperBuilt; }
    GLuint AxisBufferId() const { return m_view.m_axisVertices.bufferId(); }
    // Returns -1 when the buffer cannot be bound, for example when it was never created. Otherwise
    // it returns size() in bytes and releases the binding afterwards.
    int BufferBytes(QOpenGLBuffer& buffer) const
    {
        if (!buffer.bind()) return -1;
        const int bytes = buffer.size();
        buffer.release();
        return bytes;
    }
    int AxisVertexBytes() { return BufferBytes(m_view.m_axisVertices); }
    int AxisColourBytes() { return BufferBytes(m_view.m_axisColours); }
    int GridBytes() { return BufferBytes(m_view.m_gridBuffer); }
    std::vector<float> BandVertices() const { return m_view.BandVertices(); }
    //! The paper rectangle's vertices (x, y, z per vertex, model coordinates); the
    //! view's context must be current.
    std::vector<float> PaperVertices()
    {
        std::vector<float> v;
        // Returns an empty vector when the paper is not built or its buffer will not bind. A
        // failed read also gives an empty vector, never partial data.
        if (!m_view.m_paperBuilt || !m_view.m_paperBuffer.bind()) return v;
        // Converts the byte size to a float count: for example, 48 bytes give 12 floats, which is
        // four x, y, z vertices.
        v.resize(static_cast<std::size_t>(m_view.m_paperBuffer.size()) / sizeof(float));
        if (!m_view.m_paperBuffer.read(0, v.data(), m_view.m_paperBuffer.size())) v.clear();
        m_view.m_paperBuffer.release();
        return v;
    }

private:
    CModelViewerView& m_view;
};
