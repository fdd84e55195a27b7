/*
 * Builds the CAD figure and part-layer vertex buffers on the GPU and draws them through
 * fixed-function client arrays. Each Draw method first runs any release its RenderBook kind has
 * pending, returns early when its setting or book switch is off, builds lazily while the kind's
 * built flag is clear, and only then draws. CAD figures are kept per layer slot in FigureBuffers,
 * point figures ahead of line figures, with the selection colour baked into their colours. Part
 * layers are kept as two sets, each holding the segments' end pairs followed by the points, plus a
 * buffer of pick colours for the pick pass.
 */
#include "viewer/buffers/FigurePasses.h"

#include "viewer/buffers/FigureBuffers.h"
#include "viewer/buffers/GlBufferOps.h"
#include "viewer/buffers/PointCloudPass.h"
#include "viewer/buffers/RenderBook.h"
#include "viewer/buffers/RenderContext.h"
#include "viewer/buffers/StagedFill.h"
#include "viewer/render/ViewConstants.h"

#include "outside/CModelDataMng.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// The CAD layer whose points are drawn at kBigPointSize; every other layer uses kPointSize.
constexpr std::uint8_t kBigPointLayer = 50;
constexpr float kBigPointSize = 8.0f;
constexpr float kPointSize = 5.0f;
constexpr float kPartPointSize = 8.0f;
// The fewest segments or points a worker of a part build takes on.
constexpr std::size_t kMinPerWorker = std::size_t{1} << 15;

// A COLORREF as four GL colour floats from out on; 0 stands for white unless
// the colour is to be taken as it stands.
void WriteColour(float* out, COLORREF c, bool zeroIsWhite = true)
{
    // Zero becomes 0xFFFFFF first, so a figure with no colour draws white.
    if (c == 0 && zeroIsWhite) c = 0xFFFFFF;
    // COLORREF keeps red in the low byte: 0x00FF8000 gives bytes 0x00 red, 0x80 green and 0xFF
    // blue, each scaled by kColourByteScale. Alpha is always 1.
    out[0] = static_cast<float>(c & 0xFF) * kColourByteScale;
    out[1] = static_cast<float>((c >> 8) & 0xFF) * kColourByteScale;
    out[2] = static_cast<float>((c >> 16) & 0xFF) * kColourByteScale;
    out[3] = 1.0f;
}

// Grows the array by four floats and fills them in place.
void AppendColour(std::vector<float>& colours, COLORREF c, bool zeroIsWhite = true)
{
    colours.resize(colours.size() + 4);
    WriteColour(colours.data() + colours.size() - 4, c, zeroIsWhite);
}

void AppendModel(const CModelDataMng& store, std::vector<float>& positions, PT p)
{
    // p is converted from user to model coordinates by the store before it is narrowed to float.
    store.UserToModel(p);
    positions.insert(positions.end(), {static_cast<float>(p.x()), static_cast<float>(p.y()), static_cast<float>(p.z())});
}

// Points the vertex and colour arrays at offset 0 of the two buffers; positions are tightly packed
// three floats. The colour buffer stays bound, which is why the draws unbind GL_ARRAY_BUFFER at
// the end.
void BindArrays(GlFunctions& gl, GLuint positions, GLuint colours, GLint colourSize, GLenum colourType)
{
    gl.glBindBuffer(GL_ARRAY_BUFFER, positions);
    gl.glVertexPointer(3, GL_FLOAT, 0, nullptr);
    gl.glBindBuffer(GL_ARRAY_BUFFER, colours);
    gl.glColorPointer(colourSize, colourType, 0, nullptr);
}

// Sets up round, alpha-blended points. Callers push GL_ENABLE_BIT, GL_COLOR_BUFFER_BIT and
// GL_HINT_BIT first, so their pop undoes this.
void SmoothBlendedPoints(GlFunctions& gl)
{
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.glEnable(GL_POINT_SMOOTH);
    gl.glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
}

}  // namespace

