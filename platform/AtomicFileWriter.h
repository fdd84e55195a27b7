#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <sys/types.h>

namespace tessara {

// Why the last atomic save of this thread failed: the target path as the caller named
// it, the kind and, for system errors, errno.
struct SaveFailure {
    enum class Kind { None, NotRegularFile, BadLink, WriteProtected, System };
    Kind kind = Kind::None;
    int error = 0;
    std::string path;
    // Files a failed set of files could not put back as they were (each holds what
    // the set gave it, or is missing): empty when every file is as it was.
    std::vector<std::string> notPutBack = {};
};
// The last failure of an AtomicFileWriter on this thread (Kind::None when none since
// ResetLastSaveFailure()). Callers that report a failed save read it to say why.
const SaveFailure& LastSaveFailure();
void ResetLastSaveFailure();
// A short English reason for the log ("not a regular file", strerror text).
std::string SaveFailureReason(const SaveFailure& failure);
// " (reason)" for a failure, empty for none: for the end of a log line.
std::string SaveFailureNote(const SaveFailure& failure);
// Makes failure the last one of this thread: for saves that learn why they failed
// from elsewhere (a program of ours that wrote the file for them).
void RecordSaveFailure(const SaveFailure& failure);

// Whether the mode of the regular file at path (a link followed) gives this user no
// write permission: the owner's bit for its owner and for root (who may write
// anything, but a file its owner made read-only is meant to stay so), the group's bit
// for a member of its group, the others' bit for everyone else. False when there is
// no such file. The one rule by which a file counts as protected by its user.
bool ReadOnlyByMode(const std::string& path);

// What a save keeps of the regular file it replaces.
struct ReplacedFile {
    mode_t mode = 0;   // the permission bits
    uid_t owner = 0;
    gid_t group = 0;
};
// Gives the new file open as fd what it keeps of the file it replaces: the owner and
// the group where this process may set them (root both; another user the group when
// it is one of theirs, else the file stays theirs), then the mode. False when the
// mode could not be set.
bool KeepReplacedFile(int fd, const ReplacedFile& replaced);

// Where a file saved under path lands: path itself when nothing or a regular file is
// there, the regular file a link at path names. nullopt for anything else, and for a
// protected file (ReadOnlyByMode) while this thread keeps protected files
// (ProtectedFilesKept), with the reason in LastSaveFailure(). *replaced gets what the
// save keeps of the file there, nullopt when there is none.
std::optional<std::string> ReplaceableTarget(const std::string& path,
                                             std::optional<ReplacedFile>* replaced = nullptr);

// Whether a set of files may remove the entry at path (AtomicFileSet::RemoveAfter):
// nothing there, a link (the link goes, never what it names), or a regular file not
// protected (ReadOnlyByMode) while this thread keeps protected files. False, with the
// reason in LastSaveFailure(), for a protected file and for anything else.
bool RemovableEntry(const std::string& path);

// While one lives on a thread, the saves that thread starts never replace a file the
// user protected (ReadOnlyByMode): AtomicFileWriter::Open and RenameOver refuse it
// (Kind::WriteProtected), and a writer opened meanwhile looks again just before its
// rename, so a file protected while it was written stays too. The exports, whose
// targets the user chose, save under one; the other saves (the profile, which keeps a
// read-only file by its own rule, scratch copies, the host's files) do not.
class ProtectedFilesKept {
public:
    ProtectedFilesKept();
    ~ProtectedFilesKept();
    ProtectedFilesKept(const ProtectedFilesKept&) = delete;
    ProtectedFilesKept& operator=(const ProtectedFilesKept&) = delete;

private:
    bool m_previous;
};

// A hidden name beside target for a temporary file of this process:
// ".<name>.~tmp<pid>-<start ticks>-XXXXXX" (see ProcessIdentity), with six random
// characters at the end. A long name is cut short, at a character boundary, so that
// the whole fits in a folder entry. Every AtomicFileWriter names its temporary so;
// so does a program that has another program write a file for it under a name of its
// choosing (the LAS export's converter output).
std::string HiddenTemporaryPath(const std::string& target);

// Removes from folder the temporary files, named as HiddenTemporaryPath names them,
// whose writer no longer runs: the process the name tells has ended (its id is free,
// or taken by a process that started at another time) and no process holds the
// file's lock; with them go the files a library made beside a temporary while writing
// it ("<temporary>.lock"). Only regular files of this user go; the temporaries of running
// writers, of other users and files named any other way stay. Answers how many
// went. Links named so go the same way (a set of files puts those it removes aside
// under such names). Every AtomicFileWriter::Open clears the folder of its target so.
std::size_t RemoveEndedTemporaries(const std::string& folder);

// Writes a file so that the previous one survives until the new one is complete:
// the bytes go to a hidden sibling temporary file, which Commit() syncs to disk and renames
// over the target. Destroyed without Commit(), it removes the temporary file and the
// target stays as it was. The writer holds a lock on its temporary file until it is
// renamed or removed, and the file's name tells the writing process, so a temporary
// left by a writer that was killed is recognised and removed by the next save to its
// folder (RemoveEndedTemporaries), and never one a running writer still writes.
//
// Only regular files are ever replaced: a target that exists as anything else (a
// FIFO, a device, a socket) is refused at Open(), a folder at Commit(). A symbolic link is
// followed to the regular file it names, which is replaced (the link stays a link); a
// link that names nothing or something other than a regular file is refused. A new
// file gets 0666 less the umask; a replaced one keeps its mode, and its owner and group
// where this process may set them (KeepReplacedFile).
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string targetPath);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Clears the temporaries of ended writers from the target's folder, then creates
    // the temporary file beside the target. False when the folder is missing or not
    // writable, or the target is not a regular file (LastSaveFailure() says why).
    bool Open();
    // Appends bytes; false on any write error (the commit will then fail too).
    bool Write(const void* data, std::size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // Overwrites bytes already written (a field filled in once the rest is known);
    // false, and the commit fails, when the range is not inside what was written.
    bool WriteAt(std::uint64_t offset, const void* data, std::size_t size);
    // The temporary file, for writers that open it themselves (streams, libraries);
    // they must close it before Commit().
    const std::string& TempPath() const { return m_tempPath; }
    // Asks the system to start writing what was appended since the last call to disk
    // without waiting for it, so a long file streams out while the writer computes
    // the rest and Commit's sync has little left. Never needed for correctness.
    void StartWriteback();
    // Syncs, closes and renames over the target. False leaves the target untouched.
    bool Commit();
    // Closes and renames over the target without syncing: for scratch files that
    // another process reads at once and that are deleted after, where a crash
    // loses nothing of the user's. Still never half a file under the target's name.
    bool CommitUnsynced();
    // Commit in two steps, for a save of several files that replaces them all or none
    // (AtomicFileSet). Complete() syncs and closes the temporary, which stays locked
    // under its hidden name; Placeable() looks at the target as Commit() does just
    // before its rename; Place() renames the completed temporary over the target
    // without syncing the folder. Each false records why, as Commit() does.
    bool Complete();
    bool Placeable();
    bool Place();
    // Open() for a temporary another program wrote: takes the complete regular file
    // at written (named by HiddenTemporaryPath beside the file it replaces, as the LAS
    // converters are told to write) as this writer's completed temporary, locked from
    // now on and given what it keeps of the replaced file. False (written removed)
    // when the target cannot be replaced or written is no such file.
    bool Adopt(const std::string& written);
    void Discard();
    // Why this writer failed (Kind::None while it has not), whichever thread wrote.
    const SaveFailure& Failure() const { return m_failure; }

private:
    // Writes at the end (offset < 0) or at the offset, retrying short writes.
    bool WriteAll(const void* data, std::size_t size, std::int64_t offset);
    bool Finish(bool sync);
    bool CloseTemporary(bool sync);
    friend class AtomicFileSet;
    bool Refuse(SaveFailure::Kind kind, int error);
    // Place() for a set: the file replaced keeps a hidden name of this process beside
    // it (aside, empty when there was none) until the set removes it or puts it back.
    // A failed rename leaves the file replaced under its own name, aside empty.
    bool PlaceKeepingOld(std::string& aside);

    std::string m_targetPath;
    std::string m_writePath;    // the file replaced: the target, or the file its link names
    std::string m_tempPath;
    int m_fd = -1;
    int m_lockFd = -1;          // the lock on a completed temporary, held until it is placed or removed
    SaveFailure m_failure;
    bool m_failed = false;
    std::uint64_t m_appended = 0;         // bytes appended at the end
    std::uint64_t m_writebackStart = 0;   // where the next StartWriteback begins
    bool m_keepProtected = false;         // opened while its thread kept protected files
};

