/*
 * Reads and writes the body of a model file through a ModelArchive, with one function per section
 * that serves both storing and loading. The same calls run in both directions, so the stored
 * layout is exactly the order of those calls. Serialize drives the sections the content flags
 * name, after the rotation centre, frame and root flag, and then the display switches, texture
 * placement and structures. On loading, each count is first bounded by the bytes left through
 * CountFits, x and y must be finite, and a NaN elevation becomes kUnset. Files before 0x0102 lack
 * headers and show flags, which loading fills with defaults, and 0x0103 is read with the 0x0102
 * layout.
 */
#include "viewer/files/ModelFileSections.h"

#include "outside/CElmData.h"
#include "outside/CModelDataMng.h"
#include "outside/MTRX.h"
#include "platform/Parallel.h"
#include "outside/StoreMarkers.h"
#include "viewer/files/FileFormatConstants.h"
#include "viewer/files/GroupPointRecords.h"
#include "viewer/files/ModelArchive.h"
#include "viewer/files/SceneFrame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <cstring>
#include <memory>

namespace {

using namespace fileformat;

// Smallest sizes of records, so a count can be bounded by the bytes left.
constexpr std::uint64_t kGroupRecordMinBytes = 18;     // values and count, no header
// Three U32 vertex indices.
constexpr std::uint64_t kTriangleBytes = 12;
// Three F32 coordinates.
constexpr std::uint64_t kFloatPointBytes = 12;
// Kind U8, attribute I32, colour U32, Z F64 and an I32 point count: 1 + 4 + 4 + 8 + 4.
constexpr std::uint64_t kFigureMinBytes = 21;
// Three F64 coordinates.
constexpr std::uint64_t kPoint3Bytes = 24;
// Three F32 coordinates and a U32 colour.
constexpr std::uint64_t kPartPointBytes = 16;
// Two U32 vertex indices and a U32 value.
constexpr std::uint64_t kPartLineBytes = 12;
// Three F32 coordinates, a U32 colour and an F64 intensity.
constexpr std::uint64_t kViewCloudPointBytes = 24;
// Display switches stored by files before 0x0102; later files store the whole array.
constexpr int kDisplaySwitchesOld = 8;

std::uint16_t Effective(std::uint16_t version)
{
    // 0x0103 is read exactly as 0x0102 (only where it stops differs).
    return version == kModelVersion0103 ? kModelVersion0102 : version;
}

// A NaN elevation from a file is kept as kUnset.
float UnsetIfNaN(float z) { return std::isnan(z) ? float(kUnset) : z; }

// Only x and y are checked; elevations go through UnsetIfNaN instead. On false the archive has
// already failed, and callers return at once.
bool Finite(ModelArchive& ar, double x, double y)
{
    if (std::isfinite(x) && std::isfinite(y)) return true;
    ar.Fail("a coordinate is not a number");
    return false;
}

// The count of group records that leads a group section: storing, the groups the
// store holds; loading, as read, bounded by the bytes left at `minBytes` a record.
bool GroupRecordCount(ModelArchive& ar, const CModelDataMng& store, std::uint64_t minBytes, std::int32_t& count)
{
    // Storing counts only non-null groups, which matches the records the section loops write; for
    // example, groups {A, null, B} give 2. Loading starts at 0 and takes the count from the file.
    count = 0;
    if (ar.IsStoring()) {
        for (const auto& g : store.m_groups) count += g ? 1 : 0;
    }
    ar.I32(count);
    return ar.CountFits(count, minBytes, "the group count is larger than the file");
}

}  // namespace

