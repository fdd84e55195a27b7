// Clicks in the TIN edit modes: removing the hovered vertex (mode 1) and swapping
// the hovered edge (mode 2). The hovered item was found on the screen cache
// without the lock; it is checked against the store under the lock, and a store
// changed since (a load, another edit) takes no edit.

#include "viewer/render/CModelViewerView.h"

#include "outside/CModelDataMng.h"
#include "platform/MessageBoxService.h"
#include "viewer/buffers/ViewBuffersState.h"
#include "viewer/buffers/ViewPickState.h"
#include "viewer/commands/FacePick.h"
#include "viewer/commands/TinEdit.h"
#include "viewer/render/ViewConstants.h"

#include <array>
#include <mutex>

namespace {

constexpr std::uint16_t kTinContent = 0x2A;  // group TINs, view cloud, CAD TIN

// The TIN kinds of the hovered items and of face picks.
constexpr std::uint8_t kGroupTin = HoverPickCache::kKindGroup;
constexpr std::uint8_t kViewCloudTin = HoverPickCache::kKindViewCloud;
constexpr std::uint8_t kCadTin = HoverPickCache::kKindCadTin;

CVertexMng* TinStore(CModelDataMng& store, std::uint8_t kind, std::int64_t group)
{
    switch (kind) {
    case kGroupTin:
        return store.GetGroup(group);
    case kViewCloudTin:
        return &store.m_viewCloud;
    case kCadTin:
        return &store.m_cadTin;
    default:
        return nullptr;
    }
}

// Whether triangle t of the store still has v1 and v2 as the ends of its edge `side`.
bool EdgeStillThere(const CVertexMng& tin, std::int32_t t, std::int32_t side, std::int32_t v1, std::int32_t v2)
{
    if (t < 0 || static_cast<std::size_t>(t) >= tin.m_triangles.size() || side < 0 || side > 2)
        return false;
    const CIndexedTriangle& tri = tin.m_triangles[static_cast<std::size_t>(t)];
    const auto a = static_cast<std::int64_t>(tri[side]);
    const auto b = static_cast<std::int64_t>(tri[(side + 1) % 3]);
    return (a == v1 && b == v2) || (a == v2 && b == v1);
}

// The coordinates of vertex `index` of a TIN store; nullopt when it has none.
std::optional<std::array<float, 3>> VertexAt(CModelDataMng& store, std::uint8_t kind, std::int64_t group, std::int64_t index)
{
    const CVertexMng* tin = TinStore(store, kind, group);
    float x = 0, y = 0, z = 0;
    if (tin == nullptr || tin->GetVertexVal(index, x, y, z) == 0)
        return std::nullopt;
    return std::array<float, 3>{x, y, z};
}

} // namespace

void CModelViewerView::MarkTinKindForRebuild(std::uint8_t kind)
{
    RenderBook& book = BuffersState().book;
    const auto mark = [&book](std::initializer_list<DrawableKind> kinds) {
        for (DrawableKind k : kinds) {
            book.Kind(k).releasePending = 1;
            book.Kind(k).built = 0;
        }
    };
    if (kind == kGroupTin)
        mark({DrawableKind::GroupTinFaces, DrawableKind::GroupTinTextured, DrawableKind::GroupTinEdges,
              DrawableKind::GroupTinVertices});
    else if (kind == kViewCloudTin)
        mark({DrawableKind::ViewCloudTinFaces, DrawableKind::ViewCloudTinTextured, DrawableKind::ViewCloudTinEdges,
              DrawableKind::ViewCloudTinVertices});
    else if (kind == kCadTin)
        mark({DrawableKind::CadTinFaces, DrawableKind::CadTinTextured, DrawableKind::CadTinEdges,
              DrawableKind::CadTinVertices});
}

// What a TIN edit click was made on, taken at the click: the hovered edge or
// vertex (found on the screen cache without the lock), or the point and the
// picture's matrices for a face, and the scene loads of the picture.
struct CModelViewerView::TinEditClick {
    ToolClick at;
    std::optional<HoverPickCache::Edge> edge;
    std::optional<HoverPickCache::Vertex> vertex;
    // Where the hovered vertex stood when clicked (read when the store was free):
    // an edit since may have moved the indices on.
    std::optional<std::array<float, 3>> vertexAt;
};

CModelViewerView::TinEditClick CModelViewerView::TakeTinEditClick(int x, int y)
{
    TinEditClick click;
    click.at = TakeToolClick(x, y);
    if (BuffersState().pick) {
        ViewPickState& pick = *BuffersState().pick;
        if (m_toolMode == toolmode::kTinEdgeSwap && !pick.hoveredEdges.empty())
            click.edge = pick.hoveredEdges.front();
        if (m_toolMode == toolmode::kTinVertexEdit && pick.hoveredVertex) {
            click.vertex = *pick.hoveredVertex;
            std::unique_lock lock(ViewMutex(), std::defer_lock);
            if (ViewMutex().HeldByThisThread() || lock.try_lock())
                click.vertexAt = VertexAt(ModelStore(), click.vertex->kind, click.vertex->group, click.vertex->index);
        }
        // The item goes with the click: the next needs a hover of its own.
        if (m_toolMode == toolmode::kTinEdgeSwap)
            pick.hoveredEdges.clear();
        if (m_toolMode == toolmode::kTinVertexEdit)
            pick.hoveredVertex.reset();
    }
    return click;
}