float FigurePasses::LineWidthOf(int setting)
{
    // Settings 1 to 4 give widths 2 to 5; for example, 3 gives 4.0. Any other value gives 1.
    return setting >= 1 && setting <= 4 ? static_cast<float>(setting + 1) : 1.0f;
}

// ---- CAD figures ------------------------------------------------------------------

void FigurePasses::BuildCadFigureSlot(RenderContext& ctx, int slotIndex)
{
    // Builds one layer slot once; out-of-range indices and slots already built are left alone. The
    // slot holds point-figure vertices first and line-figure vertices after them, which
    // DrawCadFigures relies on for its two draw ranges.
    if (ctx.figures == nullptr || slotIndex < 0 || slotIndex >= CModelDataMng::kCadLayerCount) return;
    FigureBuffers::CadSlot& slot = ctx.figures->cad[static_cast<std::size_t>(slotIndex)];
    if (slot.built != 0) return;
    slot.pointVertices = 0;
    slot.lineVertices = 0;
    const CModelDataMng::CadLayer& layer = ctx.store.m_cadLayers[static_cast<std::size_t>(slotIndex)];
    std::vector<std::int64_t> selected;
    if (ctx.cadSelection != nullptr) selected = *ctx.cadSelection;
    // A sorted copy for binary search; the selection holds indices into m_elmList.
    std::sort(selected.begin(), selected.end());
    std::vector<float> positions, colours;
    // Sweep 0 takes the point figures, sweep 1 the line figures: points come first.
    for (int sweep = 0; sweep < 2 && layer.present; ++sweep) {
        const auto& figures = ctx.store.m_elmList;
        for (std::size_t e = 0; e < figures.size(); ++e) {
            const CElmData& elm = figures[e];
            // A figure with two or more points goes to the line sweep; one with fewer goes to the
            // point sweep.
            if (elm.m_nKind != layer.id || (elm.GetPointCount() >= 2) != (sweep == 1)) continue;
            std::int32_t& count = sweep == 0 ? slot.pointVertices : slot.lineVertices;
            // A selected figure takes the edit colour as it stands (black stays black).
            const bool isSelected = std::binary_search(selected.begin(), selected.end(), static_cast<std::int64_t>(e));
            // Every segment end becomes one vertex with its own colour and is counted once, so a
            // figure of n segments adds 2n vertices.
            elm.ForEachSegmentEnds([&](const PT& a, const PT& b) {
                for (const PT* end : {&a, &b}) {
                    AppendModel(ctx.store, positions, *end);
                    if (isSelected)
                        AppendColour(colours, ctx.settings.cadEditColour, false);
                    else
                        AppendColour(colours, elm.m_nColor);
                    ++count;
                }
            });
        }
    }
    // An empty slot gets no buffers and keeps positions at 0, which the draw skips.
    if (!positions.empty()) {
        slot.positions = GlBufferOps::Upload(ctx.gl, ctx.book, GL_ARRAY_BUFFER, positions);
        slot.colours = GlBufferOps::Upload(ctx.gl, ctx.book, GL_ARRAY_BUFFER, colours);
    }
    // Marked built even when empty, so the figure list is not scanned again every frame.
    slot.built = 1;
}

// Deletes every slot's buffers, zeroes the slots, and clears built and pending for both figure
// kinds. The highlight colour is baked into the figure colours, so a highlight change rebuilds all
// slots.
void FigurePasses::ReleaseCadFigures(RenderContext& ctx)
{
    if (ctx.figures != nullptr)
        for (FigureBuffers::CadSlot& slot : ctx.figures->cad) {
            GlBufferOps::Delete(ctx.gl, slot.positions);
            GlBufferOps::Delete(ctx.gl, slot.colours);
            slot = {};
        }
    for (DrawableKind kind : {DrawableKind::CadFigure, DrawableKind::CadHighlight}) {
        RenderBook::KindState& k = ctx.book.Kind(kind);
        k.built = 0;
        k.releasePending = 0;
    }
}

