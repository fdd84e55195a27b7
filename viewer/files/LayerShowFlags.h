#pragma once

#include <array>
#include <cstdint>
#include <map>

class CModelDataMng;

// The show flags of the layers beside the groups (the CAD root, its figure kinds
// and TIN, the part drawing, the elevation data, the 3D features), each with
// whether the store held the data it shows. An undo takes them before it restores
// a snapshot and puts back those of data the store held, so a layer the user
// showed or hid since the command stays so; the flags of data the store had lost,
// and those the command itself changed, come from the snapshot.
class LayerShowFlags {
public:
    static LayerShowFlags Of(const CModelDataMng& store);
    // The LayerShownField bits of the flags that differ in `now` from these.
    std::uint16_t ChangedIn(const CModelDataMng& now) const;
    // Writes the kept flags of data the store held back into it, except those
    // named by `fromSnapshot` (LayerShownField bits).
    void PutBack(CModelDataMng& store, std::uint16_t fromSnapshot) const;

private:
    struct Flag {
        std::int32_t value = 1;
        bool holdsData = false;
    };
    // CAD root and TIN, the part drawing's three, the elevation data's three, the
    // 3D features' root and its seven kinds.
    static constexpr std::size_t kFixedFlags = 16;

    std::array<Flag, kFixedFlags> m_fixed{};
    std::map<std::uint8_t, Flag> m_cadKinds;  // by figure kind, the layers present
};
