/*
 * Turns the grade's limits and the collected GNSS quantities into the requirement and result texts
 * of the positional-accuracy table, and finds a collected value the table could not print. Build
 * picks one text set by survey kind: 1 gives the levelling set, 2 and 3 the elevation set, and any
 * other kind the control-point set. Each set fills up to five outputs, one per switch, and an
 * output whose switch is on stays empty. Requirement texts print integer limits, while result
 * texts print metres scaled to millimetres or centimetres and formatted to fixed decimals.
 * FindUnheldValue checks the quantities that the result texts print, under the same kind split and
 * the same switches 3 and 5.
 */
#include "plugins/gnss/GnssTextBuilder.h"

#include "hostfw/gnss/GnssRounding.h"
#include "plugins/common/PrintedValue.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>

namespace mod04827 {

namespace {

std::string Int(int v)
{
    return std::to_string(v);
}

// Millimetres of a value in metres, printed without decimals.
std::string Mm0(double metres)
{
    // The value is scaled by 10^3 before formatting, so the zero-decimal rounding acts on
    // millimetres and not on metres.
    return tessara::FormatFixed(plugcommon::ScaleByPowerOfTen(metres, 3), 0);
}

// These are the element names FindUnheldValue reports a refused value under: the check starts with
// the absolute one and Element switches it to the relative one.
constexpr const char* kAbsoluteResult = "絶対位置正確度 結果";
constexpr const char* kRelativeResult = "相対位置正確度 結果";

// The GNSS quantities checked in metres: a maxima triple by its components, a value
// only when present.
class GnssHeldValueCheck : public plugcommon::HeldValueCheck {
public:
    using HeldValueCheck::HeldValueCheck;

    // Unset values are skipped, so a quantity that was never computed is not reported as unheld;
    // the other values are checked in metres under the given name.
    void Check(const std::string& quantity, double metres)
    {
        if (!IsUnsetValue(metres)) HeldValueCheck::Check(quantity, metres, plugcommon::kHeldMetres);
    }
    // A triple with a count of 0 or less reports nothing. Otherwise N, E and U are each checked
    // under the quantity name plus a component suffix, and the metres overload skips any component
    // that is unset.
    void Check(const std::string& quantity, const NeuMaxima& m)
    {
        if (m.Count() <= 0) return;
        Check(quantity + " ΔN", m.MaxN());
        Check(quantity + " ΔE", m.MaxE());
        Check(quantity + " ΔU", m.MaxU());
    }
    // An absent value is ignored; a present one goes through the metres overload, so it is also
    // skipped when it is unset.
    void Check(const std::string& quantity, const PresentValue& v)
    {
        if (v.present) Check(quantity, v.value);
    }
};

}  // namespace

// Walks the pattern once and replaces each %d or %s with the next value's text; %d takes a string
// like %s. A marker with no value left vanishes, extra values are dropped, and a lone trailing %
// or any other %x is copied as written. Example: "水平%dmm" with {"20"} gives "水平20mm".
std::string FillPattern(std::string_view pattern, std::initializer_list<std::string> values)
{
    std::string out;
    auto next = values.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 'd' || pattern[i + 1] == 's')) {
            if (next != values.end()) out += *next++;
            ++i;
            continue;
        }
        out += pattern[i];
    }
    return out;
}

// Only a strictly larger magnitude replaces the current best, so a tie keeps the earlier closure;
// the sign is kept, which is why callers take fabs before printing.
PresentValue LargestClosure(const std::vector<double>& closures)
{
    PresentValue best;
    for (double c : closures) {
        if (IsUnsetValue(c)) continue;
        // For example, 0.0004 and -0.0005 become 0.0, while 0.0006 passes on unchanged.
        double v = std::fabs(c) <= 0.0005 ? 0.0 : c;
        v = CmpMaru(CmpMaru(v, 4, 0), 4, 0);
        if (!best.present || std::fabs(v) > std::fabs(best.value)) {
            best.present = true;
            best.value = v;
        }
    }
    return best;
}

