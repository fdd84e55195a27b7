#include "viewer/files/GroupIds.h"

#include "outside/CModelDataMng.h"

#include <atomic>

namespace groupid {

namespace {

std::atomic<std::uint64_t> g_nextId{1};

} // namespace

// The id lives in the first of the group's tree-item slots, which the store keeps
// with the group and the file readers carry over when they fill a live group.
std::uint64_t Peek(const CPCloudMng& group) { return reinterpret_cast<std::uintptr_t>(group.m_treeItems[0]); }

std::uint64_t Of(CPCloudMng& group)
{
    if (group.m_treeItems[0] == nullptr)
        Give(group, g_nextId.fetch_add(1));
    return Peek(group);
}

void Give(CPCloudMng& group, std::uint64_t id)
{
    group.m_treeItems[0] = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
}

std::int64_t Find(const CModelDataMng& store, std::uint64_t id)
{
    if (id == 0)
        return -1;
    for (std::size_t i = 0; i < store.m_groups.size(); ++i)
        if (store.m_groups[i] && Peek(*store.m_groups[i]) == id)
            return static_cast<std::int64_t>(i);
    return -1;
}

} // namespace groupid
