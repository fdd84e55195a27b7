/*
 * Tests the number rules the dialogs share: NumberText parses and formats numbers, IntRange and
 * DecimalRange take typed text or a step into a value only when the result lies within their
 * bounds, NumericKeyFilter judges each typed text, and ColorDialogPlacement places a dialog near
 * the cursor. Every test builds its own objects and needs no running dialog. The locale test alone
 * changes process-wide state, and it restores that state before it ends.
 */
#include "viewer/dialogs/ColorDialogService.h"
#include "viewer/dialogs/DecimalRange.h"
#include "viewer/dialogs/IntRange.h"
#include "viewer/dialogs/NumberText.h"
#include "viewer/dialogs/NumericKeyFilter.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

namespace {

// One text with what each parser should return; nullopt means refused. The cases show ParseInteger
// refusing any point that ParseDecimal accepts, blanks around a number allowed but a blank inside
// refused.
struct ParseCase {
    const char* name;
    const char* text;
    std::optional<long long> integer;
    std::optional<double> decimal;
};

class NumberTextParse : public ::testing::TestWithParam<ParseCase> {};

// Both parsers read the same text, so one row checks a whole number against both and shows "0.25"
// as a decimal only.
TEST_P(NumberTextParse, TakesOnlyWholeNumbers)
{
    const ParseCase& c = GetParam();
    EXPECT_EQ(NumberText::ParseInteger(c.text), c.integer);
    EXPECT_EQ(NumberText::ParseDecimal(c.text), c.decimal);
}

// The int_overflow row is refused as an integer, since twenty nines exceed long long, yet
// ParseDecimal still takes it as a double.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberTextParse,
    ::testing::Values(ParseCase{"empty", "", std::nullopt, std::nullopt},
                      ParseCase{"blanks", "   ", std::nullopt, std::nullopt},
                      ParseCase{"letters", "abc", std::nullopt, std::nullopt},
                      ParseCase{"trailing_letter", "12a", std::nullopt, std::nullopt},
                      ParseCase{"exponent", "1e3", std::nullopt, std::nullopt},
                      ParseCase{"hex", "0x10", std::nullopt, std::nullopt},
                      ParseCase{"inf", "inf", std::nullopt, std::nullopt},
                      ParseCase{"nan", "nan", std::nullopt, std::nullopt},
                      ParseCase{"sign_only", "-", std::nullopt, std::nullopt},
                      ParseCase{"point_only", ".", std::nullopt, std::nullopt},
                      ParseCase{"two_points", "1.2.3", std::nullopt, std::nullopt},
                      ParseCase{"comma", "0,50", std::nullopt, std::nullopt},
                      ParseCase{"blank_inside", "1 2", std::nullopt, std::nullopt},
                      ParseCase{"padded", " 5 ", 5LL, 5.0},
                      ParseCase{"plus", "+7", 7LL, 7.0},
                      ParseCase{"minus", "-12", -12LL, -12.0},
                      ParseCase{"decimal", "0.25", std::nullopt, 0.25},
                      ParseCase{"leading_point", ".5", std::nullopt, 0.5},
                      ParseCase{"trailing_point", "-5.", std::nullopt, -5.0},
                      ParseCase{"int_overflow", "99999999999999999999", std::nullopt, 99999999999999999999.0}),
    [](const auto& info) { return std::string(info.param.name); });

// German writes 0,5 with a comma, so moving both Qt's default locale and C's LC_NUMERIC there
// shows whether formatting and parsing depend on them; both are put back afterwards, because later
// tests in the process would otherwise run under German numbers.
TEST(NumberText, FormatsInTheCLocaleWhateverTheUserLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // where installed; the C locale otherwise
    EXPECT_EQ(NumberText::FormatDecimal(0.5, 2), "0.50");
    EXPECT_EQ(NumberText::ParseDecimal(NumberText::FormatDecimal(0.5, 2)), 0.5);
    // -0.00001 rounds to zero at two decimals and must come out as "0.00", with no minus sign.
    EXPECT_EQ(NumberText::FormatDecimal(-0.00001, 2), "0.00");
    EXPECT_EQ(NumberText::FormatDecimal(100.0, 4), "100.0000");
    std::setlocale(LC_NUMERIC, previous.c_str());
    QLocale::setDefault(before);
}

// start is the value before TakeText and expected the value after; any text that is not an integer
// within [min, max] leaves start untouched.
struct IntRangeCase {
    const char* name;
    int min, max;
    const char* text;
    int start;
    int expected;
};

class IntRangeText : public ::testing::TestWithParam<IntRangeCase> {};

