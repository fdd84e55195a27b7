/*
 * Keeps the undo steps of one list over a fixed set of slot files. ReserveSlot picks a snapshot
 * file and appends it as the newest step, Keep trims the oldest steps beyond 20, Forget drops a
 * step, and the Note methods add what the command did to a step still listed. TakeNewest pops the
 * newest step for an undo. Every change to m_steps happens under m_mutex. One taken hook is shared
 * by every list.
 */
#include "viewer/files/UndoList.h"

#include "platform/Files.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

// Read with acquire in TakeNewest and swapped in SetTakenHook, so a test can install it from any
// thread.
std::atomic<UndoList::TakenHook> g_takenHook{nullptr};

// A file that is not on disk is skipped, so deleting a slot that was never written does nothing.
void DeleteSnapshot(const std::string& name)
{
    for (const std::string& file : {name, UndoList::PictureName(name)})
        if (tessara::FileExists(file))
            tessara::DeleteFile(file);
}

} // namespace

UndoList::UndoList(std::uint16_t id, std::string folder) : m_id(id), m_folder(std::move(folder)) {}

std::string UndoList::SlotName(int slot) const
{
    char name[64];
    // For id 3 and slot 7 this gives "~DAveru_undo_3_007.tmp", added straight after the folder,
    // which ends with '/'; slots run 0 to 20.
    std::snprintf(name, sizeof name, "~DAveru_undo_%u_%03d.tmp", unsigned(m_id), slot);
    return m_folder + name;
}

std::string UndoList::PictureName(const std::string& snapshot) { return snapshot + ".picture"; }

std::optional<std::string> UndoList::ReserveSlot(std::vector<std::uint64_t> savedGroups)
{
    if (!Usable()) return std::nullopt;
    std::lock_guard lock(m_mutex);
    UndoStep step;
    step.savedGroups = std::move(savedGroups);
    for (int slot = 0; slot < kSlotFiles; ++slot) {
        std::string name = SlotName(slot);
        // A slot that is reserved but not yet written is listed without a file, so it does not
        // count as free.
        const bool listed = std::any_of(m_steps.begin(), m_steps.end(), [&](const UndoStep& s) { return s.file == name; });
        if (!tessara::FileExists(name) && !listed) {
            // A picture left by an undo that failed belongs to no step.
            DeleteSnapshot(name);
            step.file = name;
            m_steps.push_back(std::move(step));
            return name;
        }
    }
    // Every slot file is taken (some by files of no step): the oldest of 20 steps
    // makes room.
    if (m_steps.size() < std::size_t(kSlots) || !tessara::FileExists(m_steps.front().file)) return std::nullopt;
    // This is reached only with at least 20 steps listed and the oldest snapshot on disk;
    // otherwise, for instance when stray files fill the slots, there is no slot. The oldest step's
    // files are deleted before the new snapshot reuses the name.
    std::string oldest = m_steps.front().file;
    DeleteSnapshot(oldest);
    m_steps.erase(m_steps.begin());
    step.file = oldest;
    m_steps.push_back(std::move(step));
    return oldest;
}

void UndoList::Keep(const std::string& name)
{
    std::lock_guard lock(m_mutex);
    // An unknown name trims nothing. Example: after a reserve the list holds 21 steps, so the
    // oldest goes and 20 remain; the kept step itself is never removed.
    if (Find(name) == nullptr) return;
    while (m_steps.size() > std::size_t(kSlots) && m_steps.front().file != name) {
        DeleteSnapshot(m_steps.front().file);
        m_steps.erase(m_steps.begin());
    }
}

// The caller must hold m_mutex; the pointer is valid only while the lock is held and the list is
// unchanged.
UndoStep* UndoList::Find(const std::string& step)
{
    const auto it = std::find_if(m_steps.begin(), m_steps.end(), [&](const UndoStep& s) { return s.file == step; });
    return it == m_steps.end() ? nullptr : &*it;
}

void UndoList::Forget(const std::string& name)
{
    std::lock_guard lock(m_mutex);
    // No file is deleted here; ReserveSlot offers this slot again only once no file of its name is
    // on disk.
    std::erase_if(m_steps, [&](const UndoStep& s) { return s.file == name; });
}

void UndoList::NoteGroupAdded(const std::string& step, std::uint64_t group)
{
    std::lock_guard lock(m_mutex);
    if (UndoStep* s = Find(step)) s->addedGroups.push_back(group);
}

void UndoList::NoteHeaderSet(const std::string& step, std::uint64_t group, std::uint8_t fields)
{
    std::lock_guard lock(m_mutex);
    if (UndoStep* s = Find(step)) s->headersSet.push_back({group, fields});
}

void UndoList::NotePictureReplaced(const std::string& step)
{
    std::lock_guard lock(m_mutex);
    if (UndoStep* s = Find(step)) s->pictureReplaced = true;
}

void UndoList::NoteLayersShownSet(const std::string& step, std::uint16_t layers)
{
    std::lock_guard lock(m_mutex);
    // The bits are OR'ed, so several notes on one step add up.
    if (UndoStep* s = Find(step)) s->layersShownSet |= layers;
}

std::optional<UndoStep> UndoList::TakeNewest()
{
    std::optional<UndoStep> step;
    {
        std::lock_guard lock(m_mutex);
        if (m_steps.empty()) return std::nullopt;
        step = std::move(m_steps.back());
        m_steps.pop_back();
    }
    // The hook runs after the lock is released, so a hook that calls back into this list does not
    // block on the non-recursive m_mutex.
    if (const TakenHook hook = g_takenHook.load(std::memory_order_acquire)) hook(*step);
    return step;
}

UndoList::TakenHook UndoList::SetTakenHook(TakenHook hook)
{
    return g_takenHook.exchange(hook, std::memory_order_acq_rel);
}

void UndoList::Clear()
{
    std::lock_guard lock(m_mutex);
    // Without a folder there are no slot files to delete, but the list is still emptied.
    for (int slot = 0; slot < kSlotFiles && Usable(); ++slot) DeleteSnapshot(SlotName(slot));
    m_steps.clear();
}

bool UndoList::Empty() const
{
    std::lock_guard lock(m_mutex);
    return m_steps.empty();
}

std::size_t UndoList::Size() const
{
    std::lock_guard lock(m_mutex);
    return m_steps.size();
}
