/*
 * Gives the program a private temporary folder per user, clears what ended processes left there,
 * and wraps the file operations the rest of the program uses. TempFolder prefers the usual name
 * under TMPDIR or /tmp. When that is not private, it makes a uniquely named fallback, locks it,
 * marks it with the current process's identity and keeps the lock for the process's life.
 * ClearEndedLeftovers removes marked folders whose maker has ended and that nobody still locks,
 * and old LAS export files of unused process ids. Reads open only regular files, and writes go
 * through AtomicFileWriter.
 */
#include "platform/Files.h"

#include "platform/ProcessIdentity.h"
#include "platform/RuntimeFolder.h"
#include "platform/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tessara {
namespace {

std::string TempBase()
{
    const char* tmpdir = std::getenv("TMPDIR");
    // A relative or empty TMPDIR is ignored. Trailing slashes are dropped so names join with one
    // slash, and a lone "/" stays.
    std::string base = (tmpdir && tmpdir[0] == '/') ? tmpdir : "/tmp";
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    return base;
}

std::string UsualFolderName()
{
    // The user id in the name keeps each user's folder apart: uid 1000 gives "tessara-1000".
    return "tessara-" + std::to_string(::getuid());
}

bool IsFallbackFolderName(const std::string& name)
{
    const std::string usual = UsualFolderName() + "-";
    // A fallback name is the usual name, a dash and exactly six more characters, as mkdtemp fills
    // XXXXXX.
    return name.size() == usual.size() + 6 && name.compare(0, usual.size(), usual) == 0;
}

// Removes the fallback folders in base whose maker has ended.
void RemoveEndedFallbackFolders(const std::string& base)
{
    const UniqueFd parent(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.Valid()) return;
    for (const std::string& name : FolderEntries(parent.Get()))
        if (IsFallbackFolderName(name)) RemoveEndedFolder(parent.Get(), name);
}

// When the usual name is taken by someone else, one fresh folder per base serves the
// rest of the process. The process holds the folder's lock while it runs, so the
// folder of a process that ended is told from one in use and removed.
std::string FallbackFolder(const std::string& base)
{
    struct Made {
        std::string path;
        UniqueFd lock;
    };
    // The mutex guards the map, and the map keeps each fallback's locked descriptor open, so the
    // lock lasts until the process ends.
    static std::mutex mutex;
    static std::map<std::string, Made> made;
    const std::lock_guard lock(mutex);
    const auto it = made.find(base);
    // A remembered folder is reused only while it still checks as private; otherwise a new one is
    // made.
    if (it != made.end() && IsPrivateFolder(it->second.path)) {
        return it->second.path;
    }
    // Fallbacks of ended processes are cleared before another is made, so they do not pile up.
    RemoveEndedFallbackFolders(base);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string pattern = base + "/" + UsualFolderName() + "-XXXXXX";
        // A failing mkdtemp ends the search. Only a folder lost between making and locking leads
        // to another attempt, up to 100.
        if (!::mkdtemp(pattern.data())) {
            return {};
        }
        // Locked, then marked: a folder without its mark is never taken for one to
        // clear. An older version clearing ended folders by their name alone may
        // still have taken this one before it was locked: then it is gone, and
        // another is made.
        UniqueFd folder(::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat opened {};
        struct stat named {};
        // These checks confirm that the locked descriptor is still the folder under that name: it
        // was not removed (link count 0) and not replaced by another inode.
        if (!folder.Valid() || ::flock(folder.Get(), LOCK_EX | LOCK_NB) != 0 || ::fstat(folder.Get(), &opened) != 0 ||
            opened.st_nlink == 0 || ::lstat(pattern.c_str(), &named) != 0 || named.st_ino != opened.st_ino ||
            named.st_dev != opened.st_dev) {
            continue;
        }
        // An unmarked folder would never be cleared as ended, so one that cannot be marked is
        // removed here.
        if (!MarkFolderAsMade(folder.Get())) {
            ::rmdir(pattern.c_str());
            return {};
        }
        // Moving the descriptor into the static map keeps its flock held.
        made[base] = Made{pattern, std::move(folder)};
        return pattern;
    }
    return {};
}

bool EndsWithExtension(const std::string& name, std::string_view ext)
{
    // A leading dot is optional, and an empty extension matches every name. "las" and ".las" both
    // match "A.LAS", but not "las" or "x.las.bak".
    if (!ext.empty() && ext.front() == '.') {
        ext.remove_prefix(1);
    }
    if (ext.empty()) {
        return true;
    }
    if (name.size() <= ext.size() || name[name.size() - ext.size() - 1] != '.') {
        return false;
    }
    return std::equal(ext.begin(), ext.end(), name.end() - static_cast<std::ptrdiff_t>(ext.size()),
                      [](char a, char b) {
                          const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
                          return lower(a) == lower(b);
                      });
}

// The process id in the name of a point dump or converted file of a LAS export, as
// exports named them in the temporary folder ("~QUONVEIWLASTEMP.<pid>.<n>.DAT",
// "copytemplas.<pid>.<n>.las", and the hidden temporaries of either).
std::optional<int> OldLasExportProcess(std::string_view name)
{
    // The leading dot is dropped first, so the hidden copies parse like the plain names.
    if (!name.empty() && name.front() == '.') name.remove_prefix(1);
    std::string_view ending;
    for (const auto& [prefix, extension] : {std::pair<std::string_view, std::string_view>{"~QUONVEIWLASTEMP.", ".DAT"},
                                            {"copytemplas.", ".las"}}) {
        if (name.substr(0, prefix.size()) == prefix) {
            name.remove_prefix(prefix.size());
            ending = extension;
        }
    }
    if (ending.empty()) return std::nullopt;
    int pid = 0;
    const auto [afterPid, pidError] = std::from_chars(name.data(), name.data() + name.size(), pid);
    // The id must be positive and followed by a dot, then a decimal number, then the extension in
    // its exact case.
    if (pidError != std::errc() || pid <= 0 || afterPid == name.data() + name.size() || *afterPid != '.') {
        return std::nullopt;
    }
    name.remove_prefix(static_cast<std::size_t>(afterPid - name.data()) + 1);
    std::uint64_t number = 0;
    const auto [afterNumber, numberError] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (numberError != std::errc() || afterNumber == name.data()) return std::nullopt;
    name.remove_prefix(static_cast<std::size_t>(afterNumber - name.data()));
    if (name.substr(0, ending.size()) != ending) return std::nullopt;
    name.remove_prefix(ending.size());
    // After the extension, either nothing or ".~tmp" and six more characters may follow; any other
    // name is not an export's file.
    if (name.empty() || (name.size() == 11 && name.substr(0, 5) == ".~tmp")) return pid;
    return std::nullopt;
}

std::string PrivateFolderIn(const std::string& base)
{
    const std::string folder = base + "/" + UsualFolderName();
    // An existing folder of that name is used only when IsPrivateFolder accepts it. If it does
    // not, or mkdir failed for another reason, a fallback in the same base is used.
    const bool made = ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
    return made && IsPrivateFolder(folder) ? folder : FallbackFolder(base);
}

} // namespace

