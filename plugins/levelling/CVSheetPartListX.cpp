/*
 * Part-list sheet for one list kind of the levelling quality table; it decides which parts may be
 * listed and writes admitted parts into its record. Admission goes through LevellingAdmission,
 * with facts built from the sibling lookup and the table's grade. The network list hands searched
 * parts to the shared AddSearchedParts. The other kinds reuse empty rows of their list record
 * first and then append.
 */
#include "plugins/levelling/CVSheetPartListX.h"

#include "hostfw/CVApp.h"
#include "hostfw/PartData.h"
#include "hostfw/PeldaSysData.h"
#include "plugins/levelling/HostLevellingSiblings.h"
#include "plugins/levelling/LevellingRecords.h"

namespace mod00963 {

// The sibling lookup gets the current part system's handle, or null when there is no system data.
CVSheetPartListX::CVSheetPartListX(LevellingListKind kind, QWidget* parent)
    : AdmittingPartList(2, "水準測量品質評価表", parent), m_kind(kind), m_systemData(PeldaGetApp().GetCurPartSysData())
{
    m_siblings = std::make_unique<HostLevellingSiblings>(m_systemData != nullptr ? m_systemData->GetHandle() : nullptr,
                                                         m_systemData);
}

CVSheetPartListX::~CVSheetPartListX() = default;

// Facts are rebuilt on each call. The grade keeps its default when there is no part data or its
// first F1 record cannot be read. programOf captures this, so the facts must not outlive the list.
LevellingAdmissionFacts CVSheetPartListX::Facts()
{
    LevellingAdmissionFacts facts;
    facts.programOf = [this](PartAddress part) { return m_siblings->ProgramOf(part); };
    facts.siblings = m_siblings.get();
    PartRecord f1;
    if (GetPartData() != nullptr && GetPartData()->GetRecord("F1", 0, f1))
        facts.tableGrade = f1.Short(rec::kF1Grade);
    return facts;
}

BOOL CVSheetPartListX::CheckFuncPartAddr(DWORD address)
{
    // Returns 0 for a part the admission check refuses or one the list would hold twice, and 1
    // otherwise.
    return CheckTypedPart(address, 0).Refused() || ListsTwice(address) ? 0 : 1;
}

plugcommon::PartRefusal CVSheetPartListX::CheckTypedPart(DWORD address, DWORD)
{
    return LevellingAdmission::Check(m_kind, address, Facts());
}

plugcommon::PartRefusal CVSheetPartListX::CheckSearchedPart(DWORD address)
{
    return CheckTypedPart(address, 0);
}

int CVSheetPartListX::AddParts(const std::vector<DWORD>& parts, DWORD column)
{
    if (m_kind == LevellingListKind::Network) {
        std::vector<std::pair<DWORD, DWORD>> partsAndCodes;
        for (const DWORD part : parts)
            partsAndCodes.emplace_back(part, column);
        return AddSearchedParts(partsAndCodes);
    }
    PartData* data = GetPartData();
    if (data == nullptr)
        return 0;
    const char* record = ListRecord();
    std::vector<DWORD> held;
    // Rows whose first value is 0 count as empty and are reused in order before new rows are
    // appended.
    std::vector<std::size_t> empty;
    const std::size_t rows = data->RowCount(record);
    for (std::size_t r = 0; r < rows; ++r) {
        PartRecord row;
        data->GetRecord(record, r, row);
        held.push_back(row.Dword(0));
        if (row.Dword(0) == 0)
            empty.push_back(r);
    }
    plugcommon::ListedParts listed(held);
    const LevellingAdmissionFacts facts = Facts();
    std::size_t nextEmpty = 0;
    std::size_t appended = rows;
    int added = 0;
    // Each part TakeNew returns that LevellingAdmission admits fills the next empty row, or else
    // the row after the end. Example: with rows 0–3 and row 1 empty, two admitted parts go to rows
    // 1 and 4.
    for (const DWORD part : listed.TakeNew(parts)) {
        if (!LevellingAdmission::Admit(m_kind, part, facts))
            continue;
        const std::size_t at = nextEmpty < empty.size() ? empty[nextEmpty++] : appended++;
        PartRecord row;
        data->GetRecord(record, at, row);
        row.SetDword(0, part);
        data->PutRecord(record, at, row);
        ++added;
    }
    return added;
}

BOOL CVSheetPartListX::CheckFuncZa(DWORD)
{
    // Returns 0 for every address.
    return 0;
}

} // namespace mod00963
