#pragma once

#include <optional>
#include <string>

namespace plugcommon {

// The unit a collected value is held in and the largest magnitude the quality tables
// print in it. No closure, difference, residual or standard deviation of a survey comes
// near 1000 km, and no angle difference reaches a full turn. A collected value that
// does (a broken sibling answer such as 1e300) is not a measurement, and printed it
// would overrun the table's fields and the CSV line: the evaluation refuses it instead.
struct HeldUnit {
    const char* symbol;
    double limit;   // values of this magnitude and more are refused
};

inline constexpr HeldUnit kHeldMetres{"m", 1.0e6};
inline constexpr HeldUnit kHeldCentimetres{"cm", 1.0e8};
inline constexpr HeldUnit kHeldMillimetres{"mm", 1.0e9};
inline constexpr HeldUnit kHeldSeconds{"秒", 1296000.0};   // one full turn in seconds of arc

// True for a value the tables can print: finite and below the unit's limit.
bool IsHeldValue(double value, const HeldUnit& unit);

// A collected value the evaluation refuses: where it would be printed (the quality
// table's row and column) and what it is, in the table's words.
struct UnheldValue {
    std::string element;    // "相対位置正確度 結果"
    std::string quantity;   // "基線ベクトルの環閉合差 ΔN"
    double value = 0.0;
    HeldUnit unit = kHeldMetres;
};

// What the calculation says of a refused value: the place, the quantity, the value
// and the limit.
std::string UnheldValueMessage(const UnheldValue& unheld);

// Walks the printed values in the order the texts print them and keeps the first one
// the tables cannot hold.
class HeldValueCheck {
public:
    explicit HeldValueCheck(std::string element);

    // Values checked from now on are printed under this row and column.
    void Element(std::string element);
    void Check(const std::string& quantity, double value, const HeldUnit& unit);
    const std::optional<UnheldValue>& Found() const { return m_found; }

private:
    std::string m_element;
    std::optional<UnheldValue> m_found;
};

} // namespace plugcommon
