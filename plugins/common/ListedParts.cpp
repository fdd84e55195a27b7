/*
 * A set of the part numbers a list holds, where 0 stands for an empty cell and is never stored or
 * held.
 */
#include "plugins/common/ListedParts.h"

namespace plugcommon {

ListedParts::ListedParts(const std::vector<DWORD>& held)
{
    for (const DWORD part : held) {
        if (part != 0)
            m_held.insert(part);
    }
}

bool ListedParts::Holds(DWORD part) const
{
    return part != 0 && m_held.count(part) != 0;
}

PartRefusal ListedParts::CheckEntering(DWORD part, DWORD inCell) const
{
    // A cell holding 12 may take 12 again. A part listed nowhere passes, and typing 15 while
    // another cell holds it is Duplicate.
    if (part == inCell || !Holds(part))
        return {};
    return PartRefusal::Of(PartRefusal::Reason::Duplicate);
}

std::vector<DWORD> ListedParts::TakeNew(const std::vector<DWORD>& found)
{
    std::vector<DWORD> fresh;
    for (const DWORD part : found) {
        // insert().second is false for a part already held or repeated within found, so each part
        // is returned once and stays listed for later calls.
        if (part != 0 && m_held.insert(part).second)
            fresh.push_back(part);
    }
    return fresh;
}

} // namespace plugcommon
