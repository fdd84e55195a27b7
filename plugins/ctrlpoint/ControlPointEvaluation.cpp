/*
 * Evaluates a control-point table and builds its requirement and result texts. Evaluate runs fixed
 * steps: check the grade, read network accuracy (strict-network parts, or an arbitrary network or
 * single route), compare check handbooks with stored measurements, check the grades of the
 * check-calculation routes, and collect route closures. It then refuses any value a printed field
 * cannot hold, and only then builds the texts. Maxima and Closures carry the largest values from
 * the reading steps to the check and the texts. A failing step calls Fail with a status and stops
 * the run. Switches A to E each suppress particular texts.
 */
#include "plugins/ctrlpoint/ControlPointEvaluation.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "hostfw/ctrlpoint/DmsAngles.h"
#include "hostfw/ctrlpoint/TXYDA_Nt.h"
#include "plugins/common/CodedCells.h"
#include "plugins/common/PrintedValue.h"
#include "plugins/ctrlpoint/ControlPointStatus.h"

namespace mod00519 {

namespace {

// These limits are only formatted into the strict-network requirement text; no read deviation is
// compared against them.
constexpr double kHorizontalSdLimitCm = 10.0;
constexpr double kHeightSdLimitCm = 20.0;
constexpr int kHeightClosureConstantMm = 200;

// A value equal to kUnset counts as not yet filled: the Keep helpers replace it with the first
// value, and the checks and texts skip it.
bool IsSet(double v)
{
    return v != kUnset;
}

// Keeps the value of largest magnitude; an unset maximum takes any value.
void KeepLargestMagnitude(double& maximum, double value)
{
    // Magnitudes are compared but the signed value is stored: with -3 kept, a value of 2 leaves -3
    // in place.
    if (!IsSet(maximum) || std::fabs(value) > std::fabs(maximum))
        maximum = value;
}

// Keeps the strictest (smallest magnitude) limit.
void KeepSmallestMagnitude(double& limit, double value)
{
    // With a limit of 5 kept, a value of -4 replaces it, because 4 is smaller than 5.
    if (!IsSet(limit) || std::fabs(value) < std::fabs(limit))
        limit = value;
}

// Other grades get an empty name; Evaluate refuses such grades before any text uses this.
std::string GradeName(short grade)
{
    switch (grade) {
    case 1: return "（1級基準点）";
    case 2: return "（2級基準点）";
    case 3: return "（3級基準点）";
    case 4: return "（4級基準点）";
    default: return {};
    }
}

std::string Fixed(double v, int decimals)
{
    return plugcommon::FormatRoundedValue(v, decimals);
}

std::string Measured(double v, int decimals)
{
    return plugcommon::FormatMeasured(v, decimals);
}

std::string Int(int v)
{
    return std::to_string(v);
}

} // namespace

// Returns the closure tolerance constants printed in the relative requirement. Grade 1 and any
// unlisted grade take the default row.
GradeTolerances TolerancesOfGrade(short grade)
{
    switch (grade) {
    case 2: return {100, 30, 100, 15, 200};
    case 3: return {150, 50, 150, 25, 150};
    case 4: return {150, 100, 300, 50, 100};
    default: return {100, 20, 50, 10, 300};
    }
}

// The value is first scaled from metres to millimetres and then kept signed: -0.012 m becomes -12
// mm, which replaces a stored 8 mm.
void KeepLargerMillimetres(double& maximum, double metres)
{
    const double mm = plugcommon::ScaleByPowerOfTen(metres, 3);
    if (!IsSet(maximum) || std::fabs(mm) > std::fabs(maximum))
        maximum = mm;
}

// No separator goes before the first piece: joining "a" onto empty text gives "a", and joining "b"
// onto that gives "a" + comma + "b".
std::string JoinWithComma(const std::string& text, const std::string& piece)
{
    return text.empty() ? piece : text + "、" + piece;
}

std::string JoinPlain(const std::string& text, const std::string& piece)
{
    // Appends without a separator, for pieces that continue the last item.
    return text + piece;
}

void ControlPointEvaluation::Evaluate(const ControlPointTable& table, ControlPointSiblings& siblings)
{
    // Every output is reset first, so a reused object carries no texts, failing item or unheld
    // value from an earlier run.
    for (auto& t : texts)
        t.clear();
    itemKind.clear();
    status = kStatusOk;
    itemIndex = -1;
    grade = table.grade;
    unheld.reset();
    // Grades 1 to 4 have tolerances and a name; another grade would print grade 1's
    // tolerances under no name.
    if (!plugcommon::ControlPointGradeList().NameOf(table.grade)) {
        Fail(kStatusGradeNotAllowed);
        return;
    }

    // Filled by the reading steps and used only after all of them have passed.
    Maxima maxima;
    bool found = false;
    // The steps run in order and each returns false right after Fail, so the status is that of the
    // first failure.
    if (!ReadNetwork(table, siblings, maxima, found))
        return;
    if (!ReadCheckHandbooks(table, siblings, maxima))
        return;
    if (!CheckRouteGrades(table, siblings))
        return;
    Closures closures;
    // Closures feed only the relative-result check and text, and both are skipped when switch E is
    // set.
    if (!table.SwitchSet(kSwitchE))
        CollectRouteClosures(table, siblings, closures);
    // Refused before any text is made, so nothing reports success for a value no form
    // field or CSV line can carry.
    unheld = FindUnheldValue(table, maxima, found, closures);
    if (unheld) {
        Fail(kStatusValueNotHeld);
        return;
    }
    BuildTexts(table, maxima, found, closures);
}

bool ControlPointEvaluation::ReadNetwork(const ControlPointTable& table, ControlPointSiblings& siblings,
                                         Maxima& maxima, bool& found)
{
    // Switch C suppresses the absolute result; the strict branch accepts missing or unfound strict
    // parts only when it is set.
    const bool switchC = table.SwitchSet(kSwitchC);
    // Kind 0 reads the strict network from two parts; kinds 1 and 2 read an adjustment from one
    // part.
    if (table.networkKind == 0) {
        if (table.strict628 == 0 && table.strict631 == 0 && !switchC) {
            Fail(kStatusNoStrictNetwork);
            return false;
        }
        const bool used = table.strict628 != 0 || table.strict631 != 0;
        // Both strict databases must be open as soon as either part is set.
        if (used && !(siblings.IsDatabaseOpen(kProgStrict628) && siblings.IsDatabaseOpen(kProgStrict631))) {
            Fail(kStatusDataUnavailable);
            return false;
        }
        // Shared by both reads, so a point that both strict parts hold counts once.
        std::vector<std::int32_t> points;
        const int first = ReadStrictNetworkPart(table.grade, kProgStrict628, table.strict628, siblings, maxima, points);
        const int second = ReadStrictNetworkPart(table.grade, kProgStrict631, table.strict631, siblings, maxima, points);
        // A part of another grade returns 0, so it does not count as found.
        found = first != 0 || second != 0;
        if (!found && !switchC) {
            Fail(kStatusNoStrictNetwork);
            return false;
        }
        return true;
    }
    // Any other network kind reads nothing and passes with found left false, so it gets no
    // absolute texts.
    if (table.networkKind != 1 && table.networkKind != 2)
        return true;

    const PartAddress part = table.networkKind == 1 ? table.arbitraryNetwork : table.singleRoute;
    // With switches A, B and C all set, no text that shows network values is built, so a missing
    // or unfound network is accepted.
    const bool allManual = table.SwitchSet(kSwitchA) && table.SwitchSet(kSwitchB) && switchC;
    const short notFound = table.networkKind == 1 ? kStatusNoArbitraryNetwork : kStatusNoSingleRoute;
    if (part == 0 && !allManual) {
        Fail(notFound);
        return false;
    }
    if (part != 0) {
        // Both databases are required whichever program the part belongs to.
        if (!(siblings.IsDatabaseOpen(kProgArbitrary622) && siblings.IsDatabaseOpen(kProgSingleRoute625))) {
            Fail(kStatusDataUnavailable);
            return false;
        }
        short grade = 0;
        // The part's own program decides how it is read; a part of any other program leaves found
        // false.
        const int program = siblings.ProgramOf(part);
        if (program == kProgArbitrary622) {
            std::vector<PartAddress> rows;
            // Each row's accuracy is merged into the maxima, and found becomes true once any row
            // yields a record. A grade mismatch reads no rows.
            if (siblings.ReadPartGrade(kProgArbitrary622, part, grade) && grade == table.grade &&
                siblings.ReadNetworkRows(part, rows)) {
                for (const PartAddress row : rows) {
                    if (ReadAdjustmentAccuracy(row, siblings, maxima.network) != 0)
                        found = true;
                }
            }
        } else if (program == kProgSingleRoute625) {
            if (siblings.ReadPartGrade(kProgSingleRoute625, part, grade) && grade == table.grade)
                found = ReadAdjustmentAccuracy(part, siblings, maxima.network) != 0;
        }
    }
    if (!found && !allManual) {
        Fail(notFound);
        return false;
    }
    return true;
}

// Reads the points of one strict-network part into the shared list. A point already
// listed (one both networks hold, or repeated in the list) or without accuracy data is
// skipped and the rest of the part still read, so each point counts exactly once.
int ControlPointEvaluation::ReadStrictNetworkPart(short grade, int program, PartAddress part,
                                                  ControlPointSiblings& siblings, Maxima& maxima,
                                                  std::vector<std::int32_t>& points)
{
    // A part of 0 is unset and returns 0, meaning not found, as does a part of another grade.
    if (part == 0)
        return 0;
    short partGrade = 0;
    if (!siblings.ReadPartGrade(program, part, partGrade) || partGrade != grade)
        return 0;
    std::vector<std::int32_t> rows;
    // A part of the right grade counts as found even when its point list cannot be read.
    if (!siblings.ReadStrictPoints(program, part, rows))
        return 1;
    // Rebuilt from the shared list on each call, so points from the other part are already known
    // here.
    std::unordered_set<std::int32_t> listed(points.begin(), points.end());
    for (const std::int32_t point : rows) {
        PointAccuracy accuracy;
        // Accuracy is checked before the point is listed. A point with no accuracy in the first
        // part is therefore still counted if the second part has it.
        if (!siblings.GetPointAccuracy(program, part, point, accuracy))
            continue;
        if (!listed.insert(point).second)
            continue;
        points.push_back(point);
        // Standard deviations are compared by value, not magnitude.
        if (!IsSet(maxima.horizontalSd) || accuracy.horizontalSd > maxima.horizontalSd)
            maxima.horizontalSd = accuracy.horizontalSd;
        if (!IsSet(maxima.heightSd) || accuracy.heightSd > maxima.heightSd)
            maxima.heightSd = accuracy.heightSd;
    }
    return 1;
}

int ControlPointEvaluation::ReadAdjustmentAccuracy(PartAddress part, ControlPointSiblings& siblings,
                                                   NetworkAccuracy& values)
{
    // Residuals keep the largest magnitude and limits keep the smallest, across all records merged
    // into the same values. The function returns 1 whenever a record was read.
    NetworkAccuracy record;
    if (!siblings.GetNetworkAccuracy(part, record))
        return 0;
    KeepLargestMagnitude(values.directionResidual, record.directionResidual);
    KeepLargestMagnitude(values.coordinateResidual, record.coordinateResidual);
    KeepLargestMagnitude(values.heightResidual, record.heightResidual);
    KeepSmallestMagnitude(values.directionLimit, record.directionLimit);
    KeepSmallestMagnitude(values.coordinateLimit, record.coordinateLimit);
    KeepSmallestMagnitude(values.heightLimit, record.heightLimit);
    return 1;
}

// A handbook that cannot be read, loaded or calculated is skipped; the later handbooks
// are still read, so the maxima cover every readable handbook.
bool ControlPointEvaluation::ReadCheckHandbooks(const ControlPointTable& table, ControlPointSiblings& siblings,
                                                Maxima& maxima)
{
    // This database must be open even when the table lists no handbooks.
    if (!siblings.IsDatabaseOpen(kProgHandbook681)) {
        Fail(kStatusHandbookDbClosed);
        return false;
    }
    for (const PartAddress part : table.handbooks) {
        CheckHandbook book;
        if (!siblings.ReadHandbook(part, book))
            continue;
        // Each handbook gets its own averager; a nonzero result from Calc counts as failure and
        // the handbook is skipped.
        const std::unique_ptr<HandbookAverager> averager = siblings.CreateAverager(part);
        if (!averager || !LoadCheckHandbook(book, *averager) || averager->Calc() != 0)
            continue;
        // Only an unreadable measurement record stops the run here.
        if (!CompareWithMeasurements(part, book, *averager, siblings, maxima))
            return false;
    }
    return true;
}

bool ControlPointEvaluation::LoadCheckHandbook(const CheckHandbook& handbook, HandbookAverager& averager)
{
    // A handbook without a station point is refused before any data is set.
    if (handbook.header.pointNo == 0)
        return false;
    averager.SetHeadData(handbook.header);
    const auto& first = handbook.sets[0];
    if (first.empty())
        return false;
    for (const auto& row : first) {
        if (!row || row->pointNo == 0)
            return false;
    }
    // The first row of the first set gives the target point, which must differ from the station
    // point.
    const std::int32_t target = first.front()->pointNo;
    if (target == handbook.header.pointNo)
        return false;
    // Every later set that is not empty must hold the target exactly once. A set holding it twice
    // refuses the handbook; an empty set passes.
    for (std::size_t set = 1; set < handbook.sets.size(); ++set) {
        int matches = 0;
        for (const auto& row : handbook.sets[set]) {
            if (!row || row->pointNo == 0)
                return false;
            if (row->pointNo == target)
                ++matches;
        }
        if (!handbook.sets[set].empty() && matches != 1)
            return false;
    }
    // Rows are loaded only after every check has passed, so the averager is not fed a handbook
    // that was later refused. The last argument is true for sets 0 and 1 only.
    for (std::size_t set = 0; set < handbook.sets.size(); ++set) {
        for (const auto& row : handbook.sets[set])
            averager.SetData(static_cast<int>(set), *row, set <= 1);
    }
    return true;
}

bool ControlPointEvaluation::CompareWithMeasurements(PartAddress handbook, const CheckHandbook& book,
                                                     HandbookAverager& averager, ControlPointSiblings& siblings,
                                                     Maxima& maxima)
{
    const FieldBookRules& rules = averager.Rules();
    // Rounding follows the handbook's own decimals, so both sides of each difference are rounded
    // alike.
    const TXYDA_Nt rounding(rules.distanceDecimals, rules.secondDecimals);
    std::vector<std::optional<MeasurementRecord>> records;
    const int count = averager.GetNumHeikin();
    // Averages are numbered from 1 to count.
    for (int k = 1; k <= count; ++k) {
        AveragedObservation average;
        if (!averager.GetHeikin(k, average))
            continue;
        // Records are cleared for each average so no earlier search leaks in.
        records.clear();
        if (!siblings.SearchMeasurements(book.header.pointNo, handbook, records))
            continue;
        for (const auto& record : records) {
            // An empty record slot fails the whole evaluation instead of being skipped.
            if (!record) {
                Fail(kStatusMeasurementUnreadable);
                return false;
            }
            // Only the record for the same target point is compared, and a match enables the
            // check-survey values in the check and texts.
            if (record->pointNo != average.pointNo)
                continue;
            maxima.checkMatched = true;

            double distance = 0.0;
            // The distance difference stays 0 when the average has no distance.
            if (!TXYDA_Nt::IsZeroDst(average.distance))
                distance = rounding.RndDst(rounding.RndDst(average.distance) - rounding.RndDst(record->distance));
            // Both the averaged direction and the difference are rounded to the rules' decimals,
            // then converted to seconds.
            const double horizontal =
                DMS_ToSec(rounding.RndDms(SubDms(rounding.RndAz(average.directionDms), record->horizontalDms)));
            // The averaged vertical angle is converted and brought into the record's convention
            // (altitude or not) before the difference is taken.
            const double averagedVertical = DmstoRad(siblings.ConvertAveragedVertical(average.verticalDms));
            const double inRecordConvention = GetVerchi(record->verticalIsAltitude ? 0 : 1, averagedVertical);
            const double vertical =
                DMS_ToSec(rounding.RndDms(SubDms(rounding.RndAz(inRecordConvention), record->verticalDms)));

            // A record without a distance adds nothing to the distance maximum.
            if (!TXYDA_Nt::IsZeroDst(record->distance))
                KeepLargestMagnitude(maxima.distanceDiff, distance);
            KeepLargestMagnitude(maxima.horizontalDiff, horizontal);
            KeepLargestMagnitude(maxima.verticalDiff, vertical);
        }
    }
    return true;
}

bool ControlPointEvaluation::CheckRouteGrades(const ControlPointTable& table, ControlPointSiblings& siblings)
{
    // With no check calculations, the route databases need not be open.
    if (table.checkCalcs.empty())
        return true;
    if (!(siblings.IsDatabaseOpen(kProgHorizontalRoute687) && siblings.IsDatabaseOpen(kProgHeightRoute684))) {
        Fail(kStatusDataUnavailable);
        return false;
    }
    // Stops at the first failing row, and itemIndex is its zero-based index. itemKind names the
    // horizontal route, the height route or both.
    for (std::size_t i = 0; i < table.checkCalcs.size(); ++i) {
        const CheckCalcRow& row = table.checkCalcs[i];
        const bool horizontalOk =
            row.horizontal == 0 || IsRouteOfGrade(kProgHorizontalRoute687, row.horizontal, siblings, table.grade) != 0;
        const bool heightOk =
            row.height == 0 || IsRouteOfGrade(kProgHeightRoute684, row.height, siblings, table.grade) != 0;
        if (horizontalOk && heightOk)
            continue;
        if (!horizontalOk)
            itemKind = heightOk ? "水平路線" : "水平路線・高低路線";
        else
            itemKind = "高低路線";
        itemIndex = static_cast<short>(i);
        Fail(kStatusCheckCalcWrongGrade);
        return false;
    }
    return true;
}

// Returns 0 for part 0; callers treat an empty route as acceptable before calling this.
int ControlPointEvaluation::IsRouteOfGrade(int program, PartAddress part, ControlPointSiblings& siblings, short grade)
{
    if (part == 0)
        return 0;
    short partGrade = 0;
    return siblings.ReadPartGrade(program, part, partGrade) && partGrade == grade ? 1 : 0;
}

void ControlPointEvaluation::CollectRouteClosures(const ControlPointTable& table, ControlPointSiblings& siblings,
                                                  Closures& out)
{
    // Reset so only this table's routes are reflected.
    out = Closures{};
    for (const CheckCalcRow& row : table.checkCalcs) {
        RouteClosure closure;
        // A horizontal route of kind 1 feeds the traverse maximum and one of kind 2 the polygon
        // maximum. Any other kind adds nothing.
        if (row.horizontal != 0 && IsRouteOfGrade(kProgHorizontalRoute687, row.horizontal, siblings, table.grade) &&
            siblings.GetRouteClosure(row.horizontal, closure)) {
            if (closure.routeKind == 1)
                KeepLargerMillimetres(out.traverseHorizontal, closure.horizontalClosure);
            else if (closure.routeKind == 2)
                KeepLargerMillimetres(out.polygonHorizontal, closure.horizontalClosure);
        }
        if (row.height != 0 && IsRouteOfGrade(kProgHeightRoute684, row.height, siblings, table.grade) &&
            siblings.GetRouteClosure(row.height, closure)) {
            // The forward-back difference is taken from every height route, whatever its kind.
            KeepLargerMillimetres(out.forwardBack, closure.forwardBackDifference);
            if (closure.routeKind == 1)
                KeepLargerMillimetres(out.traverseHeight, closure.heightClosure);
            else if (closure.routeKind == 2)
                KeepLargerMillimetres(out.polygonHeight, closure.heightClosure);
        }
    }
}

std::optional<plugcommon::UnheldValue> ControlPointEvaluation::FindUnheldValue(const ControlPointTable& table,
                                                                               const Maxima& maxima, bool found,
                                                                               const Closures& closures)
{
    using plugcommon::kHeldCentimetres;
    using plugcommon::kHeldMetres;
    using plugcommon::kHeldMillimetres;
    using plugcommon::kHeldSeconds;
    const bool strict = table.networkKind == 0;
    // An adjustment network counts only when accuracy data was found.
    const bool adjusted = (table.networkKind == 1 || table.networkKind == 2) && found;
    const NetworkAccuracy& n = maxima.network;

    // The adjustment's limits are printed in the summary and in the requirement.
    plugcommon::HeldValueCheck check("総括（絶対位置正確度）");
    // The adjustment's limits are checked once for each of switches A and B that is left off.
    const std::pair<PositionalSwitch, const char*> limitTexts[] = {{kSwitchA, "総括（絶対位置正確度）"},
                                                                  {kSwitchB, "絶対位置正確度 要求"}};
    for (const auto& [textSwitch, element] : limitTexts) {
        if (!adjusted || table.SwitchSet(textSwitch))
            continue;
        check.Element(element);
        check.Check("簡易網平均計算の方向角の残差の制限", n.directionLimit, kHeldSeconds);
        check.Check("簡易網平均計算の座標の残差の制限", n.coordinateLimit, kHeldCentimetres);
        check.Check("簡易網平均計算の標高の残差の制限", n.heightLimit, kHeldCentimetres);
    }
    check.Element("絶対位置正確度 結果");
    // Follows the same conditions as the absolute result in BuildTexts, so only values that would
    // be printed are checked.
    if (!table.SwitchSet(kSwitchC)) {
        if (strict && found) {
            // Standard deviations are checked in metres, as read; the residuals are checked in
            // seconds and centimetres.
            if (IsSet(maxima.horizontalSd))
                check.Check("水平位置の標準偏差", maxima.horizontalSd, kHeldMetres);
            if (IsSet(maxima.heightSd))
                check.Check("標高の標準偏差", maxima.heightSd, kHeldMetres);
        } else if (adjusted) {
            check.Check("方向角の残差", n.directionResidual, kHeldSeconds);
            check.Check("座標の残差", n.coordinateResidual, kHeldCentimetres);
            check.Check("標高の残差", n.heightResidual, kHeldCentimetres);
        }
        // Check-survey differences count only when a measurement matched and the check-survey
        // output setting is 1.
        if (maxima.checkMatched && table.checkSurveyOutput == 1) {
            if (IsSet(maxima.horizontalDiff))
                check.Check("水平角の較差", maxima.horizontalDiff, kHeldSeconds);
            if (IsSet(maxima.verticalDiff))
                check.Check("鉛直角の較差", maxima.verticalDiff, kHeldSeconds);
            if (IsSet(maxima.distanceDiff))
                check.Check("距離の較差", maxima.distanceDiff, kHeldMetres);
        }
    }
    check.Element("相対位置正確度 結果");
    if (!table.SwitchSet(kSwitchE)) {
        // Closures are already in millimetres and unset ones are skipped.
        const auto checkSet = [&check](const char* quantity, double mm) {
            if (IsSet(mm))
                check.Check(quantity, mm, kHeldMillimetres);
        };
        checkSet("結合多角の閉合差 水平", closures.traverseHorizontal);
        checkSet("結合多角の閉合差 標高", closures.traverseHeight);
        checkSet("単位多角形の閉合差 水平", closures.polygonHorizontal);
        checkSet("単位多角形の閉合差 標高", closures.polygonHeight);
        checkSet("標高差の正反較差", closures.forwardBack);
    }
    // An empty result lets the texts be built.
    return check.Found();
}

void ControlPointEvaluation::BuildTexts(const ControlPointTable& table, const Maxima& maxima, bool found,
                                        const Closures& closures)
{
    // Never empty here, since Evaluate refused grades outside 1 to 4.
    const std::string gradeName = GradeName(table.grade);
    const bool strict = table.networkKind == 0;
    const bool adjusted = (table.networkKind == 1 || table.networkKind == 2) && found;

    // Both stay empty for an unknown network kind, and for an adjustment network that was not
    // found.
    std::string absoluteShort;
    std::string absoluteForm;
    if (strict) {
        // The strict requirement prints the fixed limits, not values read from the network.
        const std::string h = Fixed(kHorizontalSdLimitCm, 0);
        const std::string v = Fixed(kHeightSdLimitCm, 0);
        absoluteShort = "（絶対）\r\n新点水平位置の標準偏差が" + h + "cm以内、新点標高の標準偏差が" + v + "cm以内";
        absoluteForm = gradeName + "\r\n新点水平位置の\r\n標準偏差が" + h + "cm以内、\r\n新点標高の\r\n標準偏差が" + v + "cm以内";
    } else if (adjusted) {
        const NetworkAccuracy& n = maxima.network;
        // The adjustment requirement prints the strictest limits kept across all rows.
        const std::string body = "簡易網平均計算の方向角の残差" + Fixed(n.directionLimit, 0) + "秒、座標の残差" +
                                 Fixed(n.coordinateLimit, 0) + "cm、標高の残差" + Fixed(n.heightLimit, 0) + "cm以内";
        absoluteShort = "（絶対）\r\n" + body;
        absoluteForm = gradeName + "\r\n" + body;
    }

    // The tolerance heightC appears twice, in the traverse and in the unit-polygon height term;
    // the traverse height constant is fixed for all grades.
    const GradeTolerances t = TolerancesOfGrade(table.grade);
    const std::string relativeBody = "の閉合差が水平" + Int(t.horizontalA) + "mm+" + Int(t.horizontalB) +
                                     "mm√NΣS以内、高さ" + Int(kHeightClosureConstantMm) + "mm+" + Int(t.heightC) +
                                     "mmΣS/√N以内、\r\n単位多角形の閉合差が水平" + Int(t.unitPolygonD) +
                                     "mm√NΣS以内、高さ" + Int(t.heightC) + "mmΣS/√N以内、標高差の正反較差が" +
                                     Int(t.forwardBackE) + "mm以内";
    const std::string relativeShort = "（相対）\r\n結合多角及び単路線" + relativeBody;
    const std::string relativeForm = gradeName + "\r\n結合多角・単路線" + relativeBody;

    // Switch A suppresses the grade name, the absolute short text and the relative short text
    // together. A suppressed text stays empty from the reset.
    if (!table.SwitchSet(kSwitchA)) {
        texts[kGradeName] = gradeName;
        texts[kAbsoluteShort] = absoluteShort;
        texts[kRelativeShort] = relativeShort;
    }
    if (!table.SwitchSet(kSwitchB))
        texts[kAbsoluteForm] = absoluteForm;

    if (!table.SwitchSet(kSwitchC)) {
        std::string result;
        if (strict && found) {
            if (IsSet(maxima.horizontalSd))
                result = JoinWithComma(result, "水平位置の標準偏差" +
                                                   Measured(plugcommon::ScaleByPowerOfTen(maxima.horizontalSd, 2), 1) + "cm");
            if (IsSet(maxima.heightSd))
                result = JoinWithComma(result, "標高の標準偏差" +
                                                   Measured(plugcommon::ScaleByPowerOfTen(maxima.heightSd, 2), 1) + "cm");
        } else if (adjusted) {
            const NetworkAccuracy& n = maxima.network;
            result = JoinWithComma(result, "方向角の残差" + Measured(n.directionResidual, 0) + "秒、座標の残差" +
                                               Measured(n.coordinateResidual, 1) + "cm、標高の残差" +
                                               Measured(n.heightResidual, 1) + "cm");
        }
        // The absolute result joins the check-survey differences after the network values, each as
        // its own comma-separated item.
        if (maxima.checkMatched && table.checkSurveyOutput == 1) {
            if (IsSet(maxima.horizontalDiff))
                result = JoinWithComma(result, "水平角の較差" + Measured(maxima.horizontalDiff, 0) + "″");
            if (IsSet(maxima.verticalDiff))
                result = JoinWithComma(result, "鉛直角の較差" + Measured(maxima.verticalDiff, 0) + "″");
            // The distance difference is held in metres and scaled to millimetres with no
            // decimals.
            if (IsSet(maxima.distanceDiff))
                result = JoinWithComma(result, "距離の較差" +
                                                   Measured(plugcommon::ScaleByPowerOfTen(maxima.distanceDiff, 3), 0) + "㎜");
        }
        texts[kAbsoluteResult] = result;
    }

    if (!table.SwitchSet(kSwitchD))
        texts[kRelativeForm] = relativeForm;

    if (!table.SwitchSet(kSwitchE)) {
        const Closures& c = closures;
        std::string result;
        // An item is added only if either value is set. With both set it reads title, horizontal
        // piece, comma, height piece; with only the height set, the height piece follows the title
        // directly.
        const auto addPair = [&result](const char* title, double horizontal, double height) {
            if (!IsSet(horizontal) && !IsSet(height))
                return;
            result = JoinWithComma(result, title);
            if (IsSet(horizontal))
                result = JoinPlain(result, "水平" + Measured(horizontal, 0) + "mm");
            if (IsSet(height)) {
                const std::string piece = "標高" + Measured(height, 0) + "mm";
                result = IsSet(horizontal) ? JoinWithComma(result, piece) : JoinPlain(result, piece);
            }
        };
        addPair("結合多角の閉合差", c.traverseHorizontal, c.traverseHeight);
        addPair("単位多角形の閉合差", c.polygonHorizontal, c.polygonHeight);
        // The forward-back difference is its own comma-separated item.
        if (IsSet(c.forwardBack))
            result = JoinWithComma(result, "標高差の正反較差が" + Measured(c.forwardBack, 0) + "mm");
        texts[kRelativeResult] = result;
    }
}

} // namespace mod00519
