#include "platform/AtomicFileWriter.h"

#include "platform/ProcessIdentity.h"
#include "platform/UniqueFd.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tessara {
namespace {

std::string ParentFolder(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The rename itself is only durable once the folder entry is synced.
void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Six characters for a temporary name, as mkstemp would choose them.
std::string RandomSuffix()
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6] = {};
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        static std::atomic<std::uint64_t> counter{0};
        std::uint64_t mix = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                            (static_cast<std::uint64_t>(::getpid()) << 32) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
        for (unsigned char& b : bytes) {
            b = static_cast<unsigned char>(mix);
            mix = (mix >> 8) | (mix << 56);
        }
    }
    std::string out;
    for (const unsigned char b : bytes) out += kChars[b % (sizeof kChars - 1)];
    return out;
}

// What marks a temporary file, between the target's name and the writer's identity.
constexpr std::string_view kTempMark = ".~tmp";
constexpr std::size_t kRandomChars = 6;
// The longest name a folder entry takes on the file systems we write to.
constexpr std::size_t kNameMax = 255;

// The writer a temporary file's name tells, when the name is one of ours. A name that
// goes on after the random characters with a '.' is a file a library made beside the
// temporary while writing it (the settings library's lock file, "<temporary>.lock"):
// it belongs to the same writer.
std::optional<ProcessIdentity> TemporaryWriter(std::string_view name)
{
    if (name.empty() || name.front() != '.') return std::nullopt;
    const std::size_t mark = name.rfind(kTempMark);
    if (mark == std::string_view::npos || mark == 0) return std::nullopt;
    std::string_view tail = name.substr(mark + kTempMark.size());
    const std::size_t pidEnd = tail.find('-');
    const std::size_t identityEnd = pidEnd == std::string_view::npos ? pidEnd : tail.find('-', pidEnd + 1);
    if (identityEnd == std::string_view::npos || tail.size() < identityEnd + 1 + kRandomChars) return std::nullopt;
    const std::string_view after = tail.substr(identityEnd + 1 + kRandomChars);
    if (!after.empty() && after.front() != '.') return std::nullopt;
    return ParseIdentityText(tail.substr(0, identityEnd));
}

thread_local SaveFailure t_lastFailure;
thread_local bool t_keepProtected = false;

// Whether the user is a member of the group gid.
bool InGroup(gid_t gid)
{
    if (::getegid() == gid) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

// ReadOnlyByMode for a file already looked at.
bool ModeGivesNoWrite(const struct stat& info)
{
    const uid_t user = ::geteuid();
    if (user == 0 || user == info.st_uid) return (info.st_mode & S_IWUSR) == 0;
    if (InGroup(info.st_gid)) return (info.st_mode & S_IWGRP) == 0;
    return (info.st_mode & S_IWOTH) == 0;
}

std::atomic<SaveStepHook> g_saveStepHook{nullptr};
std::atomic<std::uint64_t> g_saveStepIndex{0};

thread_local int t_stepFault = 0;

// Runs the hook before a step; answers the error the hook asked that step to fail
// with (FailThisSaveStep), 0 for none.
int BeforeStep(SaveStep step)
{
    t_stepFault = 0;
    if (const SaveStepHook hook = g_saveStepHook.load(std::memory_order_acquire)) {
        hook(step, g_saveStepIndex.fetch_add(1, std::memory_order_relaxed));
    }
    return std::exchange(t_stepFault, 0);
}

} // namespace

const SaveFailure& LastSaveFailure()
{
    return t_lastFailure;
}

void ResetLastSaveFailure()
{
    t_lastFailure = SaveFailure();
}

void RecordSaveFailure(const SaveFailure& failure)
{
    t_lastFailure = failure;
}

std::string SaveFailureReason(const SaveFailure& failure)
{
    switch (failure.kind) {
    case SaveFailure::Kind::None: return "no failure";
    case SaveFailure::Kind::NotRegularFile: return "the target exists and is not a regular file";
    case SaveFailure::Kind::BadLink: return "the target is a link that names no regular file";
    case SaveFailure::Kind::WriteProtected: return "the file is write-protected (its mode gives no write permission)";
    case SaveFailure::Kind::System: break;
    }
    return std::strerror(failure.error);
}