void FigurePasses::DrawCadFigures(RenderContext& ctx, unsigned char pass)
{
    RenderBook& book = ctx.book;
    if (book.Kind(DrawableKind::CadFigure).releasePending != 0 || book.Kind(DrawableKind::CadHighlight).releasePending != 0)
        ReleaseCadFigures(ctx);
    // The CAD switch hides the figures, their point symbols included; pending
    // releases still run so the next showing builds from the store as it is.
    if (ctx.settings.cadSwitch == 0) return;
    if (book.Switch(DrawSwitch::CadFigures) == 0 || ctx.figures == nullptr) return;
    if (book.Kind(DrawableKind::CadFigure).built == 0) {
        for (int s = 0; s < CModelDataMng::kCadLayerCount; ++s) BuildCadFigureSlot(ctx, s);
        book.Kind(DrawableKind::CadFigure).built = 1;
    }
    // The highlight counts as built once the figures carry it, so a later release request copied
    // from built takes effect.
    book.Kind(DrawableKind::CadHighlight).built = 1;
    // The figures carry no pick colours.
    if (pass != kPassDisplay) return;
    if (ctx.store.IsShowRootGroup() == 0 || ctx.store.IsShowCADGroup() == 0) return;
    GlFunctions& gl = ctx.gl;
    gl.glPushAttrib(GL_ENABLE_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_COLOR_BUFFER_BIT | GL_HINT_BIT);
    SmoothBlendedPoints(gl);
    gl.glLineWidth(LineWidthOf(ctx.settings.cadLineWidth));
    gl.glEnableClientState(GL_VERTEX_ARRAY);
    gl.glEnableClientState(GL_COLOR_ARRAY);
    for (int s = 0; s < CModelDataMng::kCadLayerCount; ++s) {
        const FigureBuffers::CadSlot& slot = ctx.figures->cad[static_cast<std::size_t>(s)];
        const CModelDataMng::CadLayer& layer = ctx.store.m_cadLayers[static_cast<std::size_t>(s)];
        if (!layer.present || layer.show == 0 || slot.positions == 0) continue;
        gl.glPointSize(layer.id == kBigPointLayer ? kBigPointSize : kPointSize);
        BindArrays(gl, slot.positions, slot.colours, 4, GL_FLOAT);
        // Points take the first pointVertices vertices; lines take the lineVertices vertices after
        // them.
        if (slot.pointVertices > 0) gl.glDrawArrays(GL_POINTS, 0, slot.pointVertices);
        if (slot.lineVertices > 0) gl.glDrawArrays(GL_LINES, slot.pointVertices, slot.lineVertices);
    }
    gl.glDisableClientState(GL_COLOR_ARRAY);
    gl.glDisableClientState(GL_VERTEX_ARRAY);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glPopAttrib();
}

// ---- part drawing ------------------------------------------------------------------

namespace {

// The store sources for one part set, held by reference.
struct PartSource {
    const CVertexMng& vertices;
    const std::vector<CModelDataMng::PartLine>& lines;
    const CPCloudMng& points;
};

PartSource PartSourceOf(const CModelDataMng& store, int set)
{
    // Set 0 reads the 3D part data and set 1 the 2D data.
    return set == 0 ? PartSource{store.m_partLineVertex3D, store.m_partLine3D, store.m_partPoint3D}
                    : PartSource{store.m_partLineVertex2D, store.m_partLine2D, store.m_partPoint2D};
}

}  // namespace