// Limits and quantities are held by reference, so both must outlive the builder; the five switches
// are stored in an array member.
GnssTextBuilder::GnssTextBuilder(int surveyKind, const std::array<short, 5>& switches,
                                 const GnssLimits& limits, const GnssQuantities& quantities)
    : m_kind(surveyKind), m_switches(switches), m_limits(limits), m_q(quantities)
{
}

// out starts default-constructed, so any text whose switch is on comes back empty.
GnssTexts GnssTextBuilder::Build() const
{
    GnssTexts out;
    if (m_kind == 1)
        BuildLevelling(out);
    else if (m_kind == 2 || m_kind == 3)
        BuildElevation(out);
    else
        BuildControl(out);
    return out;
}

// Checks run in the table's element order, absolute then relative, so the value found belongs to
// the earliest element that prints it.
std::optional<plugcommon::UnheldValue> GnssTextBuilder::FindUnheldValue() const
{
    GnssHeldValueCheck check(kAbsoluteResult);
    // Uses the same kind split as Build: any kind other than 1, 2 or 3 is a control survey.
    const bool control = m_kind != 1 && m_kind != 2 && m_kind != 3;
    if (control && !Manual(3)) {
        for (const NewPointDeviation& p : m_q.newPoints) {
            // A point of kind 2 has no horizontal deviation checked and a point of kind 3 no
            // height, matching the maxima BuildControl prints.
            if (p.kind != 2) check.Check("新点水平位置の標準偏差", p.horizontal);
            if (p.kind != 3) check.Check("新点標高の標準偏差", p.height);
        }
    }
    // With switch 5 on, no relative result is generated, so checking stops after the absolute
    // element.
    if (Manual(5)) return check.Found();
    check.Element(kRelativeResult);
    // Control surveys check only the ring, duplicate and (when traverses apply) traverse maxima,
    // and then return.
    if (control) {
        check.Check("基線ベクトルの環閉合差", m_q.ring);
        check.Check("重複する基線ベクトルの較差", m_q.duplicate);
        if (m_q.traversesApply) check.Check("結合多角の閉合差", m_q.traverse);
        return check.Found();
    }
    // Invalid or unused half differences are skipped here, just as AddHalfAndKnownResults skips
    // them when printing.
    for (const HalfDifference& h : m_q.halves) {
        if (!h.valid || !h.used) continue;
        check.Check("観測データ前後半の基線ベクトルの較差 ΔN", h.dN);
        check.Check("観測データ前後半の基線ベクトルの較差 ΔE", h.dE);
        check.Check("観測データ前後半の基線ベクトルの較差 ΔU", h.dU);
    }
    for (double c : m_q.knownClosures) check.Check("既知点間の楕円体高の閉合差", c);
    // Assumed-network closures and the assumed residual belong only to the levelling set.
    if (m_kind == 1) {
        for (double c : m_q.assumedClosures) check.Check("仮定三次元網平均計算における楕円体高の閉合差", c);
        check.Check("仮定三次元網平均計算における基線ベクトルの各成分の残差", m_q.assumedResidual);
    }
    check.Check("三次元網平均計算における斜距離の残差", m_q.slopeResidual);
    return check.Found();
}

