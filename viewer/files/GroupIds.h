#pragma once

// The neutral id of a point-cloud group: a number given on first use and kept with
// the group object for its life (never 0, never given twice in a process). The
// group pane names its nodes by it and the undo steps name the groups their
// snapshots hold by it, so both find a group again wherever it stands in the list.

#include <cstdint>

class CModelDataMng;
class CPCloudMng;

namespace groupid {

// The group's id, given now when it has none yet.
std::uint64_t Of(CPCloudMng& group);
// The id, or 0 while the group has none.
std::uint64_t Peek(const CPCloudMng& group);
// Gives a new group object the id of a group that has gone (an undo bringing the
// group back); the caller makes sure no other group holds it.
void Give(CPCloudMng& group, std::uint64_t id);
// The list position of the group with that id, or -1 when it is gone.
std::int64_t Find(const CModelDataMng& store, std::uint64_t id);

} // namespace groupid