// Builds both sets once while the kind is not built. A set with no segments and no points is
// skipped and keeps what its PartSet holds, which is zeros after a release.
void FigurePasses::BuildPartLayer(RenderContext& ctx)
{
    RenderBook::KindState& kind = ctx.book.Kind(DrawableKind::PartLayer);
    if (kind.built != 0 || ctx.figures == nullptr) return;
    PointCloudPass::AskHostStorage(ctx);
    BufferStorage* storage = &ctx.figures->storage;
    for (int set = 0; set < 2; ++set) {
        const PartSource src = PartSourceOf(ctx.store, set);
        FigureBuffers::PartSet& out = ctx.figures->part[static_cast<std::size_t>(set)];
        const std::size_t segments = src.lines.size();
        // Every point the store holds reads back: the points follow the segments' pairs.
        const auto points = static_cast<std::size_t>(std::max<std::int64_t>(src.points.GetCloudPointSize(), 0));
        // Two vertices per segment, then one per point. For example, 10 segments and 5 points make
        // 25 vertices: 300 bytes of positions, 400 of colours and 100 of pick colours.
        const std::size_t vertices = 2 * segments + points;
        if (vertices == 0) continue;
        const stagedfill::ModelPoints model(ctx.store);
        const CVertexMng::Vertex* ends = src.vertices.m_vertices.data();
        const auto endCount = static_cast<std::int64_t>(src.vertices.m_vertices.size());
        const CModelDataMng::PartLine* lines = src.lines.data();
        const CPCloudMng::CloudPoint* cloud = src.points.m_points.data();
        // Positions, colours and pick colours in one sweep: the segments' pairs,
        // then the points.
        const std::array<GLuint, 3> names = GlBufferOps::BuildSet<3>(
            ctx.gl, ctx.book, {vertices * 3 * sizeof(float), vertices * 4 * sizeof(float), vertices * sizeof(std::uint32_t)},
            [&](const std::array<void*, 3>& o) {
                const std::array<float*, 3> targets{static_cast<float*>(o[0]), static_cast<float*>(o[1]),
                                                    static_cast<float*>(o[2])};
                // Each segment row holds 6 position floats, 8 colour floats and 2 pick words. The
                // pick words are 32-bit colours copied through the float-typed pointer; both types
                // are four bytes wide.
                stagedfill::WriteRows<3>(
                    segments, kMinPerWorker, 0, targets, {6, 8, 2},
                    [&](std::size_t i, const std::array<float*, 3>& rows) {
                        const CModelDataMng::PartLine& line = lines[i];
                        const std::int32_t index[2] = {line.v1, line.v2};
                        // An end the store cannot give collapses the pair onto the other end.
                        float at[2][3] = {};
                        bool ok[2];
                        for (int k = 0; k < 2; ++k) {
                            ok[k] = index[k] >= 0 && index[k] < endCount;
                            if (ok[k]) {
                                const CVertexMng::Vertex& v = ends[index[k]];
                                at[k][0] = v.x;
                                at[k][1] = v.y;
                                at[k][2] = v.z;
                            }
                        }
                        // If both ends are out of range, both stay at the zeroed default.
                        if (!ok[0]) std::memcpy(at[0], at[1], sizeof(at[0]));
                        if (!ok[1]) std::memcpy(at[1], at[0], sizeof(at[1]));
                        model.Write(at[0][0], at[0][1], at[0][2], rows[0]);
                        model.Write(at[1][0], at[1][1], at[1][2], rows[0] + 3);
                        WriteColour(rows[1], line.value);
                        WriteColour(rows[1] + 4, line.value);
                        // Pick colours come from the raw vertex indices, so a segment end is
                        // picked as its vertex index whether that index is in range or not.
                        const std::uint32_t picks[2] = {GlBufferOps::PickColour(static_cast<std::uint32_t>(line.v1)),
                                                        GlBufferOps::PickColour(static_cast<std::uint32_t>(line.v2))};
                        std::memcpy(rows[2], picks, sizeof(picks));
                    });
                // Points start at row 2 * segments, right after the last segment pair. Each
                // point's pick colour comes from its own index.
                stagedfill::WriteRows<3>(points, kMinPerWorker, 2 * segments, targets, {3, 4, 1},
                                         [&](std::size_t p, const std::array<float*, 3>& rows) {
                                             const CPCloudMng::CloudPoint& pt = cloud[p];
                                             model.Write(pt.x, pt.y, pt.z, rows[0]);
                                             WriteColour(rows[1], pt.colour);
                                             const std::uint32_t pick = GlBufferOps::PickColour(p);
                                             std::memcpy(rows[2], &pick, sizeof(pick));
                                         });
            },
            storage);
        out.positions = names[0];
        out.colours = names[1];
        out.picks = names[2];
        out.segments = static_cast<std::int64_t>(segments);
        out.points = static_cast<std::int64_t>(points);
    }
    // Built is set and pending cleared only after both sets are done.
    kind.built = 1;
    kind.releasePending = 0;
}

