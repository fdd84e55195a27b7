/*
 * Store-side edits made from the group pane: checking a typed group name against the other groups'
 * display names, copying a point-cloud group under a free "(n)" name right after its source, and
 * emptying the data behind a tree node. CheckGroupName feeds OtherDisplayNames into
 * CheckNameAmong, and CopyCloudGroup relies on CopyName. DeleteNodeData dispatches on the node
 * kind to the clearing helpers. Those helpers record in the returned DeleteWork which pick state
 * the view must redo. StoredItems lets a caller compare totals before and after a deletion.
 */
#include "viewer/grouppane/GroupEdits.h"

#include "outside/CModelDataMng.h"
#include "platform/Cp932.h"
#include "viewer/commands/GroupRegistration.h"
#include "viewer/dialogs/NameText.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace grouptree {

// The checks stop at the first problem, in this order: empty after cutting to kGroupNameBytes and
// trimming, then NameText's refusal, then an exact, case-sensitive match among the given display
// names. check.name is filled even when a problem is set.
NameCheck CheckNameAmong(const std::string& typed, const std::vector<std::string>& otherDisplayNames)
{
    NameCheck check;
    check.name = NameText::CutAndTrim(typed, kGroupNameBytes);
    if (check.name.empty())
        check.problem = "グループ名を入力してください。";
    else if (std::string refusal = NameText::Refusal("グループ名", check.name); !refusal.empty())
        check.problem = std::move(refusal);
    else if (std::find(otherDisplayNames.begin(), otherDisplayNames.end(), check.name) != otherDisplayNames.end())
        check.problem = "\"" + check.name + "\" は既に存在しています。";  // the name is data, never a format
    return check;
}

// A self of 0 excludes no group. Groups with neither points nor triangles are skipped, because
// PlanTree gives them no node and clears their names.
std::vector<std::string> OtherDisplayNames(const CModelDataMng& store, std::uint64_t self)
{
    std::vector<std::string> names;
    for (const auto& g : store.m_groups) {
        if (!g || (self != 0 && PeekGroupId(*g) == self))
            continue;
        if (g->GetCloudPointSize() == 0 && g->GetTriangleCount() == 0)
            continue;  // emptied: no node, no name
        names.push_back(grouping::DisplayName(*g));
    }
    return names;
}

