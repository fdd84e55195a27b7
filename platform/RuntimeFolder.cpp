/*
 * Chooses the runtime folder from the environment, strips trailing slashes, creates it 0700 if
 * missing, and accepts it only when lstat shows a real directory owned by this user with no group
 * or other permission bits. IsPrivateFolderFd applies the same test to a folder already open.
 */
#include "platform/RuntimeFolder.h"

#include "platform/Files.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace tessara {

namespace {

bool PrivateFolderInfo(const struct stat& info)
{
    // Any group or other bit, even read-only, fails the test.
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

} // namespace

bool IsPrivateFolder(const std::string& path)
{
    struct stat info {};
    // lstat judges a symbolic link as a link, not a directory, so a link is refused.
    return ::lstat(path.c_str(), &info) == 0 && PrivateFolderInfo(info);
}

bool IsPrivateFolderFd(int folderFd)
{
    struct stat info {};
    return ::fstat(folderFd, &info) == 0 && PrivateFolderInfo(info);
}

std::string RuntimeFolderPath()
{
    std::string folder;
    const char* overridden = std::getenv("TESSARA_PIPE_DIR");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An empty TESSARA_PIPE_DIR is ignored, and XDG_RUNTIME_DIR is used only when it is an
    // absolute path.
    if (overridden && overridden[0] != '\0') {
        folder = overridden;
    } else if (runtime && runtime[0] == '/') {
        folder = std::string(runtime) + "/tessara";
    } else {
        const std::string temp = TempFolder();
        if (temp.empty()) {
            return {};
        }
        folder = temp + "run";
    }
    // Example: "/tmp/x//" becomes "/tmp/x", while "/" stays as it is.
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

std::optional<std::string> RuntimeFolder(std::string* error)
{
    const std::string folder = RuntimeFolderPath();
    if (folder.empty()) {
        if (error) {
            *error = "no private temporary folder";
        }
        return std::nullopt;
    }
    // An existing folder passes here with its mode unchanged and is then judged by
    // IsPrivateFolder.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error) {
            *error = "cannot create " + folder;
        }
        return std::nullopt;
    }
    if (!IsPrivateFolder(folder)) {
        if (error) {
            *error = folder + " is not a folder of this user closed to others";
        }
        return std::nullopt;
    }
    return folder;
}

} // namespace tessara