std::string SaveFailureNote(const SaveFailure& failure)
{
    return failure.kind == SaveFailure::Kind::None ? std::string() : " (" + SaveFailureReason(failure) + ")";
}

namespace {

std::nullopt_t Record(const std::string& path, SaveFailure::Kind kind, int error)
{
    t_lastFailure.kind = kind;
    t_lastFailure.error = error;
    t_lastFailure.path = path;
    t_lastFailure.notPutBack.clear();
    return std::nullopt;
}

// Moves the entry at path (a file, a link) to a hidden name of this process beside
// it (HiddenTemporaryPath), never over another entry. The hidden name, or nullopt
// with the reason in error.
std::optional<std::string> MoveAside(const std::string& path, int& error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string aside = HiddenTemporaryPath(path);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        error = errno;
        if (error == EEXIST) continue;
        // A file system that cannot promise not to replace: the name is random.
        if (error != EINVAL && error != ENOSYS) return std::nullopt;
        if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
        error = errno;
        return std::nullopt;
    }
    return std::nullopt;
}

// Gives the file at path a second, hidden name of this process beside it, so that
// it outlives a rename over path. Where the file system makes no second name, the
// file is moved to the hidden name (moved true): path is then free until the
// caller's rename. The hidden name, or nullopt with the reason in error.
std::optional<std::string> LinkAside(const std::string& path, bool& moved, int& error)
{
    moved = false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string aside = HiddenTemporaryPath(path);
        if (::link(path.c_str(), aside.c_str()) == 0) return aside;
        if (errno == EEXIST) continue;
        break;
    }
    std::optional<std::string> aside = MoveAside(path, error);
    moved = aside.has_value();
    return aside;
}

} // namespace

bool ReadOnlyByMode(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ModeGivesNoWrite(info);
}

bool KeepReplacedFile(int fd, const ReplacedFile& replaced)
{
    struct stat made {};
    if (::fstat(fd, &made) == 0 && (made.st_uid != replaced.owner || made.st_gid != replaced.group)) {
        // Only root gives a file away; a user may still give it a group of theirs.
        // What cannot be set stays this user's, as with any new file. Set before the
        // mode, since a change of owner clears the set-id bits.
        if (::fchown(fd, replaced.owner, replaced.group) != 0 && made.st_gid != replaced.group &&
            ::fchown(fd, static_cast<uid_t>(-1), replaced.group) != 0) {
            // Not one of this user's groups: the new file keeps the user's.
        }
    }
    return ::fchmod(fd, replaced.mode) == 0;
}

ProtectedFilesKept::ProtectedFilesKept() : m_previous(t_keepProtected)
{
    t_keepProtected = true;
}

ProtectedFilesKept::~ProtectedFilesKept()
{
    t_keepProtected = m_previous;
}

std::optional<std::string> ReplaceableTarget(const std::string& path, std::optional<ReplacedFile>* replaced)
{
    if (replaced) replaced->reset();
    struct stat target {};
    if (::lstat(path.c_str(), &target) != 0) {
        if (errno == ENOENT) return path;
        return Record(path, SaveFailure::Kind::System, errno);
    }
    std::string resolved = path;
    if (S_ISLNK(target.st_mode)) {
        char* real = ::realpath(path.c_str(), nullptr);
        if (real == nullptr) return Record(path, SaveFailure::Kind::BadLink, errno);
        resolved = real;
        std::free(real);
        if (::lstat(resolved.c_str(), &target) != 0 || !S_ISREG(target.st_mode)) {
            return Record(path, SaveFailure::Kind::BadLink, 0);
        }
    } else if (!S_ISREG(target.st_mode)) {
        return Record(path, SaveFailure::Kind::NotRegularFile, 0);
    }
    if (t_keepProtected && ModeGivesNoWrite(target)) return Record(path, SaveFailure::Kind::WriteProtected, 0);
    if (replaced) *replaced = ReplacedFile{target.st_mode & 07777, target.st_uid, target.st_gid};
    return resolved;
}

bool RemovableEntry(const std::string& path)
{
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0) {
        if (errno == ENOENT) return true;
        Record(path, SaveFailure::Kind::System, errno);
        return false;
    }
    if (S_ISLNK(entry.st_mode)) return true;
    if (!S_ISREG(entry.st_mode)) {
        Record(path, SaveFailure::Kind::NotRegularFile, 0);
        return false;
    }
    if (t_keepProtected && ModeGivesNoWrite(entry)) {
        Record(path, SaveFailure::Kind::WriteProtected, 0);
        return false;
    }
    return true;
}