void ModelFileSections::Serialize(ModelArchive& ar, CModelDataMng& store, ModelViewState& state,
                                  std::uint16_t flags, std::uint16_t version)
{
    // v is the layout version; version stays raw so that 0x0103 can be told apart below.
    const std::uint16_t v = Effective(version);
    for (float& c : state.rotationCentre) ar.F32(c);
    if (ar.IsLoading()) state.rotationCentreSet = true;
    Frame(ar, state.frame);
    // Files before 0x0102 hold no root flag, and the root is shown.
    if (v >= kModelVersion0102) {
        ar.I32(store.m_nShowRoot);
    } else {
        store.m_nShowRoot = 1;
    }
    // The section order here is the file's order, and Read and Save both depend on it.
    if (flags & kGroupPoints) GroupPoints(ar, store, state, v);
    if (flags & kGroupTins) GroupTins(ar, store, state, v);
    if (flags & kCadFigures) CadFigures(ar, store, v);
    if (flags & kPartDrawing) PartDrawing(ar, store, v);
    if (flags & kViewCloud) ViewCloud(ar, store, v);
    if ((flags & kCadTin) && v >= kModelVersion0102) CadTin(ar, store);
    // After a failure the trailing sections are skipped.
    if (!ar.Ok()) return;
    // A 0x0103 file ends after the sections above, so nothing more is read from it.
    if (ar.IsLoading() && version == kModelVersion0103) return;
    DisplaySwitches(ar, state, v);
    // A file that ends after the switches has no texture placement and no structures.
    // hasTexturePlacement is then not set here.
    if (ar.IsLoading() && ar.Remaining() == 0) return;
    TexturePlacement(ar, state);
    // True only when the placement was read completely.
    if (ar.IsLoading()) state.hasTexturePlacement = ar.Ok();
    // Structures come last, after the placement.
    if (flags & kStructures) Structures(ar, store);
}

void ModelFileSections::Matrix(ModelArchive& ar, MTRX& m)
{
    for (double& d : m.m) ar.F64(d);
    ar.U16(m.m_axis);
    // Checked on load only, after every value and the axis are read; the first non-finite value
    // fails the archive.
    if (ar.IsLoading()) {
        for (double d : m.m) {
            if (!std::isfinite(d)) {
                ar.Fail("a transform holds a value that is not a number");
                return;
            }
        }
    }
}

void ModelFileSections::Point3(ModelArchive& ar, double& x, double& y, double& z)
{
    ar.F64(x);
    ar.F64(y);
    ar.F64(z);
}

void ModelFileSections::Frame(ModelArchive& ar, SceneFrame& f)
{
    // Field order is the stored layout. Corners are F64 points, and the two byte blocks are stored
    // at their array sizes.
    for (PT& c : f.corners) Point3(ar, c.X(), c.Y(), c.Z());
    ar.I32(f.cornersSet);
    ar.I32(f.transformSet);
    ar.F64(f.value1);
    ar.F64(f.value2);
    ar.F64(f.baseElevation);
    ar.F64(f.value3);
    Matrix(ar, f.surveyTransform);
    ar.Bytes(f.tinBaseColour.data(), f.tinBaseColour.size());
    Matrix(ar, f.sectionTransform);
    for (std::int32_t& value : f.values4to7) ar.I32(value);
    ar.I16(f.value8);
    ar.I16(f.pointRenderMode);
    ar.I32(f.baseElevationMode);
    ar.I32(f.value9);
    ar.Bytes(f.value10.data(), f.value10.size());
    // A NaN base elevation is taken as unset, as with point elevations.
    if (ar.IsLoading() && std::isnan(f.baseElevation)) f.baseElevation = kUnset;
}

void ModelFileSections::GroupHeader(ModelArchive& ar, CPCloudMng& group, bool tinSection, std::uint16_t version,
                                    int index)
{
    // Files before 0x0102 store no header. The name is cleared, and the group and the section's
    // own show flag are set to shown; the name number is left as it is.
    if (version < kModelVersion0102) {
        group.m_name.clear();
        group.m_nShowGroup = 1;
        (tinSection ? group.m_nShowTin : group.m_nShowPCloud) = 1;
        return;
    }
    ar.CountedString(group.m_name);
    ar.I32(group.m_nNameNumber);
    // The remark and colour exist only in current-version files. Older ones load an empty remark
    // and the default colour for the record index; record 2, for example, gets
    // GetDefPointCloudGroupCol(2).
    if (version >= kModelVersionCurrent) {
        ar.Text256(group.m_memo);
        ar.U32(group.m_nColor);
    } else if (ar.IsLoading()) {
        group.m_memo.clear();
        group.m_nColor = CModelDataMng::GetDefPointCloudGroupCol(std::uint16_t(index));
    }
    ar.I32(group.m_nShowGroup);
    // The second flag is the TIN flag in the TIN section and the points flag in the points
    // section, so one header layout serves both.
    ar.I32(tinSection ? group.m_nShowTin : group.m_nShowPCloud);
}

