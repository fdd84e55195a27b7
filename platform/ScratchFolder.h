#pragma once

#include "platform/UniqueFd.h"

#include <memory>
#include <string>

namespace tessara {

// A folder of one owner alone (a viewer) for its scratch files, such as undo
// snapshots: "<temp folder>scratch-XXXXXX/" inside the user's private temporary
// folder, made 0700 by mkdtemp, its owner and mode checked, never reached through a
// link, and marked as its owner's (MarkFolderAsMade). The owner holds a lock on the
// folder for as long as the object lives, so other processes of the same user can
// tell it is in use.
//
// Making one first removes the scratch folders whose owners ended without removing
// theirs (RemoveEndedFolder: the mark names a process that has ended and nobody
// holds the lock); destroying it removes its own files and itself. Nothing else in
// the temporary folder is touched, a folder of the user's named like a scratch
// folder included.
class ScratchFolder {
public:
    // A new folder under TempFolder(); null when no private folder can be made there
    // (the reason in *error, and errno as the failed call left it).
    static std::unique_ptr<ScratchFolder> Make(std::string* error = nullptr);
    // The same under parent (a private folder of this user, ending in '/').
    static std::unique_ptr<ScratchFolder> MakeIn(const std::string& parent, std::string* error = nullptr);

    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Ends with '/'.
    const std::string& Path() const { return m_path; }
    // The temporary folder that holds it, ending with '/'.
    const std::string& Parent() const { return m_parent; }

private:
    ScratchFolder(std::string parent, std::string name, UniqueFd folder);

    std::string m_parent;   // ends with '/'
    std::string m_name;
    std::string m_path;
    UniqueFd m_folder;      // open and locked while the object lives
};

} // namespace tessara
