/*
 * Works out the header fields an undo puts back on one saved group: the fields the command
 * recorded, plus those of data the group has lost.
 */
#include "viewer/files/UndoStep.h"

std::uint8_t UndoStep::FieldsToRestore(std::uint64_t group, bool hasPoints, bool hasTin) const
{
    std::uint8_t fields = 0;
    for (const HeaderSet& set : headersSet)
        if (set.group == group)
            fields |= set.fields;
    if (!hasPoints && !hasTin)
        fields |= kHeaderAll;
    if (!hasPoints)
        fields |= kHeaderPointsShown;
    if (!hasTin)
        fields |= kHeaderTinShown;
    return fields;
}
