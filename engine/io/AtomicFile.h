#pragma once
// AtomicFile: replaces a whole file so that a reader, even after a crash or a
// power cut, finds either the old contents or the new ones, never a mix.

#include <string>
#include <string_view>

namespace eng {

class FileOps;

class AtomicFile {
public:
    // Writes bytes to "<path>.tmp" beside path, syncs it, renames it over path and
    // syncs the folder, all through FileOps::current(). The folder must exist. On
    // failure error says which step failed and why, and path holds one whole version:
    // the old one, or the new one when only the folder sync failed after the rename.
    static bool replace(const std::string& path, std::string_view bytes, std::string& error);
    // Makes folder and its missing parents through FileOps::current(), syncing the parent
    // of each one made, so that after a power cut the folder (with the file replaced in it)
    // is there. False with error set when a folder cannot be made or synced into place.
    static bool makeFolders(const std::string& folder, std::string& error);

private:
    // Creates, fills, syncs and closes the temporary file; created says whether it exists.
    static bool writeTemp(FileOps& ops, const std::string& temp, std::string_view bytes,
                          bool& created, std::string& error);
    // The folder holding path, opened for syncing; -1 with error set when it cannot be.
    static int openFolderOf(FileOps& ops, const std::string& path, std::string& error);
    static bool syncAndCloseFolder(FileOps& ops, int folder, const std::string& path,
                                   std::string& error);
    // Makes one folder whose parent exists; true also when it is already a folder.
    static bool makeFolder(FileOps& ops, const std::string& folder, std::string& error);
};

}  // namespace eng
