#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Header fields of a point-cloud group, as bits.
enum GroupHeaderField : std::uint8_t {
    kHeaderName = 0x01,         // name and its number
    kHeaderMemo = 0x02,
    kHeaderColour = 0x04,
    kHeaderShown = 0x08,        // the group's own show flag
    kHeaderPointsShown = 0x10,
    kHeaderTinShown = 0x20,
    kHeaderAll = 0x3F,
};

// Show flags of the layers beside the groups, as bits.
enum LayerShownField : std::uint16_t {
    kLayerCad = 0x0001,           // the CAD root
    kLayerCadKinds = 0x0002,      // the layers of the CAD figure kinds
    kLayerCadTin = 0x0004,
    kLayerPart = 0x0008,          // the part drawing's root
    kLayerPartPoints = 0x0010,
    kLayerPartLines = 0x0020,
    kLayerCloud = 0x0040,         // the elevation data's root
    kLayerCloudPoints = 0x0080,
    kLayerCloudTin = 0x0100,
    kLayerFeatures = 0x0200,      // the 3D features' root
    kLayerFeatureKinds = 0x0400,
};

// One entry of an undo list: the snapshot file and what the file does not say. A
// snapshot's group records follow the store's list as it was; the step names the
// group behind each record by its id, so the undo finds it wherever it stands now.
struct UndoStep {
    // A header field the command set on a group that stays.
    struct HeaderSet {
        std::uint64_t group = 0;
        std::uint8_t fields = 0;
    };

    std::string file;
    // The ids of the groups whose records the snapshot holds, in record order.
    std::vector<std::uint64_t> savedGroups;
    // Groups the command added: the undo removes them.
    std::vector<std::uint64_t> addedGroups;
    std::vector<HeaderSet> headersSet;
    // Layer show flags (LayerShownField bits) the command changed: the undo puts
    // them back; the others stay as the user has them (see LayerShowFlags).
    std::uint16_t layersShownSet = 0;
    // The command replaces the TIN picture: the undo puts back the one kept beside
    // the snapshot (UndoList::PictureName), or none when none was kept.
    bool pictureReplaced = false;

    // The header fields the undo puts back on a saved group: those the command
    // set, and those of data the group has lost (an emptied group's name and show
    // flags are reset by the group pane). Fields of data it still has keep their
    // present values, so what was renamed, recoloured or shown since stays.
    std::uint8_t FieldsToRestore(std::uint64_t group, bool hasPoints, bool hasTin) const;
};