void ModelFileSections::GroupPoints(ModelArchive& ar, CModelDataMng& store, ModelViewState& state,
                                    std::uint16_t version)
{
    std::int32_t count = 0;
    // A loaded count that cannot fit in the bytes left, at 18 bytes a record, stops the section.
    if (!GroupRecordCount(ar, store, kGroupRecordMinBytes, count)) return;
    state.groupPointRecords = count;
    int record = 0;
    // i walks the store slots and record counts the records. Storing skips null slots without
    // counting them. Loading adds a group for each record and takes it back by index i.
    for (int i = 0; ar.Ok() && record < count; ++i) {
        CPCloudMng* group = ar.IsStoring() ? store.GetGroup(i) : nullptr;
        if (ar.IsStoring() && group == nullptr) continue;
        if (ar.IsLoading()) {
            store.AddGroup(std::make_unique<CPCloudMng>());
            group = store.GetGroup(i);
        }
        GroupHeader(ar, *group, false, version, record);
        ar.I32(group->m_nValue1);
        ar.I32(group->m_nDataFlag);
        ar.I32(group->m_nValue3);
        ar.I16(group->m_nValue4);
        // Holds the group's own count when storing; on loading it is overwritten with the file's
        // count.
        std::int32_t points = group->GetCloudPointSize();
        ar.I32(points);
        if (ar.IsStoring()) {
            for (const auto& p : group->m_points) {
                // Stored as F64 coordinates and intensity with a U32 colour, although the group
                // holds float coordinates.
                double x = p.x, y = p.y, z = p.z, intensity = p.intensity;
                std::uint32_t colour = p.colour;
                Point3(ar, x, y, z);
                ar.U32(colour);
                ar.F64(intensity);
            }
        } else if (ar.CountFits(points, kGroupPointRecordBytes, "a group's point count is larger than the file")) {
            // The group's points are emptied only once the count fits, and are then read in parts.
            group->DeleteCloudPointAll();
            if (!ReadGroupPointRecords(ar, *group, points)) return;
        }
        ++record;
    }
}

bool ModelFileSections::ReadGroupPointRecords(ModelArchive& ar, CPCloudMng& group, std::int32_t count)
{
    // A count of zero or less reads nothing and reports the archive's state.
    if (count <= 0) return ar.Ok();
    // Converts one record and returns the failure text or nullptr. x and y are checked after
    // narrowing to float, so a finite double beyond float range, such as 1e40, is refused too. A
    // NaN z becomes kUnset, and a non-finite intensity becomes 0.
    const auto toPoint = [](const GroupPointRecord& r, CPCloudMng::CloudPoint& point) -> const char* {
        const float xf = float(r.x), yf = float(r.y);
        if (!std::isfinite(xf) || !std::isfinite(yf)) return "a coordinate is not a number";
        point = {xf, yf, std::isnan(r.z) ? float(kUnset) : float(r.z), r.colour,
                 std::isfinite(r.intensity) ? r.intensity : 0.0};
        return nullptr;
    };
    if (ReadGroupPointRecordsInParts(ar, group, std::uint64_t(count), "there is not enough memory for a group's points",
                                     toPoint))
        return ar.Ok();
    // On failure the partly read points are dropped, so the group is left with none rather than a
    // prefix.
    group.m_points.clear();
    return false;
}

void ModelFileSections::TinBody(ModelArchive& ar, CVertexMng& tin)
{
    // Triangles come before vertices in the layout, so their corners can only be checked after
    // Vertices has run.
    std::int32_t triangles = tin.GetTriangleCount();
    ar.I32(triangles);
    if (ar.IsStoring()) {
        for (auto& t : tin.m_triangles) {
            for (std::uint32_t& corner : t.m_idx) ar.U32(corner);
        }
    } else {
        if (!ar.CountFits(triangles, kTriangleBytes, "a triangle count is larger than the file")) return;
        // Loading empties the TIN before reading it, and TinChanged runs once the triangles are
        // in.
        tin.ClearVertex();
        tin.m_triangles.reserve(std::size_t(triangles));
        for (std::int32_t k = 0; k < triangles; ++k) {
            std::uint32_t a = 0, b = 0, c = 0;
            ar.U32(a);
            ar.U32(b);
            ar.U32(c);
            tin.m_triangles.emplace_back(a, b, c);
        }
        tin.TinChanged();
    }
    Vertices(ar, tin);
    if (ar.IsStoring() || !ar.Ok()) return;
    const auto vertices = std::uint32_t(tin.GetVertexSize());
    for (const auto& t : tin.m_triangles) {
        for (std::uint32_t corner : t.m_idx) {
            // Example: with 4 vertices, a corner of 4 or more fails the archive.
            if (corner >= vertices) {
                ar.Fail("a triangle refers to a vertex that does not exist");
                return;
            }
        }
    }
}

