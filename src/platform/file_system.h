#pragma once
// The few file-system services the configuration and the logs need beyond C
// stdio: opening a file safely, making a file durable, replacing one file by
// another in one step, and reading a configured Windows path on a system that
// has no drive letters.
#include <cstdio>
#include <string>

namespace kestrune::platform {

// Opens the file as std::fopen does ("rb", "wb", "ab"). On POSIX the
// descriptor is closed on exec, and in a directory that every user may write
// (/tmp, /var/tmp) no symlink is followed and no file that another user owns
// is opened or truncated; a symlink on the way there is followed only when its
// owner is us or the owner of the directory it lies in. So a link planted in a
// shared directory never leads a checkout (root's too) into another user's
// files, and a file planted there is not taken for ours. Null when refused or
// failed, with the reason traced.
std::FILE* OpenFile(const std::string& path, const char* mode);

// True when `path` is a symbolic link that OpenFile follows: one in a folder
// that only its owners may write, put there by them (an administrator, a
// package that links the configuration beside the library to /etc). The file
// behind it is theirs to keep: read through the link, never written through it
// or over it. A link in a folder that every user may write is never followed,
// and so is not such a link.
bool IsFollowedLink(const std::string& path);

// Flushes `file` and asks the system to put its bytes on the disk (fsync,
// _commit), so that a rename that follows never leaves an empty file behind
// after a power cut.
bool SyncFile(std::FILE* file);

// Renames `from` to `to`, replacing `to` when it exists, in one step: a reader
// sees the old file or the new one, never a part of either.
bool RenameOver(const char* from, const char* to);

// The path as this system names it. On Windows it is the path itself. On
// POSIX a path with a drive letter ("D:\\Scalelog.txt") names a drive this
// system does not have and gives an empty text; other backslashes are path
// separators.
std::string LocalFilePath(const std::string& path);

}  // namespace kestrune::platform
