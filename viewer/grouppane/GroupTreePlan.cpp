/*
 * Turns the model store into a flat, parent-linked plan of the group tree: the root, each
 * point-cloud group with its point and TIN children, CAD figures by layer, 3D features by kind,
 * the part drawing and the DEM cloud. PlanTree also writes to the store. It names unnamed groups
 * and strips the names of emptied ones. It also resets to 1 the show flag of every node it leaves
 * out, so a node that returns starts shown. Keys carry group ids, which FindGroup turns back into
 * positions, and ShowFlag maps a key back to the flag its node was built from.
 */
#include "viewer/grouppane/GroupTreePlan.h"

#include "outside/CModelDataMng.h"
#include "viewer/commands/GroupRegistration.h"
#include "viewer/commands/SceneCounters.h"
#include "viewer/files/GroupIds.h"

#include <unordered_set>

namespace grouptree {

namespace {

NodeKey Key(NodeKind kind, std::uint64_t group = 0, int slot = 0) { return NodeKey{kind, group, slot}; }

// The count goes through FormatThousands and follows the head in parentheses.
std::string Counted(const char* head, std::int64_t count) { return std::string(head) + " (" + FormatThousands(count) + ")"; }

// Indexed by structure kind, the same index FeatureKind keys carry in slot.
const char* const kFeatureTexts[CModelDataMng::kStructureKindCount] = {"建物", "道路橋", "照明灯", "電柱", "高塔", "鉄道", "煙突"};

// Gives every unnamed group with data the name "SurfLook" and the lowest number
// whose display name no other group shows.
void NameUnnamedGroups(CModelDataMng& store)
{
    // Only named groups with data reserve their display names first, so an unnamed group never
    // takes a name another group already shows.
    std::unordered_set<std::string> taken;
    for (const auto& g : store.m_groups)
        if (g && !g->m_name.empty() && (g->GetCloudPointSize() > 0 || g->GetTriangleCount() > 0))
            taken.insert(grouping::DisplayName(*g));
    for (const auto& g : store.m_groups) {
        if (!g || !g->m_name.empty() || (g->GetCloudPointSize() == 0 && g->GetTriangleCount() == 0))
            continue;
        g->m_name = kUnnamedGroup;
        // Numbers are tried from 0 up. insert's second member is true only for a display name not
        // yet taken, and inserting it also reserves that name for the unnamed groups after. With
        // numbers 0 and 1 taken, the group gets 2.
        for (std::int32_t n = 0;; ++n) {
            g->m_nNameNumber = n;
            if (taken.insert(grouping::DisplayName(*g)).second)
                break;
        }
    }
}

} // namespace

std::uint64_t PeekGroupId(const CPCloudMng& group) { return groupid::Peek(group); }

std::uint64_t GroupId(CPCloudMng& group) { return groupid::Of(group); }

std::int64_t FindGroup(const CModelDataMng& store, std::uint64_t id) { return groupid::Find(store, id); }

// Codes not listed give an empty string, so the CadType node's text then starts with the count.
std::string GetCadTypeName(int code)
{
    switch (code) {
    case 3: return "点パーツ";
    case 4: return "線パーツ";
    case 5: return "混合パーツ";
    case 11: return "点";
    case 12: return "線";
    case 13: return "ポリライン";
    case 15: return "円";
    case 16: return "円弧";
    case 17: return "楕円";
    case 18: return "楕円弧";
    case 19: return "寸法線";
    case 20: return "円弧寸法線";
    case 21: return "引き出し線";
    case 31: return "文字";
    case 41: return "ラスタ";
    case 42: return "スプライン";
    case 43: return "ベジェ";
    case 46: return "ハッチング";
    case 47: return "ペイント";
    case 48: return "パターンハッチ";
    case 49: return "クロソイド";
    case 50: return "作図点";
    case 102: return "面パーツ(多角形)";
    case 103: return "面パーツ(円)";
    default: return {};
    }
}

std::int64_t FeatureTriangles(const CModelDataMng& store, int kind)
{
    return store.StructureKindTriangles(kind);
}

std::vector<PlanNode> PlanTree(CModelDataMng& store)
{
    std::vector<PlanNode> plan;
    const NodeKey root = Key(NodeKind::Root);
    // The root is its own parent and is the only entry whose last field is true.
    plan.push_back({root, root, "3Dデータ", kImageRoot, store.m_nShowRoot != 0, true});
    const auto add = [&](NodeKey key, NodeKey parent, std::string text, int image, std::int32_t flag) {
        plan.push_back({key, parent, std::move(text), image, flag != 0, false});
    };

    // Point-cloud groups.
    NameUnnamedGroups(store);
    for (const auto& g : store.m_groups) {
        if (!g)
            continue;
        const std::int64_t points = g->GetCloudPointSize();
        const std::int64_t triangles = g->GetTriangleCount();
        // An emptied group gets no node; its flags return to 1 and its name and number are
        // cleared, which frees the name for the name checks.
        if (points == 0 && triangles == 0) {
            g->m_nShowGroup = g->m_nShowPCloud = g->m_nShowTin = 1;
            g->m_name.clear();
            g->m_nNameNumber = 0;
            continue;
        }
        // The children reuse the group's id through group.group, so their keys stay valid when
        // groups move.
        const NodeKey group = Key(NodeKind::Group, GroupId(*g));
        add(group, root, grouping::DisplayName(*g) + " (点群)", kImageGroup, g->m_nShowGroup);
        if (points > 0)
            add(Key(NodeKind::GroupPoints, group.group), group, Counted("点", points), kImagePoints, g->m_nShowPCloud);
        else
            g->m_nShowPCloud = 1;
        if (triangles > 0)
            add(Key(NodeKind::GroupTin, group.group), group, Counted("TIN", triangles), kImageTin, g->m_nShowTin);
        else
            g->m_nShowTin = 1;
    }

    // CAD.
    const std::int64_t cadTriangles = store.m_cadTin.GetTriangleCount();
    if (!store.m_elmList.empty() || cadTriangles > 0) {
        const NodeKey cad = Key(NodeKind::CadRoot);
        add(cad, root, store.m_cadName.empty() ? std::string("CAD (SurfLook)") : store.m_cadName + " (CAD)", kImageSection,
            store.m_nShowCAD);
        for (int s = 0; s < CModelDataMng::kCadLayerCount; ++s) {
            auto& layer = store.m_cadLayers[static_cast<std::size_t>(s)];
            // A layer not marked present counts 0 figures, so it gets no node and its show flag
            // returns to 1.
            std::int64_t count = 0;
            if (layer.present)
                for (const CElmData& e : store.m_elmList)
                    count += e.m_nKind == layer.id ? 1 : 0;
            if (count > 0)
                add(Key(NodeKind::CadType, 0, s), cad, GetCadTypeName(layer.id) + " (" + FormatThousands(count) + ")",
                    kImageCadType, layer.show);
            else
                layer.show = 1;
        }
        if (cadTriangles > 0)
            add(Key(NodeKind::CadTin), cad, Counted("TIN", cadTriangles), kImageTin, store.m_nShowCADTin);
        else
            store.m_nShowCADTin = 1;
    } else {
        // With neither figures nor a CAD TIN, every CAD flag is reset and the CAD name is dropped.
        store.m_nShowCAD = store.m_nShowCADTin = 1;
        for (auto& layer : store.m_cadLayers)
            layer.show = 1;
        store.m_cadName.clear();
    }

    // 3D features.
    std::int64_t featureCounts[CModelDataMng::kStructureKindCount];
    std::int64_t featureTotal = 0;
    // The counts are kept so each kind's triangles are asked for once; their total decides whether
    // the features section appears.
    for (int k = 0; k < CModelDataMng::kStructureKindCount; ++k)
        featureTotal += featureCounts[k] = FeatureTriangles(store, k);
    if (featureTotal > 0) {
        const NodeKey features = Key(NodeKind::FeatureRoot);
        add(features, root, "3次元地物 (TIN)", kImageSection, store.m_nShow3DStructure);
        for (int k = 0; k < CModelDataMng::kStructureKindCount; ++k) {
            if (featureCounts[k] > 0)
                add(Key(NodeKind::FeatureKind, 0, k), features, Counted(kFeatureTexts[k], featureCounts[k]), kImageTin,
                    store.m_nShowStructure[static_cast<std::size_t>(k)]);
            else
                store.m_nShowStructure[static_cast<std::size_t>(k)] = 1;
        }
    } else {
        store.m_nShow3DStructure = 1;
        store.m_nShowStructure.fill(1);
    }

    // A section of a root and up to two children; an absent child's flag, or all
    // three flags without data, go back to 1.
    struct Child {
        NodeKind kind;
        const char* head;
        std::int64_t count;
        int image;
        // A reference, so the assignments inside section write the store's own flags.
        std::int32_t& flag;
    };
    // Suppose the part has 0 points and 5 lines: the part root and its lines child are added, and
    // m_nShowPartPt returns to 1. With both counts 0, no node is added and all three flags become
    // 1.
    const auto section = [&](NodeKind kind, const char* text, std::int32_t& rootFlag, Child first, Child last) {
        if (first.count == 0 && last.count == 0) {
            rootFlag = first.flag = last.flag = 1;
            return;
        }
        const NodeKey sectionKey = Key(kind);
        add(sectionKey, root, text, kImageSection, rootFlag);
        for (Child* c : {&first, &last}) {
            if (c->count > 0)
                add(Key(c->kind), sectionKey, Counted(c->head, c->count), c->image, c->flag);
            else
                c->flag = 1;
        }
    };
    section(NodeKind::PartRoot, "パート図", store.m_nShowPart,
            {NodeKind::PartPoints, "測点", store.PartPointCount(), kImagePoints, store.m_nShowPartPt},
            {NodeKind::PartLines, "結線", store.PartLineCount(), kImageLines, store.m_nShowPartLn});
    CPCloudMng& cloud = store.m_viewCloud;
    section(NodeKind::CloudRoot, "標高 (DEM)", cloud.m_nShowGroup,
            {NodeKind::CloudPoints, "点", cloud.GetCloudPointSize(), kImagePoints, cloud.m_nShowPCloud},
            {NodeKind::CloudTin, "TIN", cloud.GetTriangleCount(), kImageTin, cloud.m_nShowTin});
    return plan;
}

// Returns null for a group no longer found or a slot out of range. The CadType case checks only
// the range, not whether the layer is present.
std::int32_t* ShowFlag(CModelDataMng& store, const NodeKey& key)
{
    switch (key.kind) {
    case NodeKind::Root: return &store.m_nShowRoot;
    case NodeKind::Group:
    case NodeKind::GroupPoints:
    case NodeKind::GroupTin: {
        const std::int64_t i = FindGroup(store, key.group);
        if (i < 0)
            return nullptr;
        CPCloudMng& g = *store.m_groups[static_cast<std::size_t>(i)];
        return key.kind == NodeKind::Group ? &g.m_nShowGroup : key.kind == NodeKind::GroupPoints ? &g.m_nShowPCloud : &g.m_nShowTin;
    }
    case NodeKind::CadRoot: return &store.m_nShowCAD;
    case NodeKind::CadType:
        if (key.slot < 0 || key.slot >= CModelDataMng::kCadLayerCount)
            return nullptr;
        return &store.m_cadLayers[static_cast<std::size_t>(key.slot)].show;
    case NodeKind::CadTin: return &store.m_nShowCADTin;
    case NodeKind::FeatureRoot: return &store.m_nShow3DStructure;
    case NodeKind::FeatureKind:
        if (key.slot < 0 || key.slot >= CModelDataMng::kStructureKindCount)
            return nullptr;
        return &store.m_nShowStructure[static_cast<std::size_t>(key.slot)];
    case NodeKind::PartRoot: return &store.m_nShowPart;
    case NodeKind::PartPoints: return &store.m_nShowPartPt;
    case NodeKind::PartLines: return &store.m_nShowPartLn;
    case NodeKind::CloudRoot: return &store.m_viewCloud.m_nShowGroup;
    case NodeKind::CloudPoints: return &store.m_viewCloud.m_nShowPCloud;
    case NodeKind::CloudTin: return &store.m_viewCloud.m_nShowTin;
    }
    return nullptr;
}

} // namespace grouptree