TEST_P(IntRangeText, KeepsTheOldValueUnlessANumberInRange)
{
    const auto& c = GetParam();
    int value = c.start;
    // With bounds 1 to 100 and start 50, "0" and "101" both leave 50, while "1" and "100" are
    // taken, so both bounds are inclusive.
    IntRange(c.min, c.max).TakeText(c.text, value);
    EXPECT_EQ(value, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IntRangeText,
    ::testing::Values(IntRangeCase{"min", 1, 100, "1", 50, 1}, IntRangeCase{"max", 1, 100, "100", 50, 100},
                      IntRangeCase{"below", 1, 100, "0", 50, 50}, IntRangeCase{"above", 1, 100, "101", 50, 50},
                      IntRangeCase{"empty_level", 0, 255, "", 7, 7},
                      IntRangeCase{"overflow", 0, 255, "99999999999", 7, 7},
                      IntRangeCase{"decimal_text", 0, 255, "1.5", 7, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// decimals is how many places the range rounds to; start and expected work as in IntRangeCase.
struct DecimalCase {
    const char* name;
    double min, max;
    int decimals;
    const char* text;
    double start;
    double expected;
};

class DecimalRangeText : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalRangeText, KeepsTheOldValueUnlessANumberInRange)
{
    const auto& c = GetParam();
    double value = c.start;
    DecimalRange(c.min, c.max, c.decimals).TakeText(c.text, value);
    EXPECT_EQ(value, c.expected);
}

// Rounding comes before the bound check: "1000.00005" rounds at four places to 1000.0001, which is
// past 1000, so the value stays at 100; "0.00004" rounds to 0.0000, below the minimum 0.0001, and
// is refused too.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalRangeText,
    ::testing::Values(DecimalCase{"edge_min", 0.0001, 1000.0, 4, "0.0001", 100, 0.0001},
                      DecimalCase{"edge_max", 0.0001, 1000.0, 4, "1000", 100, 1000.0},
                      DecimalCase{"too_big", 0.0001, 1000.0, 4, "5000", 100, 100},
                      DecimalCase{"zero_edge", 0.0001, 1000.0, 4, "0", 100, 100},
                      DecimalCase{"emptied_elevation", -9999.9999, 9999.9999, 4, "", 12.5, 12.5},
                      DecimalCase{"letters_elevation", -9999.9999, 9999.9999, 4, "abc", 12.5, 12.5},
                      DecimalCase{"negative", -9999.9999, 9999.9999, 4, "-9999.9999", 12.5, -9999.9999},
                      DecimalCase{"exponent", 0.0, 10.0, 2, "1e0", 0.3, 0.3},
                      DecimalCase{"spacing_20", 0.0, 10.0, 2, "20", 0.3, 0.3},
                      // The value is the number shown: rounded once, then the range.
                      DecimalCase{"shown_down", -9999.9999, 9999.9999, 4, "50.09996", 12.5, 50.1},
                      DecimalCase{"shown_up", -9999.9999, 9999.9999, 4, "50.10004", 12.5, 50.1},
                      DecimalCase{"shown_half_up", 0.0, 10.0, 3, "0.0145", 0.3, 0.015},
                      DecimalCase{"radius_1_004", 0.01, 100.0, 2, "1.004", 0.8, 1.0},
                      DecimalCase{"shown_max", 0.0001, 1000.0, 4, "1000.00004", 100, 1000.0},
                      DecimalCase{"shown_past_max", 0.0001, 1000.0, 4, "1000.00005", 100, 100},
                      DecimalCase{"shown_zero_below_min", 0.0001, 1000.0, 4, "0.00004", 100, 100}),
    [](const auto& info) { return std::string(info.param.name); });

// taken is what Step returns; when it is false, expected equals start, since a refused step leaves
// the value alone.
struct StepCase {
    const char* name;
    double start;
    double delta;
    double expected;
    bool taken;
};

class DecimalRangeStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(DecimalRangeStep, RoundsEachStepToTheDecimalsBeforeTheRangeTest)
{
    const auto& c = GetParam();
    double value = c.start;
    // The range is 0.01 to 100 at two places. 99.95 + 0.1 = 100.05 is past the top and refused;
    // 0.11 − 0.1 rounds to exactly 0.01 and is taken.
    EXPECT_EQ(DecimalRange(0.01, 100.0, 2).Step(value, c.delta), c.taken);
    EXPECT_EQ(value, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecimalRangeStep,
                         ::testing::Values(StepCase{"down_to_min", 0.11, -0.1, 0.01, true},
                                           StepCase{"down_below_min", 0.01, -0.1, 0.01, false},
                                           StepCase{"up_past_max", 99.95, 0.1, 99.95, false},
                                           StepCase{"up_to_max", 99.9, 0.1, 100.0, true},
                                           StepCase{"plain", 0.5, 0.1, 0.6, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// 0.1 has no exact binary form, so ten unrounded additions would drift away from 1.11; rounding
// after each step keeps the value on the 0.01 grid, so exact equality holds both ways.
TEST(DecimalRangeStep, TenStepsUpAndDownLandOnTheGrid)
{
    const DecimalRange range(0.01, 100.0, 2);
    double value = 0.11;
    for (int i = 0; i < 10; ++i)
        range.Step(value, 0.1);
    EXPECT_EQ(value, 1.11);
    // Eleven steps down from 1.11 pass through 0.11 after ten and reach 0.01, the minimum itself.
    for (int i = 0; i < 11; ++i)
        range.Step(value, -0.1);
    EXPECT_EQ(value, 0.01);
}

// At either end Step returns false and leaves the value as it was; one step inward from 1 is taken
// and gives 2.
TEST(IntRangeStep, StopsAtBothEnds)
{
    const IntRange range(1, 100);
    int value = 100;
    EXPECT_FALSE(range.Step(value, 1));
    EXPECT_EQ(value, 100);
    value = 1;
    EXPECT_FALSE(range.Step(value, -1));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(range.Step(value, 1));
    EXPECT_EQ(value, 2);
}

// typed is the text a key event carries, decimals says whether the field accepts a point, and
// verdict is Accept, Refuse or Pass.
struct KeyCase {
    const char* name;
    const char16_t* typed;
    Qt::KeyboardModifiers modifiers;
    bool decimals;
    NumericKeyFilter::Verdict verdict;
};

class NumericKeys : public ::testing::TestWithParam<KeyCase> {};

// Judge sees only the text, the modifiers and the decimals flag. The rows give Pass for a
// backspace, for an empty text as an arrow key sends, and for Ctrl with any key, while a
// full-width digit and kana are refused.
TEST_P(NumericKeys, JudgesTypedTextOnly)
{
    const auto& c = GetParam();
    EXPECT_EQ(NumericKeyFilter::Judge(QString::fromUtf16(c.typed), c.modifiers, c.decimals), c.verdict);
}

using V = NumericKeyFilter::Verdict;
INSTANTIATE_TEST_SUITE_P(
    Cases, NumericKeys,
    ::testing::Values(KeyCase{"digit", u"7", Qt::NoModifier, false, V::Accept},
                      KeyCase{"sign", u"-", Qt::NoModifier, false, V::Accept},
                      KeyCase{"point_in_int", u".", Qt::NoModifier, false, V::Refuse},
                      KeyCase{"point_in_decimal", u".", Qt::NoModifier, true, V::Accept},
                      KeyCase{"letter", u"a", Qt::NoModifier, true, V::Refuse},
                      KeyCase{"wide_digit", u"\uFF11", Qt::NoModifier, true, V::Refuse},
                      KeyCase{"kana", u"\u3042", Qt::NoModifier, true, V::Refuse},
                      KeyCase{"backspace", u"\b", Qt::NoModifier, false, V::Pass},
                      KeyCase{"arrow", u"", Qt::NoModifier, false, V::Pass},
                      KeyCase{"paste_shortcut", u"\x16", Qt::ControlModifier, false, V::Pass},
                      KeyCase{"select_all", u"a", Qt::ControlModifier, false, V::Pass}),
    [](const auto& info) { return std::string(info.param.name); });

// The owner spans x 100 to 900 and y 100 to 700. For the cursor at (850, 650), x is 850 − 200 =
// 650 and y is 650 − 300 = 350. For (500, 500), x is 500 − 100 = 400, half the width to the left,
// and y is 500 − 300 = 200, the full height above.
TEST(ColorDialogPlacement, KeepsTheDialogOnTheOwnersSideOfTheCursor)
{
    const QRect owner(100, 100, 800, 600);  // right edge 900, bottom 700
    const QSize dialog(200, 300);
    // Near the left edge: starts at the cursor; near the top: below it.
    EXPECT_EQ(ColorDialogPlacement::AtCursor(dialog, owner, {150, 150}), QPoint(150, 150));
    // Near the right edge: ends at the cursor; far from the top: above it.
    EXPECT_EQ(ColorDialogPlacement::AtCursor(dialog, owner, {850, 650}), QPoint(650, 350));
    // Elsewhere: centred on the cursor.
    EXPECT_EQ(ColorDialogPlacement::AtCursor(dialog, owner, {500, 500}), QPoint(400, 200));
}

} // namespace