void ModelFileSections::Vertices(ModelArchive& ar, CVertexMng& store)
{
    // Serves the TINs and also the part vertices.
    std::int32_t vertices = store.GetVertexSize();
    ar.I32(vertices);
    if (ar.IsStoring()) {
        for (auto& vx : store.m_vertices) StoredFloatPoint(ar, vx.x, vx.y, vx.z);
        return;
    }
    if (!ar.CountFits(vertices, kFloatPointBytes, "a vertex count is larger than the file")) return;
    // The loop stops at the first non-finite x or y, and elevations pass through UnsetIfNaN.
    store.ReserveVertex(std::size_t(vertices));
    for (std::int32_t k = 0; k < vertices && ar.Ok(); ++k) {
        float x, y, z;
        StoredFloatPoint(ar, x, y, z);
        if (!Finite(ar, x, y)) return;
        store.AddVertex(x, y, UnsetIfNaN(z));
    }
    // The grid is built only for a nonempty set that was read in full.
    if (vertices > 0 && ar.Ok()) store.CVertexMng::CreateGrid();
}

void ModelFileSections::StoredFloatPoint(ModelArchive& ar, float& x, float& y, float& z)
{
    ar.F32(x);
    ar.F32(y);
    ar.F32(z);
}

void ModelFileSections::GroupTins(ModelArchive& ar, CModelDataMng& store, ModelViewState& state,
                                  std::uint16_t version)
{
    std::int32_t count = 0;
    // At least 16 bytes a record: two I32 values plus the triangle and vertex counts.
    if (!GroupRecordCount(ar, store, 16, count)) return;
    state.groupTinRecords = count;
    int record = 0;
    for (int i = 0; ar.Ok() && record < count; ++i) {
        // On loading, this takes the group the points section made at the same index, when there
        // is one. The header is read into it again, with the TIN flag as its second flag.
        CPCloudMng* group = store.GetGroup(i);
        if (ar.IsStoring() && group == nullptr) continue;
        if (ar.IsLoading() && group == nullptr) {
            // A snapshot of TINs only: the group itself stays the view's own.
            store.AddGroup(std::make_unique<CPCloudMng>());
            group = store.GetGroup(i);
        }
        GroupHeader(ar, *group, true, version, record);
        ar.I32(group->m_tinValue1);
        ar.I32(group->m_tinValue2);
        TinBody(ar, *group);
        ++record;
    }
}

void ModelFileSections::Figure(ModelArchive& ar, CElmData& figure, bool withExtras)
{
    ar.U8(figure.m_nKind);
    ar.I32(figure.m_nAttr);
    ar.U32(figure.m_nColor);
    ar.F64(figure.m_dZ);
    if (ar.IsLoading() && std::isnan(figure.m_dZ)) figure.m_dZ = kUnset;
    // A loaded figure starts with one empty point list, which the first list reads into.
    if (ar.IsLoading()) figure.m_ptLists.assign(1, {});
    // Stores or reads one point list: a count, then F64 points. Loading bounds the count at 24
    // bytes a point and stops at the first non-finite x or y.
    const auto list = [&](std::vector<PT>& points) {
        std::int32_t n = std::int32_t(points.size());
        ar.I32(n);
        if (ar.IsStoring()) {
            for (PT& p : points) Point3(ar, p.X(), p.Y(), p.Z());
            return;
        }
        if (!ar.CountFits(n, kPoint3Bytes, "a figure's point count is larger than the file")) return;
        points.reserve(std::size_t(n));
        for (std::int32_t k = 0; k < n; ++k) {
            double x, y, z;
            Point3(ar, x, y, z);
            if (!Finite(ar, x, y)) return;
            points.emplace_back(x, y, std::isnan(z) ? kUnset : z);
        }
    };
    // A figure with no lists is stored with a count of 0, so it reads back with one empty list.
    if (ar.IsStoring() && figure.m_ptLists.empty()) {
        std::vector<PT> none;
        list(none);
    } else {
        list(figure.m_ptLists[0]);
    }
    // Extras follow only for certain kinds. The reader applies the same test, which is why the
    // kind comes first in the record.
    if (withExtras && figure.m_nKind == CElmData::kKindExtraAttr) {
        ar.I32(figure.m_nAttr13[0]);
        ar.I32(figure.m_nAttr13[1]);
    }
    if (withExtras && figure.m_nKind == CElmData::kKindTwoLists) {
        // A second list is stored only when it has points, and present tells the reader whether
        // one follows.
        std::int32_t present = figure.m_ptLists.size() > 1 && !figure.m_ptLists[1].empty() ? 1 : 0;
        ar.I32(present);
        if (present != 0) {
            if (ar.IsLoading()) figure.m_ptLists.emplace_back();
            list(figure.m_ptLists[1]);
        }
    }
    if (ar.IsLoading() && ar.Ok()) {
        // Segments and the marker are derived data, rebuilt only when the figure was read in full.
        figure.RebuildSegments();
        figure.m_nKind31Marker = figure.m_nKind == CElmData::kKindMarked ? 1 : 0;
    }
}

