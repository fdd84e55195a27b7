/*
 * Decides whether a part may enter one of the five lists. Check tests, in order, that the part's
 * program is known, that the list or cell takes that program, and, for every list except the
 * handbooks, that the table's grade is readable and the part's grade equals it. Each failed step
 * returns a refusal with its reason and the values it compared. Admit keeps only whether the part
 * was refused. SlotPrograms and Programs hand out static 0-terminated program arrays.
 */
#include "plugins/ctrlpoint/PartAdmission.h"

#include <algorithm>

namespace mod00519 {

namespace {

using plugcommon::PartRefusal;

// The programs a list takes from a search (the strict list both of its columns').
std::vector<int> ListPrograms(PartListKind list)
{
    switch (list) {
    case PartListKind::Strict: return {kProgStrict628, kProgStrict631};
    case PartListKind::Arbitrary:
    case PartListKind::SingleRoute: return {kProgArbitrary622, kProgSingleRoute625};
    case PartListKind::CheckSurvey: return {kProgHandbook681};
    case PartListKind::CheckCalc: return {kProgHorizontalRoute687, kProgHeightRoute684};
    }
    return {};
}

} // namespace

PartRefusal PartAdmission::Check(PartListKind list, PartAddress part, const AdmissionFacts& facts,
                                 const short* slotPrograms)
{
    // Part 0 and a missing programOf both count as program 0, which is refused as Missing before
    // any program comparison.
    const int program = part != 0 && facts.programOf ? facts.programOf(part) : 0;
    if (program == 0)
        return PartRefusal::Of(PartRefusal::Reason::Missing);
    // Example: for the strict list with slot programs {631, 0}, wanted is {631}, and a 628 part is
    // refused with program 628 and wanted {631}.
    const std::vector<int> wanted = slotPrograms != nullptr ? plugcommon::ProgramsOf(slotPrograms) : ListPrograms(list);
    if (std::find(wanted.begin(), wanted.end(), program) == wanted.end()) {
        PartRefusal refusal = PartRefusal::Of(PartRefusal::Reason::Program);
        refusal.program = program;
        refusal.wanted = wanted;
        return refusal;
    }
    // Handbook parts are admitted on their program alone.
    if (list == PartListKind::CheckSurvey)
        return {};   // a handbook has no grade
    // This is checked before the part's grade, so with F1 unreadable every graded part is refused.
    if (!facts.tableGrade)
        return PartRefusal::Of(PartRefusal::Reason::TableGrade);
    const std::optional<short> grade = facts.gradeOf ? facts.gradeOf(program, part) : std::nullopt;
    // An unreadable part grade is refused too, and its refusal carries a null partGrade. Example:
    // part grade 2 against table grade 3 is refused with both grades.
    if (!grade || *grade != *facts.tableGrade) {
        PartRefusal refusal = PartRefusal::Of(PartRefusal::Reason::Grade);
        refusal.partGrade = grade;
        refusal.tableGrade = *facts.tableGrade;
        return refusal;
    }
    return {};
}

bool PartAdmission::Admit(PartListKind list, PartAddress part, const AdmissionFacts& facts)
{
    // No slot programs are passed, so the list's own programs apply.
    return !Check(list, part, facts).Refused();
}

const short* PartAdmission::SlotPrograms(PartListKind list, DWORD cellCode)
{
    // The arrays are static so the returned pointer stays valid after the call.
    static const short horizontal[] = {687, 0};
    static const short height[] = {684, 0};
    switch (list) {
    // In the strict list, the 631 cell takes {631} and any other cell takes {628}.
    case PartListKind::Strict: return Programs(list, cellCode == kCellStrict631);
    // In the check-calculation list, the height cell takes {684} and any other cell takes {687}.
    case PartListKind::CheckCalc: return cellCode == kCellCheckCalcHeight ? height : horizontal;
    // The other lists return null, so Check falls back to ListPrograms.
    default: return nullptr;
    }
}

const short* PartAdmission::Programs(PartListKind list, bool secondColumn)
{
    static const short strict628[] = {628, 0};
    static const short strict631[] = {631, 0};
    static const short arbitrary[] = {622, 0};
    static const short single[] = {625, 0};
    static const short handbooks[] = {681, 0};
    static const short checkCalcs[] = {687, 684, 0};
    switch (list) {
    case PartListKind::Strict: return secondColumn ? strict631 : strict628;
    case PartListKind::Arbitrary: return arbitrary;
    case PartListKind::SingleRoute: return single;
    case PartListKind::CheckSurvey: return handbooks;
    case PartListKind::CheckCalc: return checkCalcs;
    }
    // A value outside the enum gets the handbook programs.
    return handbooks;
}

} // namespace mod00519
