/*
 * Builds a text report of the GNSS survey conditions stored for one work in the current part
 * system and shows it in a message box. Each of the six condition records is constructed with
 * conditionNo and read through the read lambda; each record found adds a section of labelled
 * values through ConditionText. Returns -1 without a part system or when no record was found;
 * otherwise returns 1 when the box is answered OK and 0 otherwise.
 */
#include "hostfw/gnss/GpsVurDlg.h"

#include "hostfw/CVApp.h"
#include "hostfw/HostMessages.h"
#include "hostfw/PartSystem.h"
#include "hostfw/gnss/JGpsDupVur.h"
#include "hostfw/gnss/JGpsEktVur.h"
#include "hostfw/gnss/JGpsHyoVur.h"
#include "hostfw/gnss/JGpsKanVur.h"
#include "hostfw/gnss/JGpsSidVur.h"
#include "hostfw/gnss/JGpsSuiVur.h"

#include <string>

namespace {

// Value, space, unit: Mm(15) gives "15 mm" and Mm(3, "mm√N") gives "3 mm√N". Callers pass "cm" as
// well.
std::string Mm(int value, const char* unit = "mm")
{
    return std::to_string(value) + " " + unit;
}

// One condition table: a heading, then one labelled value a line.
class ConditionText {
public:
    // Each section opens with a blank line before its marked heading; values are indented with a
    // full-width space.
    void Section(const std::string& heading) { m_text += "\n■ " + heading + "\n"; }
    void Value(const std::string& label, const std::string& value) { m_text += "　" + label + "：" + value + "\n"; }
    std::string& Text() { return m_text; }

private:
    std::string m_text;
};

void AddElevationLimits(ConditionText& out, const char* heading, const JGpsHyoVur::Limits& l)
{
    out.Section(heading);
    out.Value("観測データ前後半の較差 水平", Mm(l.a));
    out.Value("観測データ前後半の較差 高さ", Mm(l.b));
    out.Value("既知点間の楕円体高の閉合差", Mm(l.c, "mm√ΣS"));
    out.Value("斜距離の残差", Mm(l.d));
}

}  // namespace

int GpsVurDlg(long workKey, std::uint64_t /*pageMask*/, WORD conditionNo, QWidget* /*parent*/, int /*option*/)
{
    const PartSystem* handle = GetCurrentPartSystem();
    if (!handle) return -1;
    ConditionText out;
    out.Text() = "作業 " + std::to_string(workKey) + " のGNSS測量の条件\n";
    bool any = false;
    // Every record is initialised before it is read, and any turns true as soon as one record is
    // found.
    const auto read = [&](JGpsVur& v) {
        v.Init();
        const bool found = v.ReadFrom(handle, workKey);
        any = any || found;
        return found;
    };
    if (JGpsSidVur sid(conditionNo); read(sid)) {
        out.Section("新点の標準偏差");
        out.Value("水平位置", Mm(sid.horizontalCm, "cm"));
        out.Value("標高", Mm(sid.heightCm, "cm"));
        out.Value("既知点の扱い", sid.knownPointOption == 0 ? "新点から除く" : "新点に含める");
        out.Value("観測データ前後半の較差 水平", Mm(sid.halfHorizontalMm));
        out.Value("観測データ前後半の較差 高さ", Mm(sid.halfHeightMm));
    }
    if (JGpsKanVur kan(conditionNo); read(kan)) {
        out.Section("基線ベクトルの環閉合差");
        out.Value("水平", Mm(kan.Horizontal(), "mm√N"));
        out.Value("高さ", Mm(kan.Height(), "mm√N"));
    }
    if (JGpsDupVur dup(conditionNo); read(dup)) {
        out.Section("重複する基線ベクトルの較差");
        out.Value("水平", Mm(dup.horizontal));
        out.Value("高さ", Mm(dup.height));
    }
    if (JGpsEktVur ekt(conditionNo); read(ekt)) {
        out.Section("結合多角又は単路線の閉合差");
        out.Value("水平", Mm(ekt.a) + " + " + Mm(ekt.b, "mm√N"));
        out.Value("高さ", Mm(ekt.c) + " + " + Mm(ekt.d, "mm√N"));
    }
    // This record and the elevation record below add sections only when their use flags are set.
    // Being found still sets any, so the report can hold its first line alone.
    if (JGpsSuiVur sui(conditionNo); read(sui) && sui.IsUse()) {
        out.Section("水準測量");
        out.Value("観測データ前後半の較差 水平", Mm(sui.a));
        out.Value("観測データ前後半の較差 高さ", Mm(sui.b));
        out.Value("既知点間の楕円体高の閉合差", Mm(sui.c, "mm√S"));
        out.Value("仮定三次元網平均計算の楕円体高の閉合差", Mm(sui.e, "mm√S"));
        out.Value("仮定三次元網平均計算の基線ベクトル各成分の残差", Mm(sui.f));
        out.Value("斜距離の残差", Mm(sui.d));
    }
    if (JGpsHyoVur hyo(conditionNo); read(hyo)) {
        if (hyo.IsUse3()) AddElevationLimits(out, "標高測量(３級)", hyo.class3);
        if (hyo.IsUse4()) AddElevationLimits(out, "標高測量(４級)", hyo.class4);
    }
    if (!any) return -1;
    return HostMessageBox(out.Text(), "GNSS条件", kMbOk | kMbIconInformation) == kIdOk ? 1 : 0;
}
