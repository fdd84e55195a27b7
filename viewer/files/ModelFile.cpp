/*
 * Saves, reads and installs whole model files and undo snapshots around
 * ModelFileSections::Serialize, which handles the body in both directions. Save writes the magic,
 * version and content flags through an AtomicFileWriter and commits only after the archive
 * flushes. Read fills a fresh scratch store in Loaded and leaves the live data untouched. A caller
 * then checks FitsInto (files) or FitsStep (undo snapshots) before Install or Restore; these clear
 * the live content the flags name and move the scratch content in. Groups are moved piece by
 * piece, so each live group keeps its viewer data, its tree items and any header fields the load
 * does not restore.
 */
#include "viewer/files/ModelFile.h"

#include "outside/CModelDataMng.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Files.h"
#include "viewer/files/FileFormatConstants.h"
#include "viewer/files/GroupIds.h"
#include "viewer/files/LayerShowFlags.h"
#include "viewer/files/ModelArchive.h"
#include "viewer/files/ModelFileSections.h"
#include "viewer/files/UndoStep.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sys/stat.h>

namespace {

using namespace fileformat;

// Added to every estimate, so even an empty store needs 1 GiB free to get past Save's free-space
// check.
constexpr std::uint64_t kSaveMarginBytes = 1ull << 30;

// Gives the folder to ask for free space. A bare file name has an empty parent, so "." (the
// working folder) is used: "model.dat" gives ".", and "/data/m.dat" gives "/data".
std::string FolderOf(const std::string& path)
{
    const auto parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// The version whose layout a file is read by: 0x0103 is read exactly as 0x0102.
std::uint16_t ReadAsVersion(std::uint16_t version)
{
    return version == kModelVersion0103 ? kModelVersion0102 : version;
}

// A group's header fields, to put back those an install leaves as they are.
struct HeaderValues {
    std::string name;
    std::int32_t number = 0;
    std::string memo;
    COLORREF colour = 0;
    std::int32_t shown = 1;
    std::int32_t pointsShown = 1;
    std::int32_t tinShown = 1;

    // Taken before a move overwrites the live group's fields.
    static HeaderValues Of(const CPCloudMng& g)
    {
        return {g.m_name, g.m_nNameNumber, g.m_memo, g.m_nColor, g.m_nShowGroup, g.m_nShowPCloud, g.m_nShowTin};
    }
    // Writes back only the fields whose bits are set in `fields`; the name bit carries the name
    // number with it.
    void PutBack(CPCloudMng& g, std::uint8_t fields) const
    {
        if (fields & kHeaderName) g.m_name = name, g.m_nNameNumber = number;
        if (fields & kHeaderMemo) g.m_memo = memo;
        if (fields & kHeaderColour) g.m_nColor = colour;
        if (fields & kHeaderShown) g.m_nShowGroup = shown;
        if (fields & kHeaderPointsShown) g.m_nShowPCloud = pointsShown;
        if (fields & kHeaderTinShown) g.m_nShowTin = tinShown;
    }
};

// Moves one group's points and the header fields `restored` from the file's group
// into a live one; the live group keeps its TIN, its other header fields and the
// viewer's data hung on it.
void InstallGroupPoints(CPCloudMng& live, CPCloudMng& file, std::uint16_t version, std::uint8_t restored)
{
    // Captured first because the whole-object move below replaces every header field of live with
    // the file's.
    const HeaderValues kept = HeaderValues::Of(live);
    // The TIN lives in the CVertexMng base. It is moved out and back so that the point install
    // does not replace a TIN that InstallGroupTin may have put in just before.
    CVertexMng tin = std::move(static_cast<CVertexMng&>(live));
    auto viewData = std::move(live.m_viewData);
    const auto treeItems = live.m_treeItems;
    live = std::move(file);
    static_cast<CVertexMng&>(live) = std::move(tin);
    // Rebuilt after the base is swapped back, so the grid is built over the kept TIN.
    live.CVertexMng::CreateGrid();
    live.m_viewData = std::move(viewData);
    live.m_treeItems = treeItems;
    // The points record holds no TIN flag, and older files no remark or colour.
    std::uint8_t keep = std::uint8_t(~restored | kHeaderTinShown);
    // keep is the complement of restored. With restored = kHeaderAll, only the TIN shown flag is
    // kept from live, so the value InstallGroupTin set survives. Files older than the current
    // version also keep the remark and colour, which GroupHeader only filled with defaults for
    // them.
    if (version < kModelVersionCurrent) keep |= kHeaderMemo | kHeaderColour;
    kept.PutBack(live, keep);
}

// Replaces only the CVertexMng base (the TIN) of live, so its points and viewer data stay. Of the
// restored fields, it takes the name, shown and TIN-shown flags from the file's group, and the
// remark and colour only from current-version files. Example: kHeaderAll on an older file sets the
// name, shown and TIN shown only.
void InstallGroupTin(CPCloudMng& live, CPCloudMng& file, std::uint16_t version, std::uint8_t restored)
{
    static_cast<CVertexMng&>(live) = std::move(static_cast<CVertexMng&>(file));
    std::uint8_t fields = restored & (kHeaderName | kHeaderShown | kHeaderTinShown);
    if (version >= kModelVersionCurrent) fields |= restored & (kHeaderMemo | kHeaderColour);
    HeaderValues::Of(file).PutBack(live, fields);
}

// A whole cloud replaced; the viewer's data and tree items of the live one stay.
void ReplaceCloud(CPCloudMng& live, CPCloudMng& file)
{
    auto viewData = std::move(live.m_viewData);
    const auto treeItems = live.m_treeItems;
    live = std::move(file);
    live.m_viewData = std::move(viewData);
    live.m_treeItems = treeItems;
}

// Empties both parts of a cloud: its points and its TIN.
void ClearCloud(CPCloudMng& cloud)
{
    cloud.ClearCloudPoint();
    cloud.ClearVertex();
}

}  // namespace

ModelFile::Loaded::Loaded() = default;
ModelFile::Loaded::~Loaded() = default;

// Sums over the groups, skipping null slots, and counts only the parts the flags save. Example:
// with points and TINs, a group of 1,000 points, 500 triangles and 300 vertices adds 36,000 +
// 9,600 bytes, before the margin.
std::uint64_t ModelFile::EstimateBytes(const CModelDataMng& store, std::uint16_t flags)
{
    std::uint64_t bytes = 0;
    for (const auto& group : store.m_groups) {
        if (!group) continue;
        if (flags & kGroupPoints) bytes += 36ull * std::uint64_t(group->GetCloudPointSize());
        if (flags & kGroupTins)
            bytes += 12ull * std::uint64_t(group->GetTriangleCount() + group->GetVertexSize());
    }
    return bytes + kSaveMarginBytes;
}

ModelFile::SaveResult ModelFile::Save(const std::string& path, CModelDataMng& store, ModelViewState& state,
                                      std::uint16_t flags, Durability durability)
{
    // The file is made before the free space is asked: a folder that takes no file
    // (read-only, not ours) says so, whatever room its disk has.
    tessara::AtomicFileWriter writer(path);
    if (!writer.Open()) return SaveResult::CannotCreate;
    // When the free space cannot be asked, the save is tried: a full disk still
    // fails cleanly below, leaving the old file.
    const auto free = tessara::FreeBytes(FolderOf(path));
    // free is empty when the query failed, and then the check is skipped. A shortfall is recorded
    // as a system failure with ENOSPC for the path being saved, and no byte of the body is
    // written.
    if (free && *free < EstimateBytes(store, flags)) {
        tessara::RecordSaveFailure({tessara::SaveFailure::Kind::System, ENOSPC, path});
        return SaveResult::NoSpace;
    }
    // The archive writes through the writer; a failed write shows up in Flush below.
    ModelArchive ar = ModelArchive::ForStoring(
        [&writer](const std::uint8_t* data, std::size_t size) { return writer.Write(data, size); });
    // Header order, read back the same way by Read: U32 magic, U16 version, U16 content flags,
    // then the sections. Locals are used because the archive calls take references.
    std::uint32_t magic = kArchiveMagic;
    std::uint16_t version = kModelVersionCurrent;
    ar.U32(magic);
    ar.U16(version);
    ar.U16(flags);
    ModelFileSections::Serialize(ar, store, state, flags, version);
    // On a failed flush the temporary file is discarded, so the old file at path stays as it was.
    if (!ar.Flush()) {
        writer.Discard();
        return SaveResult::WriteFailed;
    }
    // Model files use a synced commit; undo snapshots (Scratch) skip the disk sync.
    const bool committed = durability == Durability::Synced ? writer.Commit() : writer.CommitUnsynced();
    return committed ? SaveResult::Ok : SaveResult::WriteFailed;
}

ModelFile::LoadResult ModelFile::Read(const std::string& path, Loaded& out)
{
    struct stat st {};
    // A failed stat is taken as a missing file before the archive is opened, so that case gets its
    // own result.
    if (::stat(path.c_str(), &st) != 0) return LoadResult::Missing;
    ModelArchive ar = ModelArchive::ForLoadingFile(path);
    if (!ar.Ok()) {
        out.error = ar.FailureReason();
        return LoadResult::CannotOpen;
    }
    std::uint32_t magic = 0;
    ar.U32(magic);
    // A file too short for the magic fails the archive, and that also counts as WrongMagic.
    if (!ar.Ok() || magic != kArchiveMagic) return LoadResult::WrongMagic;
    ar.U16(out.version);
    // Versions outside oldest..current are refused before any section is read. out.version keeps
    // the value for LoadFailureReason.
    if (!ar.Ok() || out.version < kModelVersionOldest || out.version > kModelVersionCurrent)
        return LoadResult::WrongVersion;
    ar.U16(out.flags);
    // A fresh scratch store and state on every Read, so nothing from an earlier Read carries into
    // this one.
    out.scratch = std::make_unique<CModelDataMng>();
    out.state = ModelViewState();
    ModelFileSections::Serialize(ar, *out.scratch, out.state, out.flags, out.version);
    if (!ar.Ok()) {
        out.error = ar.FailureReason();
        // Dropping the scratch makes FitsInto and FitsStep refuse this Loaded, so a damaged file
        // cannot be installed.
        out.scratch.reset();
        return LoadResult::Damaged;
    }
    return LoadResult::Ok;
}

std::string ModelFile::LoadFailureReason(LoadResult result, const Loaded& loaded)
{
    switch (result) {
    case LoadResult::Ok: return "no failure";
    case LoadResult::Missing: return "no such file";
    case LoadResult::CannotOpen: return loaded.error;
    case LoadResult::WrongMagic: return "not a model file";
    case LoadResult::WrongVersion: {
        char text[64];
        // Example: version 0x0200 gives "version 0x0200 is not one this viewer reads"; the 64-byte
        // buffer holds that text with room to spare.
        std::snprintf(text, sizeof text, "version 0x%04X is not one this viewer reads", unsigned(loaded.version));
        return text;
    }
    case LoadResult::Damaged: return "damaged: " + loaded.error;
    case LoadResult::DoesNotFit: return "its group records name groups the scene does not hold";
    }
    // Reached only for a value outside the enumerators.
    return "unknown failure";
}

bool ModelFile::FitsInto(const Loaded& in, const CModelDataMng& live)
{
    if (!in.scratch) return false;
    // With every flag, Install replaces the live groups wholesale, so the live group count does
    // not matter. Only TIN records beyond the point records are refused.
    if (in.flags == kEverything) {
        // The TIN section never creates groups of its own.
        return !(in.flags & kGroupPoints) || in.state.groupTinRecords <= in.state.groupPointRecords;
    }
    // Otherwise records go by index into existing live groups, so every index below either count
    // must name a live group. Example: 3 point records need live groups 0, 1 and 2.
    for (int records : {in.state.groupPointRecords, in.state.groupTinRecords}) {
        for (int i = 0; i < records; ++i) {
            if (live.GetGroup(i) == nullptr) return false;
        }
    }
    return true;
}

void ModelFile::ClearContent(CModelDataMng& store, ModelViewState& state, std::uint16_t flags,
                             std::uint16_t version)
{
    // kEverything drops the group objects themselves. Other flags empty the named parts of each
    // group but keep the objects, which Install and Restore then fill.
    if (flags == kEverything) {
        store.ClearGroups();
    } else {
        for (const auto& group : store.m_groups) {
            if (!group) continue;
            if (flags & kGroupPoints) group->DeleteCloudPointAll();
            if (flags & kGroupTins) group->DeleteMeash();
        }
    }
    if (flags & kCadFigures) {
        store.ClearCadFigures();
        // For files before 0x0102 the CAD TIN is cleared with the figures. InstallSections takes
        // no CAD TIN from such files, so it stays empty.
        if (version < kModelVersion0102) ClearCloud(store.m_cadTin);
    }
    if (flags & kViewCloud) ClearCloud(store.m_viewCloud);
    if (flags & kPartDrawing) store.ClearPartDrawing();
    if (flags & kCadTin) ClearCloud(store.m_cadTin);
    if (flags & kStructures) store.ClearStructures();
    // Cleared for any flags; InstallSections always sets the frame again from the file.
    state.frame.Clear();
}

void ModelFile::Install(Loaded& in, CModelDataMng& live, ModelViewState& liveState, const ClearFn& clear)
{
    CModelDataMng& file = *in.scratch;
    const std::uint16_t flags = in.flags;
    // Installs use the layout version, but the clear is given the file's raw version.
    const std::uint16_t version = ReadAsVersion(in.version);
    if (clear)
        clear(flags, in.version);
    else
        ClearContent(live, liveState, flags, in.version);

    // The root's show flag is taken from the file here; Restore leaves it alone.
    live.m_nShowRoot = file.m_nShowRoot;
    if (flags == kEverything) {
        live.m_groups = std::move(file.m_groups);
    } else {
        // TINs go in first. InstallGroupPoints then moves the file group in but keeps the TIN just
        // installed, and with kHeaderAll it keeps only the TIN shown flag from live, the one the
        // TIN install set. The live group must exist at each index, which FitsInto checks.
        for (int i = 0; i < in.state.groupTinRecords; ++i)
            InstallGroupTin(*live.GetGroup(i), *file.GetGroup(i), version, kHeaderAll);
        for (int i = 0; i < in.state.groupPointRecords; ++i)
            InstallGroupPoints(*live.GetGroup(i), *file.GetGroup(i), version, kHeaderAll);
    }
    InstallSections(in, live, liveState);
}

bool ModelFile::FitsStep(const Loaded& in, const UndoStep& step)
{
    // A kEverything file is refused as a snapshot. Each section present must hold exactly one
    // record per group the step saved, because record i goes to savedGroups[i]; a count of 0 means
    // the section is absent.
    if (!in.scratch || in.flags == kEverything) return false;
    for (int records : {in.state.groupPointRecords, in.state.groupTinRecords}) {
        if (records > 0 && std::size_t(records) != step.savedGroups.size()) return false;
    }
    return true;
}

void ModelFile::Restore(Loaded& in, const UndoStep& step, CModelDataMng& live, ModelViewState& liveState,
                        const ClearFn& clear)
{
    CModelDataMng& file = *in.scratch;
    const std::uint16_t version = ReadAsVersion(in.version);
    // The layers' boxes stay as the user left them, as the groups' do (judged
    // before the clear).
    const LayerShowFlags shown = LayerShowFlags::Of(live);
    // Id 0 (no id) is never listed, so groups without an id are kept as they are.
    const auto listed = [](const std::vector<std::uint64_t>& ids, std::uint64_t id) {
        return id != 0 && std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    // The groups as they stand, without those the command added; of each group the
    // snapshot holds, the header fields it puts back (judged before the clear).
    struct Place {
        std::unique_ptr<CPCloudMng> group;
        bool saved = false;
    };
    std::vector<Place> places;
    std::map<std::uint64_t, std::uint8_t> restored;
    // Groups the command added are skipped, left in live.m_groups and destroyed by its clear()
    // below; the rest keep their order in places. The fields to restore for each saved group
    // depend on whether it now has points and whether it has triangles.
    for (auto& g : live.m_groups) {
        const std::uint64_t id = g ? groupid::Peek(*g) : 0;
        if (listed(step.addedGroups, id)) continue;
        Place place{std::move(g), listed(step.savedGroups, id)};
        if (place.saved)
            restored[id] = step.FieldsToRestore(id, place.group->GetCloudPointSize() > 0,
                                                place.group->GetTriangleCount() > 0);
        places.push_back(std::move(place));
    }
    // A saved group that has gone since comes back.
    for (std::uint64_t id : step.savedGroups) {
        if (restored.count(id) != 0) continue;
        auto group = std::make_unique<CPCloudMng>();
        groupid::Give(*group, id);
        // A recreated group takes every header field from the snapshot and is appended after the
        // existing groups.
        restored[id] = kHeaderAll;
        places.push_back({std::move(group), true});
    }
    // The clear sees only the groups the snapshot holds: every other group keeps its
    // data, flags and buffers. They all go back to their places after it.
    live.m_groups.clear();
    // For the clear, live.m_groups holds only the saved groups, in places order.
    for (Place& place : places)
        if (place.saved) live.m_groups.push_back(std::move(place.group));
    if (clear)
        clear(in.flags, in.version);
    else
        ClearContent(live, liveState, in.flags, in.version);
    // FitsStep refused kEverything, so ClearContent empties these groups without removing them.
    // The vector still lines up with the saved places, and next walks both in the same order.
    std::size_t next = 0;
    for (Place& place : places)
        if (place.saved) place.group = std::move(live.m_groups[next++]);
    live.m_groups.clear();
    // Groups go back in places order: surviving groups where they stood, recreated ones at the
    // end.
    for (Place& place : places) live.m_groups.push_back(std::move(place.group));

    // Unlike a model file's, the root's box stays as the user left it.
    for (int i = 0; i < in.state.groupTinRecords; ++i) {
        // Record i belongs to savedGroups[i]. The group is looked up by id because it may stand at
        // another index now. TINs go in before points, as in Install.
        const std::uint64_t id = step.savedGroups[std::size_t(i)];
        InstallGroupTin(*live.GetGroup(groupid::Find(live, id)), *file.GetGroup(i), version, restored[id]);
    }
    for (int i = 0; i < in.state.groupPointRecords; ++i) {
        const std::uint64_t id = step.savedGroups[std::size_t(i)];
        InstallGroupPoints(*live.GetGroup(groupid::Find(live, id)), *file.GetGroup(i), version, restored[id]);
    }
    InstallSections(in, live, liveState);
    // Runs after InstallSections, so the layer flags it copied from the file give way to those
    // captured before the clear, as step.layersShownSet directs.
    shown.PutBack(live, step.layersShownSet);
}

void ModelFile::InstallSections(Loaded& in, CModelDataMng& live, ModelViewState& liveState)
{
    CModelDataMng& file = *in.scratch;
    const std::uint16_t flags = in.flags;
    const std::uint16_t version = ReadAsVersion(in.version);
    liveState.rotationCentre = in.state.rotationCentre;
    // The rotation centre counts as set after any install, whatever the file held.
    liveState.rotationCentreSet = true;
    liveState.frame = in.state.frame;
    if (flags & kCadFigures) {
        live.m_cadName = std::move(file.m_cadName);
        live.m_nShowCAD = file.m_nShowCAD;
        live.m_elmList = std::move(file.m_elmList);
        // The layer list is copied; the other CAD members are moved out of the scratch store.
        live.m_cadLayers = file.m_cadLayers;
        live.m_cadLayerIndex = std::move(file.m_cadLayerIndex);
    }
    if (flags & kPartDrawing) {
        live.m_nShowPart = file.m_nShowPart;
        live.m_nShowPartLn = file.m_nShowPartLn;
        live.m_nShowPartPt = file.m_nShowPartPt;
        live.m_partPoint3D = std::move(file.m_partPoint3D);
        live.m_partPoint2D = std::move(file.m_partPoint2D);
        live.m_partVertex = std::move(file.m_partVertex);
        live.m_partLineVertex3D = std::move(file.m_partLineVertex3D);
        live.m_partLineVertex2D = std::move(file.m_partLineVertex2D);
        live.m_partLine3D = std::move(file.m_partLine3D);
        live.m_partLine2D = std::move(file.m_partLine2D);
    }
    if (flags & kViewCloud) ReplaceCloud(live.m_viewCloud, file.m_viewCloud);
    // Files before 0x0102 hold no CAD TIN section, so the live CAD TIN stays as the clear left it.
    if ((flags & kCadTin) && version >= kModelVersion0102) {
        live.m_nShowCAD = file.m_nShowCAD;
        live.m_nShowCADTin = file.m_nShowCADTin;
        ReplaceCloud(live.m_cadTin, file.m_cadTin);
    }
    if (flags & kStructures) {
        live.m_nShow3DStructure = file.m_nShow3DStructure;
        live.m_n3DStructureSwitch2 = file.m_n3DStructureSwitch2;
        live.m_nShowStructure = file.m_nShowStructure;
        live.m_structure = std::move(file.m_structure);
    }
    // 0x0103 files end before the display switches (Serialize stops there), so the live switches
    // stay.
    if (in.version != kModelVersion0103) liveState.displaySwitches = in.state.displaySwitches;
    // Set only when Serialize read the placement; otherwise the live placement stays.
    if (in.state.hasTexturePlacement) liveState.texturePlacement = in.state.texturePlacement;
}
