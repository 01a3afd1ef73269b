#pragma once
// AtomicFile: replaces a whole file so that a reader, even after a crash or a
// power cut, finds either the old contents or the new ones, never a mix. Every file
// the game writes goes through it: it writes only regular files, never through a link
// and never over a device, a pipe or a link that stands at the path.

#include <sys/types.h>

#include <string>
#include <string_view>

namespace eng {

class FileOps;

class AtomicFile {
public:
    // Writes bytes to a temporary file of a name no one else uses ("<path>.tmp-<pid>-<n>",
    // made with O_EXCL and O_NOFOLLOW) beside path, syncs it, renames it over path and
    // syncs the folder, all through FileOps::current(). The folder must exist. The file
    // keeps the permissions of the one it replaces, and a new one is readable by its
    // owner alone (0600). Anything at path but a regular file is refused and left as it
    // is. On failure error says which step failed and why, and path holds one whole
    // version: the old one, or the new one when only the folder sync failed after the rename.
    static bool replace(const std::string& path, std::string_view bytes, std::string& error);
    // Removes the temporary files of path left behind by runs no longer alive (killed
    // mid-write) and by this one (a clean-up that failed); another live process's are
    // its own business. A save that succeeds calls it.
    static void removeStaleTemporaries(const std::string& path);
    // Makes folder and its missing parents through FileOps::current() (0700: the player's
    // alone), syncing the parent of each one made, so that after a power cut the folder (with the
    // file replaced in it) is there. False with error set when a folder cannot be made or synced
    // into place.
    static bool makeFolders(const std::string& folder, std::string& error);

private:
    // Creates, fills, syncs and closes the temporary file; created says whether it exists.
    static bool writeTemp(FileOps& ops, std::string& temp, const std::string& path,
                          std::string_view bytes, mode_t mode, bool& created, std::string& error);
    // The permissions the file at path is written with: its own when it is a regular file,
    // 0600 when there is none; false with error set when something else stands there.
    static bool modeFor(const std::string& path, mode_t& mode, std::string& error);
    // The folder holding path, opened for syncing; -1 with error set when it cannot be.
    static int openFolderOf(FileOps& ops, const std::string& path, std::string& error);
    static bool syncAndCloseFolder(FileOps& ops, int folder, const std::string& path,
                                   std::string& error);
    // Makes one folder whose parent exists; true also when it is already a folder.
    static bool makeFolder(FileOps& ops, const std::string& folder, std::string& error);
};

}  // namespace eng