std::string HiddenTemporaryPath(const std::string& target)
{
    const std::size_t slash = target.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string suffix =
        std::string(kTempMark) + IdentityText(CurrentProcess()) + "-" + RandomSuffix();
    std::size_t keep = target.size() - nameStart;
    if (1 + keep + suffix.size() > kNameMax) {
        keep = kNameMax > 1 + suffix.size() ? kNameMax - 1 - suffix.size() : 0;
        // Never half a character: a cut falls before a UTF-8 continuation byte.
        while (keep > 0 && (static_cast<unsigned char>(target[nameStart + keep]) & 0xC0) == 0x80) --keep;
    }
    return target.substr(0, nameStart) + "." + target.substr(nameStart, keep) + suffix;
}

std::size_t RemoveEndedTemporaries(const std::string& folder)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), &::closedir);
    if (!dir) return 0;
    const int folderFd = ::dirfd(dir.get());
    const ProcessIdentity self = CurrentProcess();
    std::size_t removed = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        const std::optional<ProcessIdentity> writer = TemporaryWriter(name);
        if (!writer || *writer == self || MayBeRunning(*writer)) continue;
        const UniqueFd file(
            ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        if (!file.Valid() || ::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
            opened.st_uid != ::getuid()) {
            continue;
        }
        // A writer in another process space (another container sharing the folder)
        // has an id that means nothing here; its lock still tells it runs.
        if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) continue;
        struct stat named {};
        if (::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino && ::unlinkat(folderFd, name.c_str(), 0) == 0) {
            ++removed;
        }
    }
    return removed;
}

void FailThisSaveStep(int error)
{
    t_stepFault = error;
}

SaveStepHook SetSaveStepHook(SaveStepHook hook)
{
    g_saveStepIndex.store(0, std::memory_order_relaxed);
    return g_saveStepHook.exchange(hook, std::memory_order_acq_rel);
}

AtomicFileWriter::AtomicFileWriter(std::string targetPath) : m_targetPath(std::move(targetPath)) {}

AtomicFileWriter::~AtomicFileWriter()
{
    Discard();
}

bool AtomicFileWriter::Refuse(SaveFailure::Kind kind, int error)
{
    Record(m_targetPath, kind, error);
    m_failure = t_lastFailure;
    m_failed = true;
    return false;
}

bool AtomicFileWriter::Open()
{
    Discard();
    m_failed = false;
    m_failure = SaveFailure();
    // Only a regular file is replaced; a link is followed to the file it names. A
    // folder in the target's place is no file to open either, but the writing goes
    // on until the commit refuses it, as when the disk fails: callers that tell a
    // failed open from a failed write keep telling it as before.
    std::optional<ReplacedFile> replaced;
    struct stat existing {};
    const bool folder = ::lstat(m_targetPath.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode);
    const std::optional<std::string> target = folder ? m_targetPath : ReplaceableTarget(m_targetPath, &replaced);
    if (!target) {
        m_failure = t_lastFailure;
        m_failed = true;
        return false;
    }
    m_writePath = *target;
    m_keepProtected = t_keepProtected;
    // What a killed save left here goes first, so saves cut short never pile up.
    RemoveEndedTemporaries(ParentFolder(m_writePath));
    // A hidden sibling: a save stopped half-way (the process killed) leaves nothing in
    // the folder that a user would take for one of their files. Made as any new file
    // is (0666 less the umask); a replaced file's mode, owner and group are kept.
    m_appended = m_writebackStart = 0;
    int error = 0;
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        std::string candidate = HiddenTemporaryPath(m_writePath);
        m_fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd < 0) {
            error = errno;
            if (error != EEXIST) break;
            continue;
        }
        // Locked while it is written: see RemoveEndedTemporaries. Another process
        // that looked at it meanwhile held the lock only for a moment, and one that
        // took it for a killed writer's removed it: then the next name is tried.
        struct stat made {};
        while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        if (::fstat(m_fd, &made) == 0 && made.st_nlink == 0) {
            ::close(m_fd);
            m_fd = -1;
            error = ENOENT;
            continue;
        }
        m_tempPath = std::move(candidate);
    }
    if (m_fd < 0) {
        return Refuse(SaveFailure::Kind::System, error);
    }
    if (replaced) KeepReplacedFile(m_fd, *replaced);
    return true;
}