NameCheck CheckGroupName(const CModelDataMng& store, std::uint64_t self, const std::string& typed)
{
    return CheckNameAmong(typed, OtherDisplayNames(store, self));
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    // Only 'A' to 'Z' are folded; every other byte, CP932 lead and trail bytes included, must
    // match exactly. Unequal sizes fail before any byte is compared.
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

std::optional<std::string> CopyName(const CModelDataMng& store, const std::string& base)
{
    // For each n the base is cut so that base plus suffix fit kGroupNameBytes. For "(12)", which
    // is 4 bytes, the base keeps at most 256 bytes.
    for (int n = 1; n <= kCopyNumbers; ++n) {
        const std::string suffix = "(" + std::to_string(n) + ")";
        const std::string name = tessara::CutToCp932Bytes(base, kGroupNameBytes - suffix.size()) + suffix;
        // This compares against each group's stored m_name, not its display name, and ignores
        // case. A group named "a(1)" therefore makes a copy of "A" take "A(2)".
        const bool taken = std::any_of(store.m_groups.begin(), store.m_groups.end(),
                                       [&](const auto& g) { return g && SameNameIgnoringCase(g->m_name, name); });
        if (!taken)
            return name;
    }
    return std::nullopt;
}

std::int64_t CopyCloudGroup(CModelDataMng& store, std::int64_t i)
{
    CPCloudMng* source = store.GetGroup(i);
    if (source == nullptr || source->GetCloudPointSize() == 0)
        return -1;
    const std::optional<std::string> name = CopyName(store, source->m_name);
    if (!name)
        return -1;
    auto copy = std::make_unique<CPCloudMng>();
    copy->m_name = *name;
    copy->m_memo = source->m_memo;
    // The colour is the store's default for the copy's position i + 1, narrowed to 16 bits.
    copy->m_nColor = CModelDataMng::GetDefPointCloudGroupCol(static_cast<std::uint16_t>(i + 1));
    // Coordinates, colour and value in order; the same points index the same grid.
    copy->CopyPointsFrom(*source);
    copy->m_nDataFlag = 1;
    // The copy goes right after the source, so later groups move down one position. The source is
    // then hidden, and the answer is InsertGroup's.
    const int at = store.InsertGroup(i + 1, std::move(copy));
    source->m_nShowGroup = 0;
    return at;
}

// Each kind maps to a fixed set of snapshot flags, and kinds of one subtree share a set. Root has
// none, and DeleteNodeData refuses it for that reason.
std::optional<std::uint16_t> DeleteSnapshotFlags(NodeKind kind)
{
    switch (kind) {
    case NodeKind::Group: return 0x03;
    case NodeKind::GroupPoints: return 0x01;
    case NodeKind::GroupTin: return 0x02;
    case NodeKind::CadRoot: return 0x24;
    case NodeKind::CadType: return 0x04;
    case NodeKind::CadTin: return 0x20;
    case NodeKind::PartRoot:
    case NodeKind::PartPoints:
    case NodeKind::PartLines: return 0x10;
    case NodeKind::CloudRoot:
    case NodeKind::CloudPoints:
    case NodeKind::CloudTin: return 0x08;
    case NodeKind::FeatureRoot:
    case NodeKind::FeatureKind: return 0x40;
    case NodeKind::Root: return std::nullopt;
    }
    return std::nullopt;
}

namespace {

// Emptying points sets clearPickBuckets and emptying a mesh sets rebuildPickCache; the flags
// accumulate in one DeleteWork across calls.
void ClearPoints(CPCloudMng& c, DeleteWork& work)
{
    c.DeleteCloudPointAll();
    work.clearPickBuckets = true;
}

void ClearMesh(CVertexMng& tin, DeleteWork& work)
{
    tin.DeleteMeash();
    work.rebuildPickCache = true;
}

void ClearCadTin(CModelDataMng& store, DeleteWork& work)
{
    ClearMesh(store.m_cadTin, work);
    store.m_cadTin.DeleteCloudPointAll();
}

void ClearPartLines(CModelDataMng& store)
{
    store.m_partVertex.ClearVertex();
    store.m_partLineVertex3D.ClearVertex();
    store.m_partLineVertex2D.ClearVertex();
    store.m_partLine3D.clear();
    store.m_partLine2D.clear();
}

void ClearFeatureKind(CModelDataMng& store, int kind, DeleteWork& work)
{
    const auto clearSlot = [&](int s) {
        ClearMesh(store.m_structure[static_cast<std::size_t>(s)], work);
        ClearMesh(store.m_structure[static_cast<std::size_t>(s + CModelDataMng::kStructureSlotCount)], work);
    };
    // Kind 0 clears slots 0 to 5, and kind k from 1 up clears only slot 5 + k. Each slot is
    // cleared together with its twin kStructureSlotCount further on, so kind 2 clears slot 7 and 7
    // + kStructureSlotCount. Out-of-range kinds clear nothing.
    if (kind == 0)
        for (int s = 0; s < 6; ++s)
            clearSlot(s);
    else if (kind > 0 && kind < CModelDataMng::kStructureKindCount)
        clearSlot(5 + kind);
}

} // namespace

std::int64_t StoredItems(const CModelDataMng& store)
{
    // Every count is converted to std::int64_t before it is added.
    const auto tin = [](const CVertexMng& t) { return static_cast<std::int64_t>(t.GetVertexSize()) + static_cast<std::int64_t>(t.GetTriangleCount()); };
    const auto cloud = [&](const CPCloudMng& c) { return static_cast<std::int64_t>(c.GetCloudPointSize()) + tin(c); };
    std::int64_t n = static_cast<std::int64_t>(store.m_elmList.size()) + cloud(store.m_cadTin) +
                     cloud(store.m_viewCloud) + store.PartPointCount() + store.PartLineCount() + tin(store.m_partVertex);
    for (int i = 0; i < store.GetGroupCount(); ++i)
        if (const CPCloudMng* g = store.GetGroup(i))
            n += cloud(*g);
    for (const CVertexMng& s : store.m_structure)
        n += tin(s);
    return n;
}

DeleteWork DeleteNodeData(CModelDataMng& store, const NodeKey& key)
{
    DeleteWork work;
    // A kind without snapshot flags (Root) returns with done still false.
    if (!DeleteSnapshotFlags(key.kind))
        return work;
    switch (key.kind) {
    case NodeKind::Group:
    case NodeKind::GroupPoints:
    case NodeKind::GroupTin: {
        // The key holds a group id, not a position. A group gone since the tree was built makes
        // FindGroup fail and leaves done false.
        CPCloudMng* g = store.GetGroup(FindGroup(store, key.group));
        if (g == nullptr)
            return work;
        // Group clears both points and mesh, GroupPoints only the points, and GroupTin only the
        // mesh.
        if (key.kind != NodeKind::GroupTin)
            ClearPoints(*g, work);
        if (key.kind != NodeKind::GroupPoints)
            ClearMesh(*g, work);
        break;
    }
    case NodeKind::CadRoot:
        store.m_elmList.clear();
        work.clearSelection = true;
        ClearCadTin(store, work);
        break;
    case NodeKind::CadType: {
        // A slot out of range, or a layer not marked present, deletes nothing. Otherwise every
        // figure whose kind equals the layer's id is erased.
        if (key.slot < 0 || key.slot >= CModelDataMng::kCadLayerCount ||
            !store.m_cadLayers[static_cast<std::size_t>(key.slot)].present)
            return work;
        const std::uint8_t code = store.m_cadLayers[static_cast<std::size_t>(key.slot)].id;
        std::erase_if(store.m_elmList, [&](const CElmData& e) { return e.m_nKind == code; });
        work.clearSelection = true;
        break;
    }
    case NodeKind::CadTin: ClearCadTin(store, work); break;
    case NodeKind::PartRoot:
        store.m_partPoint3D.DeleteCloudPointAll();
        store.m_partPoint2D.DeleteCloudPointAll();
        ClearPartLines(store);
        break;
    case NodeKind::PartPoints:
        store.m_partPoint3D.DeleteCloudPointAll();
        store.m_partPoint2D.DeleteCloudPointAll();
        break;
    case NodeKind::PartLines: ClearPartLines(store); break;
    case NodeKind::CloudRoot:
        ClearMesh(store.m_viewCloud, work);
        ClearPoints(store.m_viewCloud, work);
        break;
    case NodeKind::CloudPoints: ClearPoints(store.m_viewCloud, work); break;
    case NodeKind::CloudTin: ClearMesh(store.m_viewCloud, work); break;
    case NodeKind::FeatureRoot:
        for (int k = 0; k < CModelDataMng::kStructureKindCount; ++k)
            ClearFeatureKind(store, k, work);
        break;
    case NodeKind::FeatureKind: ClearFeatureKind(store, key.slot, work); break;
    case NodeKind::Root: return work;
    }
    // This is reached only through a break, so each early return above leaves done and
    // releaseAllBuffers false.
    work.done = true;
    work.releaseAllBuffers = true;
    return work;
}

} // namespace grouptree
