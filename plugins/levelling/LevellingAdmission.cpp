/*
 * Decides whether a part may enter a levelling list. The part needs a known program, and that
 * program must be the list's own. Except for observation notes, its grade must also equal the
 * table's grade. A refusal carries its reason, and for a program or grade refusal it also carries
 * the values to show.
 */
#include "plugins/levelling/LevellingAdmission.h"

#include "plugins/levelling/LevellingEvaluation.h"

namespace mod00963 {

using plugcommon::PartRefusal;

PartRefusal LevellingAdmission::Check(LevellingListKind list, PartAddress part, const LevellingAdmissionFacts& facts)
{
    // Address 0, or a missing program lookup, counts as program 0 and is refused as missing.
    const int program = part != 0 && facts.programOf ? facts.programOf(part) : 0;
    if (program == 0)
        return PartRefusal::Of(PartRefusal::Reason::Missing);
    if (program != Programs(list)[0]) {
        PartRefusal refusal = PartRefusal::Of(PartRefusal::Reason::Program);
        refusal.program = program;
        refusal.wanted = plugcommon::ProgramsOf(Programs(list));
        return refusal;
    }
    // Observation notes are admitted on their program alone; no grade is read for them.
    if (program == kProgObservationNote921)
        return {};
    // Without a readable table grade or a sibling store, the grades cannot be compared, so the
    // part is refused rather than admitted.
    if (!facts.tableGrade || facts.siblings == nullptr)
        return PartRefusal::Of(PartRefusal::Reason::TableGrade);
    const bool ofGrade = program == kProgNetworkAdjustment938
                             ? LevellingEvaluation::IsNetworkOfGrade(part, *facts.tableGrade, *facts.siblings)
                             : LevellingEvaluation::IsCheckRouteOfGrade(part, *facts.tableGrade, *facts.siblings);
    if (!ofGrade) {
        PartRefusal refusal = PartRefusal::Of(PartRefusal::Reason::Grade);
        if (program == kProgNetworkAdjustment938) {
            refusal.partGrade = facts.siblings->NetworkAdjustmentGrade(part);
        } else if (const std::optional<CheckRoute> route = facts.siblings->ReadCheckRoute(part)) {
            refusal.partGrade = facts.siblings->LevellingNetworkGrade(route->networkPart);
        }
        refusal.tableGrade = *facts.tableGrade;
        return refusal;
    }
    return {};
}

bool LevellingAdmission::Admit(LevellingListKind list, PartAddress part, const LevellingAdmissionFacts& facts)
{
    return !Check(list, part, facts).Refused();
}

const short* LevellingAdmission::Programs(LevellingListKind list)
{
    static const short networks[] = {938, 0};
    static const short notes[] = {921, 0};
    static const short routes[] = {935, 0};
    switch (list) {
    case LevellingListKind::Network: return networks;
    case LevellingListKind::Notes: return notes;
    case LevellingListKind::Routes: return routes;
    }
    // Reached only by a value outside the three enumerators; such a value gets the notes program.
    return notes;
}

} // namespace mod00963
