#include "platform/ScratchFolder.h"

#include "platform/Files.h"
#include "platform/RuntimeFolder.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessara {
namespace {

constexpr const char* kPrefix = "scratch-";
constexpr const char* kParentLock = "scratch.lock";

// Removes the scratch folders in parent whose owner has ended.
void RemoveStaleFolders(int parent)
{
    for (const std::string& name : FolderEntries(parent))
        if (name.rfind(kPrefix, 0) == 0) RemoveEndedFolder(parent, name);
}

// errno stays as the failed call left it, for callers that tell the user why.
std::unique_ptr<ScratchFolder> Refuse(std::string* error, const std::string& why)
{
    const int code = errno;
    if (error) *error = why;
    errno = code;
    return nullptr;
}

} // namespace

ScratchFolder::ScratchFolder(std::string parent, std::string name, UniqueFd folder)
    : m_parent(std::move(parent)), m_name(std::move(name)), m_path(m_parent + m_name + '/'), m_folder(std::move(folder))
{
}

std::unique_ptr<ScratchFolder> ScratchFolder::Make(std::string* error)
{
    const std::string parent = TempFolder();
    if (parent.empty()) return Refuse(error, "no private temporary folder");
    return MakeIn(parent, error);
}

std::unique_ptr<ScratchFolder> ScratchFolder::MakeIn(const std::string& parentPath, std::string* error)
{
    std::string parent = parentPath;
    if (parent.empty()) return Refuse(error, "no temporary folder");
    if (parent.back() != '/') parent += '/';
    const UniqueFd parentFd(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!parentFd.Valid()) return Refuse(error, parent + ": " + std::strerror(errno));
    if (!IsPrivateFolderFd(parentFd.Get())) return Refuse(error, parent + " is not a folder of this user closed to others");
    // Sweeping and making are one step for all processes: a folder just made and not
    // yet locked is never taken for a stale one.
    const UniqueFd lock(::openat(parentFd.Get(), kParentLock, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!lock.Valid()) return Refuse(error, parent + kParentLock + ": " + std::strerror(errno));
    while (::flock(lock.Get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    RemoveStaleFolders(parentFd.Get());
    std::string pattern = parent + kPrefix + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return Refuse(error, parent + ": " + std::strerror(errno));
    const std::string name = pattern.substr(parent.size());
    UniqueFd folder(::openat(parentFd.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.Valid() || !IsPrivateFolderFd(folder.Get()) || ::flock(folder.Get(), LOCK_EX | LOCK_NB) != 0 ||
        !MarkFolderAsMade(folder.Get())) {
        const int code = errno;
        ::unlinkat(parentFd.Get(), name.c_str(), AT_REMOVEDIR);
        errno = code;
        return Refuse(error, pattern + " cannot be made private, locked and marked (" + std::strerror(code) + ")");
    }
    return std::unique_ptr<ScratchFolder>(new ScratchFolder(parent, name, std::move(folder)));
}

ScratchFolder::~ScratchFolder()
{
    RemoveFolderContents(m_folder.Get());
    const UniqueFd parent(::open(m_parent.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!parent.Valid()) return;
    ::unlinkat(parent.Get(), m_name.c_str(), AT_REMOVEDIR);
    // A fallback temporary folder this process made (it carries this process's mark)
    // goes too once nothing but the lock file and the mark is left in it.
    const std::optional<ProcessIdentity> maker = FolderMaker(parent.Get());
    if (!maker || *maker != CurrentProcess()) return;
    for (const std::string& left : FolderEntries(parent.Get()))
        if (left != kParentLock && left != kFolderMarkName) return;
    ::unlinkat(parent.Get(), kParentLock, 0);
    ::unlinkat(parent.Get(), kFolderMarkName, 0);
    ::rmdir(m_parent.c_str());
}

} // namespace tessara
