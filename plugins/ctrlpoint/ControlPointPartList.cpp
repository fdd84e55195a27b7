/*
 * Decides for the control-point dialog whether a part may enter this list by handing PartAdmission
 * the facts it reads through a sibling reader. Facts() wraps the reader in lambdas for a part's
 * program and grade, and reads the table's grade from the part's F1 record. Typed and searched
 * parts go through PartAdmission::Check, which gives the reason for a refusal. The host's own
 * check also refuses a part the list already holds. Typed parts rebuild the reader first. Figure
 * elements that carry the board-import flag skip the program rules and are checked against the
 * element database.
 */
#include "plugins/ctrlpoint/ControlPointPartList.h"

#include "hostfw/CVApp.h"
#include "hostfw/PartData.h"
#include "hostfw/PeldaSysData.h"
#include "hostfw/ctrlpoint/CSvyZaDB.h"
#include "hostfw/gnss/KjnXyda_Nt.h"
#include "plugins/ctrlpoint/BoardImport.h"
#include "plugins/ctrlpoint/ControlPointRecords.h"
#include "plugins/ctrlpoint/HostControlPointSiblings.h"

namespace mod00519 {

ControlPointPartList::ControlPointPartList(PartListKind kind, QWidget* parent)
    : AdmittingPartList(2, "基準点品質評価表", parent), m_kind(kind), m_coordinates(std::make_unique<KjnXyda_Nt>())
{
    // The reader must exist before any check, because Facts() and RouteKey dereference m_siblings
    // without testing it.
    ForgetSiblingReads();
}

void ControlPointPartList::ForgetSiblingReads()
{
    const PeldaSysData* system = PeldaGetApp().GetCurPartSysData();
    // The new reader replaces the old one, so nothing read before is kept. With no current part
    // system it gets a null handle and a null system.
    m_siblings = std::make_unique<HostControlPointSiblings>(system != nullptr ? system->GetHandle() : nullptr, system,
                                                            *m_coordinates);
}

ControlPointPartList::~ControlPointPartList() = default;

AdmissionFacts ControlPointPartList::Facts()
{
    AdmissionFacts facts;
    // The lambdas capture this, so they read through whatever reader m_siblings holds when they
    // run, not the one present when the facts were built.
    facts.programOf = [this](PartAddress part) { return m_siblings->ProgramOf(part); };
    facts.gradeOf = [this](int program, PartAddress part) -> std::optional<short> {
        short grade = 0;
        // An unreadable grade becomes nullopt, and Check refuses it instead of comparing the
        // default 0.
        if (!m_siblings->ReadPartGrade(program, part, grade))
            return std::nullopt;
        return grade;
    };
    PartRecord f1;
    // tableGrade stays nullopt when there is no part data or no F1 record, and Check then refuses
    // every graded part with TableGrade.
    if (GetPartData() != nullptr && GetPartData()->GetRecord("F1", 0, f1))
        facts.tableGrade = f1.Short(rec::kF1Grade);
    return facts;
}

BOOL ControlPointPartList::CheckFuncPartAddr(DWORD address)
{
    // Both rules must pass. For example, a part of the right program and grade that is already
    // listed still gives 0.
    return PartAdmission::Admit(m_kind, address, Facts()) && !ListsTwice(address) ? 1 : 0;
}

plugcommon::PartRefusal ControlPointPartList::CheckTypedPart(DWORD address, DWORD code)
{
    if ((address & BoardImport::kFigureFlag) != 0) {
        // A figure element, as the board import stores one.
        plugcommon::PartRefusal refusal;
        // Only the strict and check-calculation lists take figure elements; the others refuse them
        // as Missing.
        if (m_kind != PartListKind::Strict && m_kind != PartListKind::CheckCalc)
            refusal.reason = plugcommon::PartRefusal::Reason::Missing;
        else if (CheckFuncZa(address & ~BoardImport::kFigureFlag) == 0)
            refusal.reason = plugcommon::PartRefusal::Reason::Element;
        return refusal;
    }
    // The reader is rebuilt before the check, because the typed part may have changed since it was
    // last read.
    ForgetSiblingReads();
    // The cell code narrows the programs. For example, in the strict list a cell coded
    // kCellStrict631 takes only 631.
    return PartAdmission::Check(m_kind, address, Facts(), PartAdmission::SlotPrograms(m_kind, code));
}

plugcommon::PartRefusal ControlPointPartList::CheckSearchedPart(DWORD address, const short* programs)
{
    // The reader is not rebuilt here, so the check uses whatever the current reader holds.
    return PartAdmission::Check(m_kind, address, Facts(), programs);
}

BOOL ControlPointPartList::CheckFuncZa(DWORD element)
{
    const PeldaSysData* system = PeldaGetApp().GetCurPartSysData();
    return CSvyZaDB(system != nullptr ? system->GetHandle() : nullptr).IsElement(element);
}

std::optional<std::int64_t> ControlPointPartList::RouteKey(int program, PartAddress part)
{
    std::int64_t key = 0;
    // Gives nullopt when the reader cannot read the key.
    if (!m_siblings->ReadRouteKey(program, part, key))
        return std::nullopt;
    return key;
}

} // namespace mod00519
