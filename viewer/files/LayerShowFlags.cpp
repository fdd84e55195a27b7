/*
 * Keeps each layer show flag with whether the store held the data it shows. Of takes them from a
 * store, ChangedIn gives as LayerShownField bits the flags that differ in a later store, and
 * PutBack writes the kept values into a store. The sixteen fixed flags are reached by index
 * through FlagAt, HoldsDataOf and kBits, which must list them in the same order; CAD figure-kind
 * layers are kept by id.
 */
#include "viewer/files/LayerShowFlags.h"

#include "outside/CModelDataMng.h"
#include "viewer/files/UndoStep.h"

namespace {

// Indices 9 to 15 map to m_nShowStructure[0] to [6]; for example i = 11 is m_nShowStructure[2].
constexpr std::size_t kFirstFeatureKind = 9;

// The seven feature kinds share one bit, so a change to any of them marks, and that bit in
// fromSnapshot leaves, all seven together.
constexpr std::array<std::uint16_t, 16> kBits = {
    kLayerCad,          kLayerCadTin,       kLayerPart,         kLayerPartPoints,   kLayerPartLines,
    kLayerCloud,        kLayerCloudPoints,  kLayerCloudTin,     kLayerFeatures,     kLayerFeatureKinds,
    kLayerFeatureKinds, kLayerFeatureKinds, kLayerFeatureKinds, kLayerFeatureKinds, kLayerFeatureKinds,
    kLayerFeatureKinds,
};

// The flag at i, writable through a store that is.
template <class Store>
decltype(auto) FlagAt(Store& s, std::size_t i)
{
    // The parentheses make decltype(auto) yield a reference, const for a const store, so Of and
    // ChangedIn read and PutBack assigns through one switch.
    switch (i) {
    case 0: return (s.m_nShowCAD);
    case 1: return (s.m_nShowCADTin);
    case 2: return (s.m_nShowPart);
    case 3: return (s.m_nShowPartPt);
    case 4: return (s.m_nShowPartLn);
    case 5: return (s.m_viewCloud.m_nShowGroup);
    case 6: return (s.m_viewCloud.m_nShowPCloud);
    case 7: return (s.m_viewCloud.m_nShowTin);
    case 8: return (s.m_nShow3DStructure);
    default: return (s.m_nShowStructure[i - kFirstFeatureKind]);
    }
}

bool HoldsDataOf(const CModelDataMng& s, std::size_t i)
{
    const bool cadTin = s.m_cadTin.GetTriangleCount() > 0;
    const bool cloudPoints = s.m_viewCloud.GetCloudPointSize() > 0;
    const bool cloudTin = s.m_viewCloud.GetTriangleCount() > 0;
    // A root layer holds data when any of its sub-layers' data exists: the CAD root also counts
    // its elements.
    switch (i) {
    case 0: return !s.m_elmList.empty() || cadTin;
    case 1: return cadTin;
    case 2: return s.PartPointCount() + s.PartLineCount() > 0;
    case 3: return s.PartPointCount() > 0;
    case 4: return s.PartLineCount() > 0;
    case 5: return cloudPoints || cloudTin;
    case 6: return cloudPoints;
    case 7: return cloudTin;
    case 8:
        for (int k = 0; k < CModelDataMng::kStructureKindCount; ++k)
            if (s.StructureKindTriangles(k) > 0) return true;
        return false;
    default: return s.StructureKindTriangles(static_cast<int>(i - kFirstFeatureKind)) > 0;
    }
}

}  // namespace

LayerShowFlags LayerShowFlags::Of(const CModelDataMng& store)
{
    // Keeps m_fixed and the structure kinds the same size.
    static_assert(kFirstFeatureKind + CModelDataMng::kStructureKindCount == kFixedFlags);
    LayerShowFlags flags;
    for (std::size_t i = 0; i < kFixedFlags; ++i) flags.m_fixed[i] = {FlagAt(store, i), HoldsDataOf(store, i)};
    for (const CModelDataMng::CadLayer& layer : store.m_cadLayers) {
        if (!layer.present) continue;
        bool holds = false;
        // A kind layer holds data when any element in the list has that kind.
        for (const CElmData& e : store.m_elmList) holds = holds || e.m_nKind == layer.id;
        flags.m_cadKinds[layer.id] = {layer.show, holds};
    }
    return flags;
}

std::uint16_t LayerShowFlags::ChangedIn(const CModelDataMng& now) const
{
    std::uint16_t changed = 0;
    for (std::size_t i = 0; i < kFixedFlags; ++i)
        if (FlagAt(now, i) != m_fixed[i].value) changed |= kBits[i];
    for (const CModelDataMng::CadLayer& layer : now.m_cadLayers) {
        const auto kept = m_cadKinds.find(layer.id);
        // Only layers present now and kept here are compared; any difference sets the one
        // kLayerCadKinds bit.
        if (layer.present && kept != m_cadKinds.end() && kept->second.value != layer.show) changed |= kLayerCadKinds;
    }
    return changed;
}

void LayerShowFlags::PutBack(CModelDataMng& store, std::uint16_t fromSnapshot) const
{
    for (std::size_t i = 0; i < kFixedFlags; ++i)
        if (m_fixed[i].holdsData && !(fromSnapshot & kBits[i])) FlagAt(store, i) = m_fixed[i].value;
    // One bit covers every CAD kind layer, so naming it leaves them all as the snapshot set them.
    if (fromSnapshot & kLayerCadKinds) return;
    for (CModelDataMng::CadLayer& layer : store.m_cadLayers) {
        const auto kept = m_cadKinds.find(layer.id);
        if (layer.present && kept != m_cadKinds.end() && kept->second.holdsData) layer.show = kept->second.value;
    }
}