bool AtomicFileWriter::Write(const void* data, std::size_t size)
{
    if (m_fd < 0) {
        m_failed = true;
        return false;
    }
    return WriteAll(data, size, -1);
}

bool AtomicFileWriter::WriteAt(std::uint64_t offset, const void* data, std::size_t size)
{
    struct stat written {};
    if (m_fd < 0 || ::fstat(m_fd, &written) != 0 || offset > static_cast<std::uint64_t>(written.st_size) ||
        size > static_cast<std::uint64_t>(written.st_size) - offset) {
        return Refuse(SaveFailure::Kind::System, EINVAL);
    }
    return WriteAll(data, size, static_cast<std::int64_t>(offset));
}

bool AtomicFileWriter::WriteAll(const void* data, std::size_t size, std::int64_t offset)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        BeforeStep(SaveStep::Write);
        const ssize_t done = offset < 0 ? ::write(m_fd, bytes, size)
                                        : ::pwrite(m_fd, bytes, size, static_cast<off_t>(offset));
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Refuse(SaveFailure::Kind::System, errno);
        }
        bytes += done;
        size -= static_cast<std::size_t>(done);
        if (offset >= 0) {
            offset += done;
        } else {
            m_appended += static_cast<std::uint64_t>(done);
        }
    }
    return true;
}

void AtomicFileWriter::StartWriteback()
{
    if (m_fd < 0 || m_appended <= m_writebackStart) return;
    ::sync_file_range(m_fd, static_cast<off_t>(m_writebackStart), static_cast<off_t>(m_appended - m_writebackStart),
                      SYNC_FILE_RANGE_WRITE);
    m_writebackStart = m_appended;
}

bool AtomicFileWriter::Commit()
{
    return Finish(true);
}

bool AtomicFileWriter::CommitUnsynced()
{
    return Finish(false);
}

bool AtomicFileWriter::Complete()
{
    return CloseTemporary(true);
}

bool AtomicFileWriter::CloseTemporary(bool sync)
{
    if (m_fd < 0 || m_failed) {
        Discard();
        return false;
    }
    if (sync) BeforeStep(SaveStep::Sync);
    const bool synced = !sync || ::fsync(m_fd) == 0;
    int error = synced ? 0 : errno;
    // The lock stays held through the rename on a second descriptor of the file.
    m_lockFd = ::dup(m_fd);
    const bool closed = ::close(m_fd) == 0;
    if (!closed && error == 0) error = errno;
    m_fd = -1;
    if (!synced || !closed) {
        Discard();
        return Refuse(SaveFailure::Kind::System, error);
    }
    return true;
}

bool AtomicFileWriter::Placeable()
{
    if (m_fd >= 0 || m_tempPath.empty() || m_failed) {
        Discard();
        return false;
    }
    // Whatever took the target's place meanwhile is left alone unless it is a file,
    // and so is a file protected meanwhile where protected files are kept.
    struct stat target {};
    if (::lstat(m_writePath.c_str(), &target) == 0) {
        if (!S_ISREG(target.st_mode)) {
            Discard();
            return Refuse(SaveFailure::Kind::NotRegularFile, 0);
        }
        if (m_keepProtected && ModeGivesNoWrite(target)) {
            Discard();
            return Refuse(SaveFailure::Kind::WriteProtected, 0);
        }
    }
    return true;
}

bool AtomicFileWriter::Place()
{
    if (!Placeable()) return false;
    const int fault = BeforeStep(SaveStep::Rename);
    if (fault != 0 || ::rename(m_tempPath.c_str(), m_writePath.c_str()) != 0) {
        const int error = fault != 0 ? fault : errno;
        Discard();
        return Refuse(SaveFailure::Kind::System, error);
    }
    m_tempPath.clear();
    Discard();
    return true;
}