std::string TempFolder()
{
    const std::string base = TempBase();
    std::string folder = PrivateFolderIn(base);
    if (folder.empty() && base != "/tmp") {
        folder = PrivateFolderIn("/tmp");    // TMPDIR names a folder we cannot use
    }
    // The path ends in a slash so callers can append file names, and an empty string means no
    // folder could be had.
    return folder.empty() ? folder : folder + '/';
}

std::vector<std::string> FolderEntries(int folderFd)
{
    std::vector<std::string> names;
    const int copy = ::dup(folderFd);
    if (copy < 0) return names;
    // closedir closes the descriptor fdopendir was given, so a duplicate keeps the caller's open.
    // The duplicate shares the original's read offset, hence the rewinddir that follows.
    DIR* dir = ::fdopendir(copy);
    if (dir == nullptr) {
        ::close(copy);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

void RemoveFolderContents(int folderFd)
{
    for (const std::string& name : FolderEntries(folderFd)) {
        // Plain unlinkat removes files and links. A folder fails with EISDIR or EPERM and is
        // emptied recursively, then removed; any other failure skips the entry.
        if (::unlinkat(folderFd, name.c_str(), 0) == 0 || (errno != EISDIR && errno != EPERM)) continue;
        // O_NOFOLLOW keeps the recursion from following a link out of the folder.
        const UniqueFd sub(::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!sub.Valid()) continue;
        RemoveFolderContents(sub.Get());
        ::unlinkat(folderFd, name.c_str(), AT_REMOVEDIR);
    }
}

bool MarkFolderAsMade(int folderFd)
{
    // The mark holds the creating process's identity text, and O_EXCL never overwrites an existing
    // mark.
    const std::string text = IdentityText(CurrentProcess());
    const UniqueFd mark(
        ::openat(folderFd, kFolderMarkName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!mark.Valid()) return false;
    const ssize_t put = ::write(mark.Get(), text.data(), text.size());
    if (put == static_cast<ssize_t>(text.size())) return true;
    // errno tells the caller why: a short write is a full disk.
    const int why = put < 0 ? errno : ENOSPC;
    ::unlinkat(folderFd, kFolderMarkName, 0);
    // The why value is restored into errno because the unlink may have changed it.
    errno = why;
    return false;
}

std::optional<ProcessIdentity> FolderMaker(int folderFd)
{
    // A mark longer than 64 bytes, not a regular file or not owned by this user is not taken as
    // one.
    constexpr std::size_t kLongestMark = 64;
    const UniqueFd mark(
        ::openat(folderFd, kFolderMarkName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (!mark.Valid() || ::fstat(mark.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid() ||
        static_cast<std::uint64_t>(info.st_size) > kLongestMark) {
        return std::nullopt;
    }
    char text[kLongestMark];
    const ssize_t got = ::read(mark.Get(), text, sizeof text);
    if (got <= 0) return std::nullopt;
    return ParseIdentityText(std::string_view(text, static_cast<std::size_t>(got)));
}

bool RemoveEndedFolder(int parent, const std::string& name)
{
    const UniqueFd folder(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.Valid() || !IsPrivateFolderFd(folder.Get())) return false;
    const std::optional<ProcessIdentity> maker = FolderMaker(folder.Get());
    // The folder is kept when it has no readable mark, when it is this process's own, or when its
    // maker may still run.
    if (!maker || *maker == CurrentProcess() || MayBeRunning(*maker)) return false;
    // A process that shares the folder (a child of its maker, or one in another
    // process space where the id means nothing) still holds its lock.
    if (::flock(folder.Get(), LOCK_EX | LOCK_NB) != 0) return false;
    // The lock taken just before stays held while the contents and the folder are removed, and is
    // released when the descriptor closes.
    RemoveFolderContents(folder.Get());
    return ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
}

void ClearEndedLeftovers()
{
    // Both the chosen base and /tmp are swept, since TempFolder may fall back to /tmp.
    std::vector<std::string> bases = {TempBase()};
    if (bases.front() != "/tmp") bases.emplace_back("/tmp");
    for (const std::string& base : bases) RemoveEndedFallbackFolders(base);
    const std::string temp = TempFolder();
    if (temp.empty()) return;
    RemoveEndedTemporaries(temp);
    // Point dumps and converted files of LAS exports stood here, named after their
    // process, before exports had a scratch folder of their own. An id that no process
    // has any more is a dump nobody writes.
    const UniqueFd folder(::open(temp.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.Valid()) return;
    for (const std::string& name : FolderEntries(folder.Get())) {
        const std::optional<int> pid = OldLasExportProcess(name);
        // Flag 0 removes only non-folders, and a name whose process id is in use is left.
        if (pid && !ProcessIdInUse(*pid)) ::unlinkat(folder.Get(), name.c_str(), 0);
    }
}

bool FileExists(const std::string& path)
{
    struct stat info {};
    // Anything but a folder counts as a file, and links are followed.
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool FolderExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool MakeFolders(const std::string& folder)
{
    if (folder.empty()) return false;
    if (FolderExists(folder)) return true;
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Trailing slashes are stripped so the parent is what precedes the last real slash: "/a/b/"
    // makes "/a" first, then "/a/b".
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;
    // EEXIST is accepted only when the path then proves to be a folder, which also covers another
    // process making it meanwhile.
    return (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) && FolderExists(path);
}

bool DeleteFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}

bool CopyFileOver(const std::string& from, const std::string& to)
{
    // OpenRegularFile refuses devices and FIFOs, and the UniqueFd closes the input on every
    // return.
    const UniqueFd file(OpenRegularFile(from, nullptr));
    const int in = file.Get();
    if (in < 0) {
        return false;
    }
    // Only Commit finishes the copy; each early return leaves it uncommitted, and the writer
    // removes its temporary.
    AtomicFileWriter writer(to);
    if (!writer.Open()) {
        return false;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;    // the writer removes its temporary file
        }
        if (got == 0) {
            break;
        }
        if (!writer.Write(buffer, static_cast<std::size_t>(got))) {
            return false;
        }
    }
    return writer.Commit();
}

bool RenameOver(const std::string& from, const std::string& to)
{
    // As every save: only a regular file is replaced, a link's file in its place,
    // and it keeps its mode, owner and group.
    std::optional<ReplacedFile> replaced;
    // target is the path the rename goes to, and replaced holds what KeepReplacedFile applies to
    // the moved file before the rename.
    const std::optional<std::string> target = ReplaceableTarget(to, &replaced);
    if (!target) {
        return false;
    }
    if (replaced) {
        const UniqueFd moved(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!moved.Valid() || !KeepReplacedFile(moved.Get(), *replaced)) {
            return false;
        }
    }
    if (::rename(from.c_str(), target->c_str()) == 0) {
        return true;
    }
    // Only a rename across file systems (EXDEV) falls back to copying and then unlinking the
    // source, whose failed unlink is ignored.
    if (errno != EXDEV) {
        return false;
    }
    if (!CopyFileOver(from, to)) {
        return false;
    }
    ::unlink(from.c_str());
    return true;
}

std::optional<std::uint64_t> FreeBytes(const std::string& path)
{
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // Bytes available to an unprivileged user are the available blocks times the fragment size:
    // 1000 blocks of 4096 bytes give 4096000.
    return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
}

std::vector<FileEntry> ListFiles(const std::string& folder, std::string_view ext)
{
    std::vector<FileEntry> entries;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir) {
        return entries;
    }
    // A slash is added only when the folder lacks one, so each path has a single separator.
    const std::string prefix = (!folder.empty() && folder.back() == '/') ? folder : folder + '/';
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || !EndsWithExtension(name, ext)) {
            continue;
        }
        struct stat info {};
        const std::string path = prefix + name;
        // stat follows links, so a link to a regular file is listed; folders and other types are
        // skipped.
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            continue;
        }
        FileEntry file;
        file.name = name;
        file.path = path;
        file.sizeBytes = static_cast<std::uint64_t>(info.st_size);
        file.lastWrite = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
        entries.push_back(std::move(file));
    }
    // readdir's order is unspecified, so entries are sorted by name bytes.
    std::sort(entries.begin(), entries.end(),
              [](const FileEntry& a, const FileEntry& b) { return a.name < b.name; });
    return entries;
}

bool AtomicWriteFile(const std::string& path, std::string_view bytes)
{
    AtomicFileWriter writer(path);
    return writer.Open() && writer.Write(bytes) && writer.Commit();
}

int OpenRegularFile(const std::string& path, std::uint64_t* size, std::string* error)
{
    // Each refusal returns -1 and puts the reason in error when one is given; the caller owns any
    // descriptor returned.
    const auto refuse = [&](const std::string& why) {
        if (error) *error = why;
        return -1;
    };
    // Looked at before opening: opening a device or a FIFO may wait or act.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return refuse(std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return refuse("not a regular file");
    }
    // Non-blocking, in case something else took the name since.
    UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.Valid()) {
        return refuse(std::strerror(errno));
    }
    // The type is checked again on the descriptor, since the name may have changed between stat
    // and open.
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return refuse("not a regular file");
    }
    const int flags = ::fcntl(file.Get(), F_GETFL);
    // O_NONBLOCK is cleared so later reads block as usual; if F_GETFL fails, the flag stays set.
    if (flags >= 0) {
        ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK);
    }
    if (size) *size = static_cast<std::uint64_t>(info.st_size);
    // Release hands the descriptor to the caller so UniqueFd does not close it.
    return file.Release();
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::uint64_t maxBytes, std::string* error)
{
    std::uint64_t size = 0;
    const UniqueFd file(OpenRegularFile(path, &size, error));
    const int fd = file.Get();
    if (fd < 0) {
        return std::nullopt;
    }
    // The limit is checked against the size at opening, and a file that grows afterwards is read
    // only up to that size.
    if (size > maxBytes) {
        if (error) *error = "larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t have = 0;
    while (have < bytes.size()) {
        // The loop is needed because read may return fewer bytes than asked, and an EINTR simply
        // retries.
        const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            if (error) *error = std::strerror(errno);
            return std::nullopt;
        }
        if (got == 0) {
            break;    // the file shrank meanwhile: what is there is all
        }
        have += static_cast<std::size_t>(got);
    }
    bytes.resize(have);
    return bytes;
}

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    // The largest uint64_t value is passed as maxBytes, so no size is refused.
    return ReadWholeFile(path, std::numeric_limits<std::uint64_t>::max());
}

} // namespace tessara