// Several files saved as one: each is written by its own AtomicFileWriter and, once
// complete (AtomicFileWriter::Complete or Adopt), handed to the set. Commit() looks
// at every target and every file it removes first (a file protected or replaced by
// something else meanwhile stops it with nothing changed), then renames the
// temporaries over their targets one after another with nothing in between, each file
// replaced kept under a hidden name beside it, moves the files it removes
// (RemoveAfter) to hidden names too (a link it removes goes at once, and is made
// again on failure), syncs the folders and only then drops the hidden names. A rename
// or removal refused half-way (a file made immutable, a failing disk) puts every file
// back under its name, the last moved first: after any failed Commit(), as before
// Commit(), every target is as it was and every temporary goes (destroyed, Discard),
// unless the system refuses a file its way back too: the failure then names those
// files (SaveFailure::notPutBack). The temporaries of all the files exist at once, so the disk holds the
// old files and the whole new set together until the end. A process killed during
// the renames leaves the files renamed so far new and the rest old; the hidden files
// it left go with the next save into the folder.
class AtomicFileSet {
public:
    AtomicFileSet() = default;
    ~AtomicFileSet();
    AtomicFileSet(const AtomicFileSet&) = delete;
    AtomicFileSet& operator=(const AtomicFileSet&) = delete;

    void Add(std::unique_ptr<AtomicFileWriter> completed);
    // The files of the set's name the user agreed to replace: once the new files are
    // in place, every one of them that is not one of the new files goes: a regular
    // file (kept, as a target is, when protected while this thread keeps protected
    // files), or a link (the link, never what it names). Anything else stays.
    void RemoveAfter(std::vector<std::string> files);
    std::size_t Size() const { return m_files.size(); }
    bool Commit();
    void Discard();

private:
    std::vector<std::unique_ptr<AtomicFileWriter>> m_files;
    std::vector<std::string> m_removed;
};

// The steps of every atomic save in this process, in order, for tests that stop a
// save at a chosen step (a child process killing itself there) or count them.
enum class SaveStep { Write, Sync, Rename };
using SaveStepHook = void (*)(SaveStep step, std::uint64_t index);
// Installs the hook (null removes it) and restarts the step count at 0; returns the
// previous hook. Set it before the saves it watches start.
SaveStepHook SetSaveStepHook(SaveStepHook hook);
// Called by a hook at a Rename step: that rename fails with error, as one the system
// refuses (a file made immutable meanwhile), for tests of what such a failure leaves.
void FailThisSaveStep(int error);

} // namespace tessara