bool AtomicFileWriter::PlaceKeepingOld(std::string& aside)
{
    aside.clear();
    if (!Placeable()) return false;
    // The file replaced keeps a hidden second name until the whole set is in place.
    int error = 0;
    bool moved = false;
    struct stat old {};
    if (::lstat(m_writePath.c_str(), &old) == 0) {
        if (const std::optional<std::string> kept = LinkAside(m_writePath, moved, error)) aside = *kept;
    } else if (errno != ENOENT) {
        error = errno;
    }
    if (error == 0) error = BeforeStep(SaveStep::Rename);
    if (error == 0 && ::rename(m_tempPath.c_str(), m_writePath.c_str()) != 0) error = errno;
    if (error == 0) {
        m_tempPath.clear();
        Discard();
        return true;
    }
    // The file replaced goes back to its name, or loses its second one.
    bool lost = false;
    if (!aside.empty() && (moved ? ::rename(aside.c_str(), m_writePath.c_str()) : ::unlink(aside.c_str())) != 0) {
        std::fprintf(stderr, "could not give %s back its name: %s\n", aside.c_str(), std::strerror(errno));
        lost = moved;
    }
    aside.clear();
    Discard();
    Refuse(SaveFailure::Kind::System, error);
    if (lost) {
        t_lastFailure.notPutBack.push_back(m_writePath);
        m_failure = t_lastFailure;
    }
    return false;
}

bool AtomicFileWriter::Finish(bool sync)
{
    if (!CloseTemporary(sync) || !Place()) return false;
    if (sync) SyncFolder(ParentFolder(m_writePath));
    return true;
}

bool AtomicFileWriter::Adopt(const std::string& written)
{
    Discard();
    m_failed = false;
    m_failure = SaveFailure();
    // Removed on every failure from here on, as a temporary of this writer.
    m_tempPath = written;
    std::optional<ReplacedFile> replaced;
    const std::optional<std::string> target = ReplaceableTarget(m_targetPath, &replaced);
    if (!target) {
        m_failure = t_lastFailure;
        m_failed = true;
        Discard();
        return false;
    }
    m_writePath = *target;
    m_keepProtected = t_keepProtected;
    const int fd = ::open(written.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const int error = errno;
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        if (fd >= 0) ::close(fd);
        Discard();
        return Refuse(SaveFailure::Kind::System, fd < 0 && error != 0 ? error : EINVAL);
    }
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    m_lockFd = fd;
    if (replaced) KeepReplacedFile(fd, *replaced);
    return true;
}

void AtomicFileWriter::Discard()
{
    // Removed while still locked, so no other process ever takes it for a leftover.
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

AtomicFileSet::~AtomicFileSet()
{
    Discard();
}

void AtomicFileSet::Add(std::unique_ptr<AtomicFileWriter> completed)
{
    m_files.push_back(std::move(completed));
}

void AtomicFileSet::RemoveAfter(std::vector<std::string> files)
{
    m_removed = std::move(files);
}

namespace {

using EntryIdentity = std::pair<dev_t, ino_t>;

// The folder entry at path itself (a link, not what it names).
std::optional<EntryIdentity> EntryAt(const std::string& path, struct stat* info = nullptr)
{
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0) return std::nullopt;
    if (info) *info = entry;
    return EntryIdentity{entry.st_dev, entry.st_ino};
}

bool Holds(const std::vector<EntryIdentity>& entries, const std::optional<EntryIdentity>& entry)
{
    return entry && std::find(entries.begin(), entries.end(), *entry) != entries.end();
}

} // namespace