// Deletes through the book and the figure storage, the same pair BuildSet used, then zeroes each
// set so the draw skips it.
void FigurePasses::ReleasePartLayer(RenderContext& ctx)
{
    if (ctx.figures != nullptr)
        for (FigureBuffers::PartSet& set : ctx.figures->part) {
            for (GLuint* name : {&set.positions, &set.colours, &set.picks})
                GlBufferOps::Delete(ctx.gl, *name, ctx.book, ctx.figures->storage);
            set = {};
        }
    RenderBook::KindState& kind = ctx.book.Kind(DrawableKind::PartLayer);
    kind.built = 0;
    kind.releasePending = 0;
}

void FigurePasses::DrawPartLayer(RenderContext& ctx, unsigned char pass)
{
    RenderBook& book = ctx.book;
    if (book.Kind(DrawableKind::PartLayer).releasePending != 0) ReleasePartLayer(ctx);
    if (ctx.settings.partSwitch == 0) return;
    if (book.Switch(DrawSwitch::PartLayer) == 0 || ctx.figures == nullptr) return;
    // Built even when the part group is hidden, so the buffers are ready when it shows.
    BuildPartLayer(ctx);
    if (ctx.store.IsShowRootGroup() == 0 || ctx.store.IsShowPartGroup() == 0) return;
    if (pass != kPassDisplay && pass != kPassPick) return;
    GlFunctions& gl = ctx.gl;
    const bool lines = ctx.store.IsShowPartLn() != 0;
    const bool points = ctx.store.IsShowPartPt() != 0;
    gl.glPushAttrib(GL_ENABLE_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_COLOR_BUFFER_BIT | GL_HINT_BIT);
    if (pass == kPassDisplay) {
        SmoothBlendedPoints(gl);
        gl.glPointSize(kPartPointSize);
        gl.glLineWidth(LineWidthOf(ctx.settings.partLineWidth));
    } else {
        // In the pick pass, DisablePickSpoilers runs and points are sized by the vertex pick
        // tolerance.
        GlBufferOps::DisablePickSpoilers(gl);
        gl.glPointSize(static_cast<float>(ctx.vertexPickTolerance));
    }
    gl.glEnableClientState(GL_VERTEX_ARRAY);
    gl.glEnableClientState(GL_COLOR_ARRAY);
    // With unsetExclusion on, only set 0, the 3D data, is drawn.
    const int sets = ctx.settings.unsetExclusion != 0 ? 1 : 2;
    for (int s = 0; s < sets; ++s) {
        const FigureBuffers::PartSet& set = ctx.figures->part[static_cast<std::size_t>(s)];
        if (set.positions == 0) continue;
        // Each set with its own positions and colours: its points follow its own segments.
        if (pass == kPassDisplay)
            BindArrays(gl, set.positions, set.colours, 4, GL_FLOAT);
        else
            BindArrays(gl, set.positions, set.picks, 4, GL_UNSIGNED_BYTE);
        // In the pick pass the pick buffer is read as four unsigned bytes per vertex, and segment
        // ends are drawn as points, so each end is hit as its vertex.
        const auto lineVertices = static_cast<GLsizei>(2 * set.segments);
        if (lines && lineVertices > 0) gl.glDrawArrays(pass == kPassDisplay ? GL_LINES : GL_POINTS, 0, lineVertices);
        // Points begin after the set's line vertices, whether or not lines are shown.
        if (points && set.points > 0) gl.glDrawArrays(GL_POINTS, lineVertices, static_cast<GLsizei>(set.points));
    }
    gl.glDisableClientState(GL_COLOR_ARRAY);
    gl.glDisableClientState(GL_VERTEX_ARRAY);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glPopAttrib();
}
