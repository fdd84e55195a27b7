/*
 * Implements parsing, rounding, stepping and formatting with NumberText and tessara::RoundDecimal.
 * TakeText and Step follow one pattern: round with Shown, test with Contains, and write only on
 * success.
 */
#include "viewer/dialogs/DecimalRange.h"

#include "platform/Numbers.h"
#include "viewer/dialogs/NumberText.h"

bool DecimalRange::TakeText(std::string_view text, double& value) const
{
    const auto parsed = NumberText::ParseDecimal(text);
    if (!parsed)
        return false;
    // With max 100 and 3 decimals, 100.0004 rounds to 100 and is taken.
    const double shown = Shown(*parsed);
    if (!Contains(shown))
        return false;
    value = shown;
    return true;
}

double DecimalRange::Shown(double value) const
{
    return tessara::RoundDecimal(value, m_decimals);
}

bool DecimalRange::Step(double& value, double delta) const
{
    const double next = Shown(value + delta);
    if (!Contains(next))
        return false;
    value = next;
    return true;
}

std::string DecimalRange::Format(double value) const
{
    return NumberText::FormatDecimal(value, m_decimals);
}