bool AtomicFileSet::Commit()
{
    const auto fail = [this] {
        const SaveFailure failure = t_lastFailure;
        Discard();
        t_lastFailure = failure;
        return false;
    };
    // Every target is looked at before any is replaced: one that cannot be replaced
    // now stops the set with nothing changed.
    std::vector<EntryIdentity> targets;
    for (const auto& file : m_files) {
        if (!file->Placeable()) return fail();
        if (const auto entry = EntryAt(file->m_targetPath)) targets.push_back(*entry);
    }
    // So is every file it removes: one protected meanwhile stays, as a protected file
    // it writes does. A name that stands for one of its targets, however it is
    // written, is no file it removes.
    for (const std::string& path : m_removed) {
        struct stat info {};
        const auto entry = EntryAt(path, &info);
        if (!entry || Holds(targets, entry) || !S_ISREG(info.st_mode)) continue;
        if (t_keepProtected && ModeGivesNoWrite(info)) {
            Record(path, SaveFailure::Kind::WriteProtected, 0);
            return fail();
        }
    }
    // The renames follow one another with nothing slow between them; each file
    // replaced keeps a hidden name until the last is in place, so that a rename
    // refused half-way puts every file back.
    struct Placed {
        std::string path;   // the file placed, or removed
        std::string aside;  // the file replaced or removed, under its hidden name; empty for none
        std::optional<std::string> link;   // a link removed: what it named
    };
    std::vector<Placed> placed;
    std::vector<Placed> removed;
    std::vector<std::string> folders;
    const auto folderOf = [&folders](const std::string& path) {
        const std::string folder = ParentFolder(path);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    };
    bool complete = true;
    for (const auto& file : m_files) {
        std::string aside;
        const std::string path = file->m_writePath;
        if (!file->PlaceKeepingOld(aside)) {
            complete = false;
            break;
        }
        folderOf(path);
        placed.push_back({path, aside, std::nullopt});
    }
    // Then the old files the set does not write go: a regular file to a hidden name
    // too, a link (never what it names) at once, to be made again should the set
    // fail; a folder or anything else stays.
    std::vector<EntryIdentity> written;
    for (const auto& file : m_files)
        if (const auto entry = EntryAt(file->m_targetPath)) written.push_back(*entry);
    for (const std::string& path : m_removed) {
        if (!complete) break;
        struct stat info {};
        const auto entry = EntryAt(path, &info);
        if (!entry || Holds(written, entry) || !(S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))) continue;
        int error = 0;
        std::optional<std::string> aside;
        std::optional<std::string> link;
        if (S_ISLNK(info.st_mode)) {
            // A link goes at once, and is made again should the set fail.
            std::string named(static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)) + 1, '\0');
            const ssize_t length = ::readlink(path.c_str(), named.data(), named.size());
            if (length < 0) {
                error = errno;
            } else if (static_cast<std::size_t>(length) >= named.size()) {
                error = EAGAIN;   // the link changed meanwhile
            } else if (::unlink(path.c_str()) != 0) {
                error = errno;
            } else {
                named.resize(static_cast<std::size_t>(length));
                link = named;
            }
        } else {
            aside = MoveAside(path, error);
        }
        if (!aside && !link && error == ENOENT) continue;   // gone meanwhile: nothing to remove
        if (!aside && !link) {
            Record(path, SaveFailure::Kind::System, error);
            complete = false;
            break;
        }
        folderOf(path);
        removed.push_back({path, aside.value_or(std::string()), link});
    }
    if (!complete) {
        // Every file goes back as it was, the last moved first.
        SaveFailure failure = t_lastFailure;
        const auto giveBack = [&failure](const Placed& p) {
            const bool back = p.link              ? ::symlink(p.link->c_str(), p.path.c_str()) == 0
                              : p.aside.empty() ? ::unlink(p.path.c_str()) == 0
                                                : ::rename(p.aside.c_str(), p.path.c_str()) == 0;
            if (!back) {
                std::fprintf(stderr, "tessara: could not put %s back: %s\n", p.path.c_str(), std::strerror(errno));
                failure.notPutBack.push_back(p.path);
            }
        };
        std::for_each(removed.rbegin(), removed.rend(), giveBack);
        std::for_each(placed.rbegin(), placed.rend(), giveBack);
        for (const std::string& folder : folders) SyncFolder(folder);
        Discard();
        t_lastFailure = failure;
        return false;
    }
    // Only with the whole set in place do the files it replaced and removed lose
    // their hidden names.
    for (const std::string& folder : folders) SyncFolder(folder);
    bool unlinked = false;
    for (const std::vector<Placed>* list : {&placed, &removed})
        for (const Placed& p : *list)
            if (!p.aside.empty() && ::unlink(p.aside.c_str()) == 0) unlinked = true;
    if (unlinked)
        for (const std::string& folder : folders) SyncFolder(folder);
    m_files.clear();
    m_removed.clear();
    return true;
}

void AtomicFileSet::Discard()
{
    for (const auto& file : m_files) file->Discard();
    m_files.clear();
    m_removed.clear();
}

} // namespace tessara