namespace {

// The layer flags in the order a reader gives the kinds their layers: by the first
// figure of each kind in the list (RebuildCadLayers on a fresh store). The store's own
// layers keep the order the kinds came in, which a deleted figure or a kind emptied
// since leaves behind; written by that order, the flags would come back on other kinds.
std::array<std::int32_t, CModelDataMng::kCadLayerCount> LayerFlagsAsRead(const CModelDataMng& store)
{
    std::array<std::int32_t, CModelDataMng::kCadLayerCount> flags{};
    flags.fill(1);
    std::vector<std::uint8_t> kinds;
    for (const CElmData& figure : store.m_elmList) {
        // Once every layer slot has a kind, later kinds get no flag.
        if (kinds.size() == flags.size()) break;
        if (std::find(kinds.begin(), kinds.end(), figure.m_nKind) != kinds.end()) continue;
        const int layer = store.FindCadLayer(figure.m_nKind);
        // A kind the store has no layer for keeps 1 (shown).
        if (layer >= 0) flags[kinds.size()] = store.m_cadLayers[static_cast<std::size_t>(layer)].show;
        kinds.push_back(figure.m_nKind);
    }
    return flags;
}

}  // namespace

void ModelFileSections::CadFigures(ModelArchive& ar, CModelDataMng& store, std::uint16_t version)
{
    // Defaults to 1, so the figures of files before 0x0102 come back shown.
    std::array<std::int32_t, CModelDataMng::kCadLayerCount> layerShown{};
    layerShown.fill(1);
    // Storing writes the flags in the order a fresh reader rebuilds the layers, not in the store's
    // own order.
    if (ar.IsStoring()) layerShown = LayerFlagsAsRead(store);
    if (version >= kModelVersion0102) {
        ar.CountedString(store.m_cadName);
        ar.I32(store.m_nShowCAD);
        std::uint64_t layers = CModelDataMng::kCadLayerCount;
        ar.U64(layers);
        // The count is stored as U64. On loading it must fit in int64 and in the bytes left, at 4
        // bytes a layer.
        if (ar.IsLoading() && (layers > std::uint64_t(INT64_MAX) ||
                               !ar.CountFits(std::int64_t(layers), 4, "the layer count is larger than the file")))
            return;
        for (std::uint64_t i = 0; i < layers && ar.Ok(); ++i) {
            // Layers beyond kCadLayerCount are read and dropped; storing writes exactly
            // kCadLayerCount.
            std::int32_t shown = i < layerShown.size() ? layerShown[i] : 0;
            ar.I32(shown);
            if (i < layerShown.size()) layerShown[i] = shown;
        }
    } else {
        store.m_cadName.clear();
        store.m_nShowCAD = 1;
    }
    std::int32_t count = std::int32_t(store.m_elmList.size());
    ar.I32(count);
    if (ar.IsStoring()) {
        for (CElmData& figure : store.m_elmList) Figure(ar, figure, true);
        return;
    }
    if (!ar.CountFits(count, kFigureMinBytes, "the figure count is larger than the file")) return;
    store.m_elmList.reserve(std::size_t(count));
    for (std::int32_t i = 0; i < count && ar.Ok(); ++i) {
        CElmData figure;
        Figure(ar, figure, true);
        store.m_elmList.push_back(std::move(figure));
    }
    // RebuildCadLayers orders the layers by the first figure of each kind, the order the flags
    // were written in, so flag i lands on the layer it came from.
    store.RebuildCadLayers();
    for (std::size_t i = 0; i < layerShown.size(); ++i) store.m_cadLayers[i].show = layerShown[i];
}

