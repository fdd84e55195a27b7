/*
 * Decides whether a collected value can be printed in its unit and words the message for one that
 * cannot. HeldValueCheck keeps only the first refused value across a run of Check calls, tagged
 * with the element set at that time.
 */
#include "plugins/common/HeldValueCheck.h"

#include <cmath>
#include <utility>

#include "platform/Numbers.h"

namespace plugcommon {

bool IsHeldValue(double value, const HeldUnit& unit)
{
    // NaN and infinities fail isfinite. The limit is exclusive, so 1e6 m is refused and 999999.9 m
    // is held.
    return std::isfinite(value) && std::fabs(value) < unit.limit;
}

std::string UnheldValueMessage(const UnheldValue& unheld)
{
    const std::string symbol = unheld.unit.symbol;
    return "計算に使えない値があるため、計算できませんでした。\n" + unheld.element + "：" + unheld.quantity + " " +
           tessara::ShortestText(unheld.value) + " " + symbol + "\n（扱える値は " +
           tessara::FormatFixed(unheld.unit.limit, 0) + " " + symbol + " 未満です）";
}

HeldValueCheck::HeldValueCheck(std::string element)
    : m_element(std::move(element))
{
}

void HeldValueCheck::Element(std::string element)
{
    m_element = std::move(element);
}

void HeldValueCheck::Check(const std::string& quantity, double value, const HeldUnit& unit)
{
    // Once a value is found, later checks are ignored, so the message names the first refused
    // value in print order.
    if (m_found || IsHeldValue(value, unit))
        return;
    m_found = UnheldValue{m_element, quantity, value, unit};
}

} // namespace plugcommon
