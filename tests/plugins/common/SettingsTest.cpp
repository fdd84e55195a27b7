/*
 * Writes CP932 INI files into the HostTest fixture's folders and checks the plug-in settings
 * readers against them. It covers the delivery attribute count and flag, with the conditions
 * folder taking precedence over the host folder, and integer and string reads that saturate or cut
 * on a character boundary. It also covers combo lists built from a _max count plus numbered keys,
 * and the era date made from an injected clock. The era tests change process-wide state and put
 * the defaults back after each check.
 */
#include "HostTestSupport.h"

#include "hostfw/CBcxGridCtrl.h"
#include "hostfw/EraCalendar.h"
#include "platform/Cp932.h"
#include "plugins/common/ComboListIni.h"
#include "plugins/common/DeliverySettings.h"
#include "plugins/common/EraDate.h"
#include "plugins/common/IniHelpers.h"
#include "plugins/common/PartListFilter.h"
#include "plugins/common/PluginTable.h"

#include <chrono>

namespace {

using namespace plugcommon;

// The tests write the file this table names under host/ and binder/conditions/ and use section
// 基準点測量; the seven braced strings are the defaults a refused attribute count leaves in place.
const PluginTable kTable{4827, "M", "t0", "t1", 33, 32, "c", "基準点品質評価表", "GPSHYOCMB", "\\GPSHYOCSV.INI",
                         {"基準点測量", "測量成果", "基準点測量", "1", "基準点測量", "メタデータ", "なし"},
                         "x(", "GPSHYO.CSV", "done"};

// The readers take CP932 bytes, so keys and values are converted first; in CP932 亜 is two bytes,
// which the cut-on-boundary cases rely on.
std::string Cp932(const std::string& utf8)
{
    return tessara::ToCp932(utf8)->Bytes();
}

using SettingsTest = HostTest;

struct CountCase {
    const char* name;
    const char* count;
    std::size_t expected;
};

class DeliveryCountTest : public HostTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(DeliveryCountTest, OnlyACountOf7To100ReplacesTheAttributes)
{
    // Eight attributes are always written, so only an accepted count can replace the defaults.
    std::string lines = "[基準点測量]\r\n電子納品属性数=" + std::string(GetParam().count) + "\r\n";
    for (int i = 1; i <= 8; ++i)
        lines += "電子納品属性_" + std::to_string(i) + "=v" + std::to_string(i) + "\r\n";
    WriteFile("host/GPSHYOCSV.INI", Cp932(lines));
    int flag = 0;
    std::vector<std::string> attributes;
    DeliverySettings::InitDeliveryAttributes(kTable, flag, attributes);
    DeliverySettings::ReadDeliverySettings(kTable, flag, attributes);
    EXPECT_EQ(attributes.size(), GetParam().expected);
    // Example: 8 lies in 7..100, so the list becomes v1..v8; 5, 101, 2000000000, abc and -8 are
    // refused and the seven defaults stay, starting with 基準点測量.
    EXPECT_EQ(attributes[0], GetParam().expected == 8 ? "v1" : "基準点測量");
}

INSTANTIATE_TEST_SUITE_P(Cases, DeliveryCountTest,
                         ::testing::Values(CountCase{"five", "5", 7}, CountCase{"eight", "8", 8},
                                           CountCase{"above_100", "101", 7}, CountCase{"huge", "2000000000", 7},
                                           CountCase{"text", "abc", 7}, CountCase{"negative", "-8", 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, ConditionsFolderFlagOverridesTheHostFolder)
{
    // The flags disagree, host 1 against conditions 0, so ending at 0 shows the conditions file
    // wins; 区域番号 from [共通] is expected as the fourth attribute.
    WriteFile("host/GPSHYOCSV.INI", Cp932("[基準点測量]\r\n電子納品フラグ=1\r\n[共通]\r\n区域番号=42\r\n"));
    WriteFile("binder/conditions/GPSHYOCSV.INI", Cp932("[基準点測量]\r\n電子納品フラグ=0\r\n"));
    int flag = 1;
    std::vector<std::string> attributes;
    DeliverySettings::InitDeliveryAttributes(kTable, flag, attributes);
    DeliverySettings::ReadDeliverySettings(kTable, flag, attributes);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(attributes[3], "42");

    // An eighth attribute makes the written count 8, inside the accepted range, so the read-back
    // replaces every default.
    attributes.push_back("八");
    ASSERT_TRUE(DeliverySettings::WriteDeliverySettings(kTable, 1, attributes));
    // Starting from flag 0 shows the written 1 comes back, so the write reached the file that the
    // read takes first.
    int readFlag = 0;
    std::vector<std::string> back;
    DeliverySettings::InitDeliveryAttributes(kTable, readFlag, back);
    DeliverySettings::ReadDeliverySettings(kTable, readFlag, back);
    EXPECT_EQ(back, attributes);
    EXPECT_EQ(readFlag, 1);
}

TEST_F(SettingsTest, ReadIniIntSaturatesAndStringsAreCutOnACharacterBoundary)
{
    const std::string longValue = std::string(253, 'a') + "亜亜";
    const auto file = WriteFile("p.ini", Cp932("[S]\r\nbig=65536\r\nneg=-7x\r\nword=abc\r\nlong=" + longValue + "\r\n"))
                          .string();
    // value is a short: 65536 clamps to 32767, a leading number such as -7x gives -7, and plain
    // text gives 0.
    short value = 1;
    ReadIniInt("S", file, "big", value);
    EXPECT_EQ(value, 32767) << "65536 must not wrap to automatic 0";
    ReadIniInt("S", file, "neg", value);
    EXPECT_EQ(value, -7);
    ReadIniInt("S", file, "word", value);
    EXPECT_EQ(value, 0);
    // value is already 0 here, so this only shows that a missing key ends at 0, not whether it
    // resets or keeps the old value.
    ReadIniInt("S", file, "missing", value);
    EXPECT_EQ(value, 0);
    std::string text;
    // 253 bytes of a followed by two-byte 亜 would need a cut inside the first 亜; the whole
    // character goes, leaving 253 bytes.
    EXPECT_EQ(ReadIniString("S", file, "long", text), 253);
    EXPECT_EQ(text, std::string(253, 'a'));
    EXPECT_TRUE(WriteIniInt("S", file, "big", 3));
    ReadIniInt("S", file, "big", value);
    EXPECT_EQ(value, 3);
}

struct ListCase {
    const char* name;
    std::string lines;
    std::vector<std::string> entries;
};

class ComboListTest : public HostTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ComboListTest, FillsTheEntriesOfTheCount)
{
    const auto file = WriteFile("settings/GpsHyoCmbKjn.ini", Cp932("[GPSHYOCMB]\r\n" + GetParam().lines));
    GridListBox list;
    const auto start = std::chrono::steady_clock::now();
    // The count comes from 完全総括_max and item i from 完全総括_i.
    FillListFromComboIni(file.string(), "GPSHYOCMB", &list, "完全総括");
    // A count read entry by entry would take far longer: the bound only tells that
    // from a count refused at once on a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    EXPECT_EQ(list.Items(), GetParam().entries);
}

// A count of 3 without 完全総括_1 gives three items, the middle one empty; zero, negative, text,
// absent, 2147483647 and 1001 give none.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComboListTest,
    ::testing::Values(ListCase{"second_missing", "完全総括_max=3\r\n完全総括_0=一\r\n完全総括_2=三\r\n", {"一", "", "三"}},
                      ListCase{"zero", "完全総括_max=0\r\n完全総括_0=一\r\n", {}},
                      ListCase{"negative", "完全総括_max=-2\r\n", {}},
                      ListCase{"text", "完全総括_max=many\r\n", {}},
                      ListCase{"missing", "", {}},
                      ListCase{"huge", "完全総括_max=2147483647\r\n", {}},
                      ListCase{"above_1000", "完全総括_max=1001\r\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, ListEntriesOver254BytesAreCutOnACharacterBoundary)
{
    // 253 b bytes plus two-byte 亜 make 255, past 254, so both the list and ReadComboItem drop the
    // whole 亜.
    const auto file = WriteFile("settings/L.ini", Cp932("[L]\r\nk_max=1\r\nk_0=" + std::string(253, 'b') + "亜\r\n"));
    GridListBox list;
    FillListFromComboIni(file.string(), "L", &list, "k");
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetText(0), std::string(253, 'b'));
    EXPECT_EQ(ReadComboItem(file.string(), "L", "k", 0), std::string(253, 'b'));
    EXPECT_EQ(ReadComboItem(file.string(), "L", "k", 1), "");
    // A bare file name resolves under the fixture's settings folder, the same path WriteFile
    // returned.
    EXPECT_EQ(ComboIniPath("L.ini"), file.string());
}

TEST_F(SettingsTest, ListFilePathsHaveNoLengthLimit)
{
    const std::string folder = "settings/" + std::string(120, 'd') + "/" + std::string(120, 'e');
    const auto file = WriteFile(folder + "/L.ini", Cp932("[L]\r\nk_max=1\r\nk_0=長い道の先\r\n"));
    // Guards the premise: the two 120-character folders push the path past the 260-character
    // MAX_PATH.
    ASSERT_GT(file.string().size(), 260u);
    GridListBox list;
    EXPECT_EQ(FillListFromComboIni(file.string(), "L", &list, "k"), 1);
    EXPECT_EQ(list.GetText(0), "長い道の先");
}

struct EraCase {
    int year, month, day;
    bool gannen;
    const char* text;
};

class EraDateTest : public ::testing::TestWithParam<EraCase> {};

TEST_P(EraDateTest, FormatsTheEraText)
{
    const EraCase c = GetParam();
    // Gannen and the clock are process-wide; both are reset at the end, an empty function
    // restoring the real clock.
    SetGannen(c.gannen);
    SetEraClock([c] {
        std::tm day{};
        day.tm_year = c.year - 1900;
        day.tm_mon = c.month - 1;
        day.tm_mday = c.day;
        return std::optional<std::tm>(day);
    });
    EXPECT_EQ(FormatTodayEraDate(), c.text);
    SetEraClock({});
    SetGannen(true);
}

// With gannen on, an era's first year prints as 元年; with it off, 2019-05-01 prints 令和1年; the 1860
// date gets no era name.
INSTANTIATE_TEST_SUITE_P(Cases, EraDateTest,
                         ::testing::Values(EraCase{1988, 12, 31, true, "昭和63年12月31日"},
                                           EraCase{1989, 1, 1, true, "平成元年1月1日"},
                                           EraCase{1912, 7, 30, true, "大正元年7月30日"},
                                           EraCase{2019, 5, 1, true, "令和元年5月1日"},
                                           EraCase{2019, 5, 1, false, "令和1年5月1日"},
                                           EraCase{2024, 3, 9, true, "令和6年3月9日"},
                                           EraCase{1860, 1, 2, true, "1860年1月2日"}));

TEST(EraClockTest, AFailedLocalTimeGivesAnEmptyDate)
{
    // An empty optional stands for a failed local-time conversion.
    SetEraClock([] { return std::optional<std::tm>(); });
    EXPECT_EQ(FormatTodayEraDate(), "");
    SetEraClock({});
    // A non-empty date after the reset shows the real clock is back.
    EXPECT_FALSE(FormatTodayEraDate().empty());
}

TEST(IsCodeInListTest, ZeroOrAListedProgramPasses)
{
    // The list is 0-terminated, and a code of 0 passes whatever the list holds.
    const short list[] = {628, 631, 0};
    EXPECT_EQ(IsCodeInList(1, 0, list), 1);
    EXPECT_EQ(IsCodeInList(1, 631, list), 1);
    EXPECT_EQ(IsCodeInList(1, 622, list), 0);
    const short empty[] = {0, 622};
    EXPECT_EQ(IsCodeInList(1, 622, empty), 0) << "the list ends at its first 0";
}

} // namespace
