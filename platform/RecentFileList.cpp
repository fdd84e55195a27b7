/*
 * Keeps the most recent file paths in memory, newest first, and stores them in the profile's
 * "Recent File List" section as File1 to FileN, N being the list size. Add and Remove change only
 * the memory copy; WriteList writes every slot in one profile batch.
 */
#include "platform/RecentFileList.h"

#include "platform/IProfile.h"

#include <algorithm>

namespace tessara {
namespace {

constexpr const char* kSection = "Recent File List";

// Keys count from 1: index 0 is "File1".
std::string EntryKey(std::size_t index)
{
    return "File" + std::to_string(index + 1);
}

} // namespace

RecentFileList::RecentFileList(IProfile* profile, std::size_t size) : m_profile(profile), m_size(size) {}

void RecentFileList::ReadList()
{
    m_entries.clear();
    if (!m_profile) {
        return;
    }
    for (std::size_t i = 0; i < m_size; ++i) {
        const std::string path = m_profile->GetProfileString(kSection, EntryKey(i));
        // Empty slots and repeated paths are skipped, so later entries move up.
        if (!path.empty() && std::find(m_entries.begin(), m_entries.end(), path) == m_entries.end()) {
            m_entries.push_back(path);
        }
    }
}

bool RecentFileList::WriteList() const
{
    if (!m_profile) {
        return false;
    }
    ProfileBatch batch(*m_profile);
    bool ok = true;
    for (std::size_t i = 0; i < m_size; ++i) {
        // The write comes before "&& ok" so every slot is written even after a failure. Slots past
        // the list get "", which clears older entries.
        ok = m_profile->WriteProfileString(kSection, EntryKey(i), i < m_entries.size() ? m_entries[i] : "") && ok;
    }
    return batch.Commit() && ok;
}

void RecentFileList::Add(const std::string& path)
{
    if (path.empty() || m_size == 0) {
        return;
    }
    // Example, size 3: [a,b,c] with Add(b) gives [b,a,c]; then Add(d) gives [d,b,a,c], which is
    // cut to [d,b,a].
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), path), m_entries.end());
    m_entries.insert(m_entries.begin(), path);
    if (m_entries.size() > m_size) {
        m_entries.resize(m_size);
    }
}

void RecentFileList::Remove(std::size_t index)
{
    if (index < m_entries.size()) {
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

} // namespace tessara