// Switch 1 gives the requirement list, 2 the absolute requirement, 3 the absolute result, 4 the
// relative requirements and 5 the relative results. Traverse lines are added only when traverses
// apply.
void GnssTextBuilder::BuildControl(GnssTexts& out) const
{
    const GnssLimits& l = m_limits;
    const bool traverses = m_q.traversesApply;
    if (!Manual(1)) {
        out.requirements.push_back(FillPattern("(絶対)新点水平位置の標準偏差が%dcm以内、新点標高の標準偏差が%dcm以内",
                                               {Int(l.newPointHorizontalCm), Int(l.newPointHeightCm)}));
        out.requirements.push_back(FillPattern("(相対)基線ベクトルの環閉合差が水平%dmm√N以内、高さが%dmm√N以内、",
                                               {Int(l.ringHorizontal), Int(l.ringHeight)}));
        out.requirements.push_back(FillPattern("重複する基線ベクトルの較差が水平%dmm以内、高さ%dmm以内",
                                               {Int(l.duplicateHorizontal), Int(l.duplicateHeight)}));
        if (traverses) {
            out.requirements.push_back(
                FillPattern("結合多角又は単路線の閉合差が水平%dmm+%dmm√N以内、高さが%dmm+%dmm√N以内",
                            {Int(l.traverseA), Int(l.traverseB), Int(l.traverseC), Int(l.traverseD)}));
        }
    }
    if (!Manual(2)) {
        // The \r\n breaks split the text across table cell lines; the requirement list above
        // carries the same limits on single lines.
        out.absoluteRequirement = FillPattern("新点水平位置の\r\n標準偏差が%dcm以内、\r\n新点標高の\r\n標準偏差が%dcm以内",
                                              {Int(l.newPointHorizontalCm), Int(l.newPointHeightCm)});
    }
    if (!Manual(4)) {
        out.relativeRequirements.push_back(FillPattern("基線ベクトルの環閉合差が\r\n水平%dmm√N以内、\r\n高さが%dmm√N以内、",
                                                       {Int(l.ringHorizontal), Int(l.ringHeight)}));
        out.relativeRequirements.push_back(FillPattern("重複する基線ベクトルの較差が\r\n水平%dmm以内、高さ%dmm以内",
                                                       {Int(l.duplicateHorizontal), Int(l.duplicateHeight)}));
        if (traverses) {
            out.relativeRequirements.push_back(
                FillPattern("結合多角又は単路線の閉合差\r\nが水平%dmm＋%dmm√N以内、高さが%dmm＋%dmm√N以内",
                            {Int(l.traverseA), Int(l.traverseB), Int(l.traverseC), Int(l.traverseD)}));
        }
    }
    // With no new points, the absolute result stays empty instead of printing zeros.
    if (!Manual(3) && !m_q.newPoints.empty()) {
        // The maxima start at 0, so a component where every point is unset or of the excluded kind
        // prints as 0.
        double maxH = 0.0;
        double maxV = 0.0;
        for (const NewPointDeviation& p : m_q.newPoints) {
            if (p.kind != 2 && !IsUnsetValue(p.horizontal)) maxH = std::max(maxH, std::fabs(p.horizontal));
            if (p.kind != 3 && !IsUnsetValue(p.height)) maxV = std::max(maxV, std::fabs(p.height));
        }
        // Scaled by 10^2 to centimetres and formatted with one decimal; for example, a 0.0123 m
        // deviation becomes 1.23 before formatting.
        out.absoluteResult = FillPattern("水平位置の標準偏差%scm、\r\n標高の標準偏差%scm",
                                         {tessara::FormatFixed(plugcommon::ScaleByPowerOfTen(maxH, 2), 1),
                                          tessara::FormatFixed(plugcommon::ScaleByPowerOfTen(maxV, 2), 1)});
    }
    if (!Manual(5)) {
        // A triple with no entries adds no line. The horizontal figure is the larger of the N and
        // E maxima; both figures are scaled to millimetres and passed through CmpMaru before
        // zero-decimal formatting.
        const auto add = [&out](std::string_view pattern, const NeuMaxima& m) {
            if (m.Count() <= 0) return;
            const double h = CmpMaru(plugcommon::ScaleByPowerOfTen(std::max(m.MaxN(), m.MaxE()), 3), 1, 0);
            const double v = CmpMaru(plugcommon::ScaleByPowerOfTen(m.MaxU(), 3), 1, 0);
            out.relativeResults.push_back(
                FillPattern(pattern, {tessara::FormatFixed(h, 0), tessara::FormatFixed(v, 0)}));
        };
        add("基線ベクトルの環閉合差水平%smm、高さ%smm", m_q.ring);
        add("重複する基線ベクトルの較差水平%smm、高さ%smm", m_q.duplicate);
        if (traverses) add("結合多角の閉合差水平%smm、高さ%smm", m_q.traverse);
    }
}