PressTurn CModelViewerView::RunTinEditClick(const TinEditClick& click, int* attempted)
{
    *attempted = 0;
    // A tool switched off meanwhile takes no click.
    const std::uint8_t mode = click.at.mode;
    if (mode != m_toolMode || IsBusy() != 0)
        return PressTurn::Ran;
    if (mode == toolmode::kTinEdgeSwap && !click.edge)
        return PressTurn::Ran;
    if (mode == toolmode::kTinVertexEdit && !click.vertex)
        return PressTurn::Ran;
    // The face the picture showed in front under the click; hidden TINs and a
    // picture without faces offer none.
    if (mode == toolmode::kTinFaceDelete && m_settings.tinPictureMode == 0)
        return PressTurn::Ran;
    std::string failure;
    PressTurn turn = PressTurn::Ran;
    std::uint8_t edited = 0;
    CancelRefinement();
    {
        std::lock_guard lock(ViewMutex());
        // Under the lock, where a load counts itself: the clicked scene or nothing.
        if (SceneReplacedSince(click.at.shown))
            return PressTurn::SceneReplaced;
        CModelDataMng& store = ModelStore();
        const auto snapshot = [&] { PushUndoSnapshotLocked(kTinContent, failure); };
        if (mode == toolmode::kTinEdgeSwap) {
            const HoverPickCache::Edge& held = *click.edge;
            CVertexMng* tin = TinStore(store, held.kind, held.group);
            if (tin == nullptr || !EdgeStillThere(*tin, held.triangle, held.side, held.v1, held.v2))
                return PressTurn::ClickedGone;
            tinedit::SwapTinEdge(*tin, held.triangle, held.side, snapshot);
            edited = held.kind;
        } else if (mode == toolmode::kTinVertexEdit) {
            const HoverPickCache::Vertex& held = *click.vertex;
            CVertexMng* tin = TinStore(store, held.kind, held.group);
            if (tin == nullptr || held.index < 0 || held.index >= tin->GetVertexSize() ||
                (click.vertexAt && VertexAt(store, held.kind, held.group, held.index) != click.vertexAt))
                return PressTurn::ClickedGone;
            tinedit::RemoveTinVertex(*tin, held.index, m_settings.tinOption, snapshot);
            edited = held.kind;
        } else {
            const ScreenProjector& projector = click.at.projector;
            const auto hit = FrontFaceAt(store, projector, click.at.x, projector.ViewportHeight() - click.at.y);
            CVertexMng* tin = hit ? TinStore(store, hit->kind, hit->group) : nullptr;
            if (tin == nullptr)
                return PressTurn::Ran;
            tinedit::EraseTinTriangle(*tin, hit->triangle, snapshot);
            edited = hit->kind;
        }
        MarkTinKindForRebuild(edited);
        RebuildPickCache();
    }
    *attempted = 1;
    if (!failure.empty())
        ShowFilesMessage(failure, tessara::MB_OK | tessara::MB_ICONHAND);
    InvalidateScene();
    return turn;
}

int CModelViewerView::ApplyTinEdit(int x, int y)
{
    if (IsBusy() != 0 || !BuffersState().pick)
        return 0;
    int attempted = 0;
    RunTinEditClick(TakeTinEditClick(x, y), &attempted);
    return attempted;
}

ClickAct CModelViewerView::ViewClickPress(int x, int y)
{
    return [this, click = TakeTinEditClick(x, y)] { return RunViewClick(click); };
}

ClickTurn CModelViewerView::RunViewClick(const TinEditClick& click)
{
    // The click belongs to the tool on at its turn, after every press made before it.
    const std::uint8_t mode = m_toolMode;
    const unsigned tool = toolmode::CommandOf(mode);
    switch (mode) {
    case toolmode::kDistance:
    case toolmode::kReadout:
    case toolmode::kSection: return ClickTurn{RunMeasureClick(click.at, mode), tool};
    case toolmode::kTinVertexEdit:
    case toolmode::kTinEdgeSwap:
    case toolmode::kTinFaceDelete: {
        TinEditClick turn = click;
        if (click.at.mode != mode) {
            // The vertex or edge is the one the tool highlighted under the pointer:
            // a click made before the tool was on had none. A face is read from the
            // picture clicked.
            if (mode != toolmode::kTinFaceDelete) return ClickTurn{PressTurn::NotTaken, tool};
            turn.at.mode = mode;
        }
        int attempted = 0;
        return ClickTurn{RunTinEditClick(turn, &attempted), tool};
    }
    default: return ClickTurn{PressTurn::NotTaken, 0};
    }
}
