#pragma once

#include "viewer/files/UndoStep.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// One list of at most 20 undo steps, oldest first, over the slot files
// "<temp folder>~DAveru_undo_<id>_<slot>.tmp": one more slot than steps, so a new
// snapshot is written while the 20 steps held stay whole. The list and the slot
// choice are locked: the pipe worker pushes snapshots while the UI thread may push
// or undo. A step is named by its snapshot file.
class UndoList {
public:
    static constexpr int kSlots = 20;
    static constexpr int kSlotFiles = kSlots + 1;

    // folder ends with '/' (the view's own scratch folder); empty when there is none:
    // the list then never hands out a slot and clears nothing.
    UndoList(std::uint16_t id, std::string folder);

    // False without a folder: no snapshot can be kept.
    bool Usable() const { return !m_folder.empty(); }

    std::string SlotName(int slot) const;
    // The TIN picture kept beside a snapshot.
    static std::string PictureName(const std::string& snapshot);
    // Chooses the file of a new snapshot and appends it as the newest step, holding
    // the ids of the groups the snapshot saves: the first slot neither on disk nor
    // listed. The oldest step stays until the new one is kept (Keep); only when
    // every slot file is taken are the oldest step's files deleted at once and its
    // name reused. Nothing when no slot can be had.
    std::optional<std::string> ReserveSlot(std::vector<std::uint64_t> savedGroups = {});
    // The step's command changed something: the step stays, and the oldest step
    // beyond the 20 goes with its files.
    void Keep(const std::string& name);
    // Drops a step whose snapshot could not be written, or whose command changed
    // nothing, so its slot is free again; the steps before it stay as they were.
    void Forget(const std::string& name);
    // What the command of a step did besides the sections of its snapshot. A step
    // no longer listed takes nothing.
    void NoteGroupAdded(const std::string& step, std::uint64_t group);
    void NoteHeaderSet(const std::string& step, std::uint64_t group, std::uint8_t fields);
    void NotePictureReplaced(const std::string& step);
    void NoteLayersShownSet(const std::string& step, std::uint16_t layers);
    // Removes and returns the newest step; a step taken is then reported to the
    // taken hook, on the taking thread.
    std::optional<UndoStep> TakeNewest();
    // For tests that act on other threads while an undo holds its step: called
    // with each step TakeNewest hands out (the view's undo then holds the view lock
    // until its restore is complete). Null removes it; answers the previous hook.
    using TakenHook = void (*)(const UndoStep& step);
    static TakenHook SetTakenHook(TakenHook hook);
    // Deletes the slot files with their pictures and empties the list.
    void Clear();

    bool Empty() const;
    std::size_t Size() const;
    std::uint16_t Id() const { return m_id; }

private:
    UndoStep* Find(const std::string& step);

    const std::uint16_t m_id;
    const std::string m_folder;
    mutable std::mutex m_mutex;
    std::vector<UndoStep> m_steps;
};
