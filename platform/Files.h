#pragma once

#include "platform/AtomicFileWriter.h"
#include "platform/ProcessIdentity.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessara {

// File services. Paths are UTF-8 text.

// The user's private temporary folder, ending in '/': "<TMPDIR or /tmp>/tessara-<uid>/",
// made 0700 when missing. A folder of that name owned by someone else, open to others
// or not a real folder is never used; a fresh private folder is made instead
// ("tessara-<uid>-XXXXXX", marked as this process's (MarkFolderAsMade) and locked by
// it while it runs, and removed by a later process once this one has ended). The
// viewer's temporary files and scratch folders live here. Empty only when no private
// folder can be made at all.
std::string TempFolder();

// Clears, at a viewer's start, what viewers and writers of this user that no longer
// run left in the temporary folders: the fallback temporary folders
// ("tessara-<uid>-XXXXXX", made when the usual one cannot be used) in $TMPDIR and
// /tmp whose maker ended (RemoveEndedFolder), the temporaries of saves cut short in
// the private temporary folder (RemoveEndedTemporaries), and the LAS export dumps
// that older versions left there under the id of a process that no longer exists.
// Scratch folders are cleared by ScratchFolder. Nothing of a running process is
// touched, and no folder without the mark of its maker.
void ClearEndedLeftovers();

// The hidden file by which a folder a viewer made for itself beside the user's own
// files (a fallback temporary folder, a scratch folder) names the process that made
// it, as the name of a save's temporary names its writer.
inline constexpr const char* kFolderMarkName = ".tessara-made-by";
// Puts this process's mark into the new folder open as folderFd; false when it
// cannot be written (the folder then counts as no viewer's).
bool MarkFolderAsMade(int folderFd);
// The process whose mark the folder open as folderFd carries; nullopt when it has
// none, or the mark is not a small regular file of this user naming a process.
std::optional<ProcessIdentity> FolderMaker(int folderFd);
// Removes the folder name in the folder open as parent, with all it holds, when it
// is a private folder (not a link) carrying the mark of a process that has ended,
// and no process holds the folder's lock. A folder of the user's that merely has a
// like name carries no mark and stays. True when the folder went.
bool RemoveEndedFolder(int parent, const std::string& name);

// Names in the folder open as folderFd, without "." and "..".
std::vector<std::string> FolderEntries(int folderFd);
// Removes everything inside the folder open as folderFd; links are removed, never
// followed.
void RemoveFolderContents(int folderFd);

// True when a file (or any other non-folder entry) exists at path.
bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);

// Makes folder and every missing folder above it, each new one private to the
// user (0700); folders that exist keep their mode. True when folder exists
// afterwards.
bool MakeFolders(const std::string& folder);

// Removes a file; false when it did not exist or could not be removed.
bool DeleteFile(const std::string& path);

// Copies the regular file from over to (replacing it atomically); false leaves to as
// it was.
bool CopyFileOver(const std::string& from, const std::string& to);

// Moves from to to, replacing to; works across file systems by copying. False leaves
// both as they were (but for from's mode). As with AtomicFileWriter, only a regular
// file at to is replaced (a link's file in its place), and it keeps its mode, owner and
// group (KeepReplacedFile); anything else there is refused, and so is a protected file
// while the thread keeps them (ProtectedFilesKept).
bool RenameOver(const std::string& from, const std::string& to);

// Bytes available to the user on the file system holding path (statvfs).
std::optional<std::uint64_t> FreeBytes(const std::string& path);

struct FileEntry {
    std::string name;     // file name only
    std::string path;     // folder + name
    std::uint64_t sizeBytes = 0;
    std::chrono::system_clock::time_point lastWrite;
};

// Regular files of folder whose extension matches ext ("tpf" or ".tpf", letter case
// ignored; empty ext lists all), sorted by name. Empty when the folder is missing.
std::vector<FileEntry> ListFiles(const std::string& folder, std::string_view ext);

// Writes bytes to path through an AtomicFileWriter.
bool AtomicWriteFile(const std::string& path, std::string_view bytes);

// Opens path for reading when it is a regular file (a link to one is followed), without
// ever waiting: a FIFO, a device, a socket or a folder is refused, not opened for
// reading. The descriptor (the caller closes it) and the file's size in *size; -1 when
// it is not a regular file or cannot be opened, with an English reason in *error.
int OpenRegularFile(const std::string& path, std::uint64_t* size, std::string* error = nullptr);

// The whole of a regular file, at most maxBytes; nullopt when it cannot be read, is
// not a regular file or is larger than maxBytes (the reason in *error). Reads only
// the size the file had when opened, so a file that grows meanwhile cannot keep it
// reading.
std::optional<std::string> ReadWholeFile(const std::string& path, std::uint64_t maxBytes,
                                         std::string* error = nullptr);
std::optional<std::string> ReadWholeFile(const std::string& path);

} // namespace tessara