void ModelFileSections::PartDrawing(ModelArchive& ar, CModelDataMng& store, std::uint16_t version)
{
    if (version >= kModelVersion0102) {
        ar.I32(store.m_nShowPart);
        ar.I32(store.m_nShowPartLn);
        ar.I32(store.m_nShowPartPt);
    } else {
        store.m_nShowPart = store.m_nShowPartLn = store.m_nShowPartPt = 1;
    }
    // The 3D and 2D part points are stored as one list, 3D first. Loading splits them again by
    // whether z carries an elevation.
    std::int32_t points = store.m_partPoint3D.GetCloudPointSize() + store.m_partPoint2D.GetCloudPointSize();
    ar.I32(points);
    if (ar.IsStoring()) {
        for (CPCloudMng* cloud : {&store.m_partPoint3D, &store.m_partPoint2D}) {
            for (auto& p : cloud->m_points) {
                StoredFloatPoint(ar, p.x, p.y, p.z);
                ar.U32(p.colour);
            }
        }
    } else if (ar.CountFits(points, kPartPointBytes, "the part point count is larger than the file")) {
        for (std::int32_t k = 0; k < points; ++k) {
            float x, y, z;
            std::uint32_t colour;
            StoredFloatPoint(ar, x, y, z);
            ar.U32(colour);
            if (!Finite(ar, x, y)) return;
            CPCloudMng& cloud = IsNoElevation(z) ? store.m_partPoint2D : store.m_partPoint3D;
            cloud.AddCloudPoint(x, y, UnsetIfNaN(z), colour, 0.0);
        }
    }
    // The part vertices come before the lines, so the lines' indices can be checked against them.
    Vertices(ar, store.m_partVertex);
    std::int32_t lines = std::int32_t(store.m_partLine3D.size() + store.m_partLine2D.size());
    ar.I32(lines);
    if (ar.IsStoring()) {
        for (auto* list : {&store.m_partLine3D, &store.m_partLine2D}) {
            for (auto& line : *list) {
                std::uint32_t a = std::uint32_t(line.v1), b = std::uint32_t(line.v2);
                ar.U32(a);
                ar.U32(b);
                ar.U32(line.value);
            }
        }
        return;
    }
    if (!ar.CountFits(lines, kPartLineBytes, "the part line count is larger than the file")) return;
    for (std::int32_t k = 0; k < lines; ++k) {
        std::uint32_t a = 0, b = 0, value = 0;
        ar.U32(a);
        ar.U32(b);
        ar.U32(value);
        float ax, ay, az, bx, by, bz;
        // A return of 0 from GetVertexVal marks a missing index. Both ends are checked before
        // anything is added.
        if (store.m_partVertex.GetVertexVal(a, ax, ay, az) == 0 || store.m_partVertex.GetVertexVal(b, bx, by, bz) == 0) {
            ar.Fail("a part line refers to a vertex that does not exist");
            return;
        }
        // A line with either end lacking an elevation goes to the 2D lists. Each end's coordinates
        // are also copied into that list's vertex store.
        const bool flat = IsNoElevation(az) || IsNoElevation(bz);
        (flat ? store.m_partLineVertex2D : store.m_partLineVertex3D).AddVertex(ax, ay, az);
        (flat ? store.m_partLineVertex2D : store.m_partLineVertex3D).AddVertex(bx, by, bz);
        (flat ? store.m_partLine2D : store.m_partLine3D).push_back({std::int32_t(a), std::int32_t(b), value});
    }
    // Grids are built only for nonempty point sets.
    if (store.m_partPoint3D.GetCloudPointSize() > 0) store.m_partPoint3D.CreateGrid();
    if (store.m_partPoint2D.GetCloudPointSize() > 0) store.m_partPoint2D.CreateGrid();
}