// Shared by the elevation and levelling sets. Only valid, used pairs with all three components set
// are counted; horizontal takes the largest |ΔN| or |ΔE| and height the largest |ΔU|, each after
// CmpMaru. With no counted pair, the half-difference line is left out.
void GnssTextBuilder::AddHalfAndKnownResults(GnssTexts& out) const
{
    double maxH = 0.0;
    double maxV = 0.0;
    int counted = 0;
    for (const HalfDifference& h : m_q.halves) {
        if (!h.valid || !h.used) continue;
        if (IsUnsetValue(h.dN) || IsUnsetValue(h.dE) || IsUnsetValue(h.dU)) continue;
        const double dn = CmpMaru(h.dN, 4, 0);
        const double de = CmpMaru(h.dE, 4, 0);
        const double du = CmpMaru(h.dU, 4, 0);
        maxH = std::max({maxH, std::fabs(dn), std::fabs(de)});
        maxV = std::max(maxV, std::fabs(du));
        ++counted;
    }
    if (counted > 0) {
        out.relativeResults.push_back(FillPattern("観測データ前後半の基線ベクトルの較差：\r\n水平：%smm\r\n高さ：%smm\r\n",
                                                  {Mm0(maxH), Mm0(maxV)}));
    }
    // The known-point closure line appears only when LargestClosure found a set value, and it
    // prints without sign.
    const PresentValue known = LargestClosure(m_q.knownClosures);
    if (known.present) {
        out.relativeResults.push_back(
            FillPattern("既知点間の楕円体高\r\nの閉合差：%smm\r\n", {Mm0(std::fabs(known.value))}));
    }
}

// An absent or unset residual adds no line. Otherwise its magnitude is scaled to millimetres and
// passed through Round before zero-decimal printing.
void GnssTextBuilder::AddSlopeResult(GnssTexts& out) const
{
    if (!m_q.slopeResidual.present || IsUnsetValue(m_q.slopeResidual.value)) return;
    const double mm = Round(plugcommon::ScaleByPowerOfTen(std::fabs(m_q.slopeResidual.value), 3), 0, 5);
    out.relativeResults.push_back(
        FillPattern("三次元網平均計算における斜距離の残差：%smm", {tessara::FormatFixed(mm, 0)}));
}

// Used for survey kinds 2 and 3. The absolute requirement and absolute result print a dash instead
// of figures. Known-closure lines appear only when closures were collected.
void GnssTextBuilder::BuildElevation(GnssTexts& out) const
{
    const GnssLimits& l = m_limits;
    const bool known = !m_q.knownClosures.empty();
    if (!Manual(1)) {
        out.requirements.push_back("①点検計算、②三次元平均計算の結果が以下の範囲なら合格");
        out.requirements.push_back(FillPattern("①点検計算\r\n・観測データ前後半の基線ベクトルの較差が水平%dmm、高さが%dmm",
                                               {Int(l.halfHorizontal), Int(l.halfHeight)}));
        if (known) out.requirements.push_back(FillPattern("・既知点間の楕円体高の閉合差%d㎜√ΣS", {Int(l.knownClosure)}));
        out.requirements.push_back(FillPattern("②三次元網平均計算\r\n・斜距離の残差%d㎜", {Int(l.slopeResidual)}));
    }
    if (!Manual(2)) out.absoluteRequirement = "－";
    if (!Manual(3)) out.absoluteResult = "－";
    if (!Manual(4)) {
        out.relativeRequirements.push_back(
            FillPattern("観測データ前後半の基線ベクトルの較差：\r\n水平（ΔＮ、ΔＥ）　%dmm以内\r\n高さ(ΔＵ)　%dmm以内",
                        {Int(l.halfHorizontal), Int(l.halfHeight)}));
        if (known) {
            out.relativeRequirements.push_back(
                FillPattern("既知点間の楕円体高の閉合差：\r\n%dmm√ΣS以内", {Int(l.knownClosure)}));
        }
        out.relativeRequirements.push_back(
            FillPattern("三次元網平均計算における斜距離の残差：\r\n%dmm以内", {Int(l.slopeResidual)}));
    }
    if (!Manual(5)) {
        AddHalfAndKnownResults(out);
        AddSlopeResult(out);
    }
}

