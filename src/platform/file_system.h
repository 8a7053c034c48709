#pragma once
// The few file-system services the configuration, the logs and the pictures'
// working files need beyond C stdio: opening a file safely, making a file
// durable, replacing one file by another in one step, and reading a
// configured Windows path on a system that has no drive letters.
#include <cstdio>
#include <string>

namespace kestrune::platform {

// Who a file is for, which decides how its name is trusted and who may read
// it when it is made.
enum class FileRole {
  // A file the settings name (the configuration file and its temporary
  // copies): made readable by every user the umask allows.
  Named,
  // A diagnostic log: it holds every printed byte, so it is made readable by
  // its owner and group only (0640 on POSIX). Named as the settings say, as
  // Named.
  Log,
  // A working file the library makes for itself in the current directory
  // ("monochrome.bmp", "jpgbmp24.bmp"), made 0640 as a log. No link at its
  // name is followed (nor removed), and only a regular file of our own with no
  // other name is written: a link, a directory, a FIFO or another user's file
  // there is refused and left as it is. Modes "rb", "r+b" (written over in
  // place, never made) and "wb" (a file of ours there is replaced by a new
  // one, not truncated, on POSIX; truncated on Windows).
  Working,
  // A file the caller names to be read (a picture): read where its name
  // leads, whoever owns it, as long as it is a regular file. Mode "rb".
  Picture,
};

// Opens the file as std::fopen does ("rb", "r+b", "wb", "ab"). Only a regular
// file is opened, and the open never waits (a FIFO would, until a writer
// came): anything else is refused at once. On POSIX the descriptor is closed
// on exec, and for a Named file or a log in a directory that every user may
// write (/tmp, /var/tmp) no symlink is followed and no file that another user
// owns is opened or truncated; a symlink on the way there is followed only
// when its owner is us or the owner of the directory it lies in. So a link
// planted in a shared directory never leads a checkout (root's too) into
// another user's files, and a file planted there is not taken for ours. Null
// when refused or failed, with the reason traced.
std::FILE* OpenFile(const std::string& path, const char* mode, FileRole role = FileRole::Named);

// Removes a working file this call made, when it is still a regular file of
// ours; never a link's target, a directory or another user's file.
void RemoveWorkingFile(const std::string& path);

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
// sees the old file or the new one, never a piece of either.
bool RenameOver(const char* from, const char* to);

// The path as this system names it. On Windows it is the path itself. On
// POSIX a path with a drive letter ("D:\\Scalelog.txt") names a drive this
// system does not have and gives an empty text; other backslashes are path
// separators.
std::string LocalFilePath(const std::string& path);

}  // namespace kestrune::platform