void ModelFileSections::ViewCloud(ModelArchive& ar, CModelDataMng& store, std::uint16_t version)
{
    CPCloudMng& cloud = store.m_viewCloud;
    // Files before 0x0102 store no show flags, and the view cloud is shown.
    if (version >= kModelVersion0102) {
        ar.I32(cloud.m_nShowGroup);
        ar.I32(cloud.m_nShowPCloud);
        ar.I32(cloud.m_nShowTin);
    } else {
        cloud.m_nShowGroup = cloud.m_nShowPCloud = cloud.m_nShowTin = 1;
    }
    TinBody(ar, cloud);
    if (!ar.Ok()) return;
    if (version < kModelVersion0102) {
        if (ar.IsLoading()) {
            // The oldest files keep no points: one per TIN vertex.
            for (const auto& v : cloud.m_vertices) cloud.AddCloudPoint(v.x, v.y, v.z, kViewCloudColour, 0.0);
            if (cloud.GetCloudPointSize() > 0) {
                // The data flag and the grid are set only for a nonempty cloud, as for newer files
                // below.
                cloud.m_nDataFlag = 1;
                cloud.CreateGrid();
            }
        }
        return;
    }
    // From 0x0102 the points follow the TIN: float coordinates, a U32 colour and an F64 intensity.
    std::int32_t points = cloud.GetCloudPointSize();
    ar.I32(points);
    if (ar.IsStoring()) {
        for (auto& p : cloud.m_points) {
            StoredFloatPoint(ar, p.x, p.y, p.z);
            ar.U32(p.colour);
            ar.F64(p.intensity);
        }
        return;
    }
    if (!ar.CountFits(points, kViewCloudPointBytes, "the view cloud's point count is larger than the file")) return;
    cloud.ReserveCloudPoint(std::size_t(points));
    for (std::int32_t k = 0; k < points; ++k) {
        float x, y, z;
        std::uint32_t colour;
        double intensity;
        StoredFloatPoint(ar, x, y, z);
        ar.U32(colour);
        ar.F64(intensity);
        if (!Finite(ar, x, y)) return;
        cloud.AddCloudPoint(x, y, UnsetIfNaN(z), colour, intensity);
    }
    if (points > 0) {
        cloud.m_nDataFlag = 1;
        cloud.CreateGrid();
    }
}

void ModelFileSections::CadTin(ModelArchive& ar, CModelDataMng& store)
{
    // The CAD show flag is stored here a second time, after the one in the figures section; on
    // loading this later value is the one kept.
    ar.I32(store.m_nShowCAD);
    ar.I32(store.m_nShowCADTin);
    TinBody(ar, store.m_cadTin);
}

void ModelFileSections::DisplaySwitches(ModelArchive& ar, ModelViewState& state, std::uint16_t version)
{
    // Example: a 0x0101 file stores 8 switches, and every later switch is set to 1. From 0x0102
    // the whole array is stored and read.
    const int stored = version < kModelVersion0102 ? kDisplaySwitchesOld : int(state.displaySwitches.size());
    for (int i = 0; i < stored; ++i) ar.I32(state.displaySwitches[std::size_t(i)]);
    for (std::size_t i = std::size_t(stored); i < state.displaySwitches.size(); ++i) state.displaySwitches[i] = 1;
}

void ModelFileSections::TexturePlacement(ModelArchive& ar, ModelViewState& state)
{
    // Every value is stored as F64, with no count.
    for (double& value : state.texturePlacement) ar.F64(value);
}

void ModelFileSections::Structures(ModelArchive& ar, CModelDataMng& store)
{
    // Six build sets, then six other kinds, each led by its show flag. Show flag index 0 is not
    // stored here.
    constexpr int kBuildSets = 6;
    constexpr int kOtherKinds = 6;
    ar.I32(store.m_nShow3DStructure);
    ar.I32(store.m_n3DStructureSwitch2);
    for (int s = 0; s < kBuildSets; ++s) TinBody(ar, store.m_structure[std::size_t(s)]);
    for (int k = 0; k < kOtherKinds; ++k) {
        ar.I32(store.m_nShowStructure[std::size_t(k + 1)]);
        TinBody(ar, store.m_structure[std::size_t(kBuildSets + k)]);
    }
    // The second stores of the twelve slots; files that end before them are complete.
    if (ar.IsLoading() && ar.Remaining() == 0) return;
    for (int s = CModelDataMng::kStructureSlotCount; s < CModelDataMng::kStructureStoreCount; ++s)
        TinBody(ar, store.m_structure[std::size_t(s)]);
}