// Survey kind 1: like the elevation set, but with √S in place of √ΣS in the known-closure texts
// and with extra assumed-network lines.
void GnssTextBuilder::BuildLevelling(GnssTexts& out) const
{
    const GnssLimits& l = m_limits;
    const bool known = !m_q.knownClosures.empty();
    const bool assumed = !m_q.assumedClosures.empty();
    // The residual requirement lines need assumed closures as well as a present residual.
    const bool residual = assumed && m_q.assumedResidual.present;
    if (!Manual(1)) {
        out.requirements.push_back("①点検計算、②三次元平均計算の結果が以下の範囲なら合格");
        out.requirements.push_back(FillPattern("①点検計算\r\n・観測データ前後半の基線ベクトルの較差が水平%dmm、高さが%dmm",
                                               {Int(l.halfHorizontal), Int(l.halfHeight)}));
        if (known) out.requirements.push_back(FillPattern("・既知点間の楕円体高の閉合差%d㎜√S", {Int(l.knownClosure)}));
        if (assumed) {
            out.requirements.push_back(
                FillPattern("・仮定三次元網平均計算における楕円体高の閉合差%d㎜√S", {Int(l.assumedClosure)}));
            if (residual) {
                out.requirements.push_back(FillPattern("・仮定三次元網平均計算における基線ベクトルの各成分の残差%d㎜",
                                                       {Int(l.assumedResidual)}));
            }
        }
        out.requirements.push_back(FillPattern("②三次元網平均計算\r\n・斜距離の残差%d㎜", {Int(l.slopeResidual)}));
    }
    if (!Manual(2)) out.absoluteRequirement = "－";
    if (!Manual(3)) out.absoluteResult = "－";
    if (!Manual(4)) {
        out.relativeRequirements.push_back(
            FillPattern("観測データ前後半の基線ベクトルの較差：\r\n水平（ΔＮ、ΔＥ）　%dmm以内\r\n高さ(ΔＵ)　%dmm以内",
                        {Int(l.halfHorizontal), Int(l.halfHeight)}));
        if (known) {
            out.relativeRequirements.push_back(
                FillPattern("既知点間の楕円体高の閉合差：\r\n%dmm√S以内", {Int(l.knownClosure)}));
        }
        if (assumed) {
            out.relativeRequirements.push_back(
                FillPattern("仮定三次元網平均計算における楕円体高の閉合差：\r\n%dmm√S以内", {Int(l.assumedClosure)}));
            if (residual) {
                out.relativeRequirements.push_back(FillPattern(
                    "仮定三次元網平均計算における基線ベクトル各成分の残差：\r\n%dmm以内", {Int(l.assumedResidual)}));
            }
        }
        out.relativeRequirements.push_back(
            FillPattern("三次元網平均計算における斜距離の残差：\r\n%dmm以内", {Int(l.slopeResidual)}));
    }
    if (!Manual(5)) {
        AddHalfAndKnownResults(out);
        // The largest assumed closure by magnitude, printed without sign in millimetres.
        const PresentValue closure = LargestClosure(m_q.assumedClosures);
        if (closure.present) {
            out.relativeResults.push_back(FillPattern("仮定三次元網平均計算における楕円体高の閉合差：%smm\r\n",
                                                      {Mm0(std::fabs(closure.value))}));
        }
        if (m_q.assumedResidual.present && !IsUnsetValue(m_q.assumedResidual.value)) {
            const double mm = Round(plugcommon::ScaleByPowerOfTen(std::fabs(m_q.assumedResidual.value), 3), 0, 5);
            out.relativeResults.push_back(FillPattern("仮定三次元網平均計算における基線ベクトルの各成分の残差：%smm\r\n",
                                                      {tessara::FormatFixed(mm, 0)}));
        }
        AddSlopeResult(out);
    }
}

}  // namespace mod04827
