#include "platform/file_system.h"

#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/trace.h"

namespace kestrune::platform {

namespace {

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (*this) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }

 private:
  HANDLE handle_;
};

void Refuse(const std::string& path, const char* reason) {
  Trace("%s refused: %s", path.c_str(), reason);
  RecordOsErrorCode("CreateFileA", path.c_str(), ERROR_ACCESS_DENIED);
}

std::string FinalPath(HANDLE handle) {
  char path[2 * MAX_PATH];
  const DWORD length = GetFinalPathNameByHandleA(handle, path, sizeof path, FILE_NAME_NORMALIZED);
  return length == 0 || length >= sizeof path ? std::string() : std::string(path, length);
}

// The file is where its folder is, under its own name: a link at the name (a
// reparse point, or a POSIX symlink, which Wine shows as a plain file) ends
// elsewhere. The folder's own links (a junction on the way) do not count.
bool ReachedWithoutLink(HANDLE file, const std::string& path) {
  char full[MAX_PATH];
  char* name = nullptr;
  const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, &name);
  if (length == 0 || length >= sizeof full || name == nullptr) return false;
  const std::string folderPath(full, static_cast<std::size_t>(name - full));
  Handle folder(CreateFileA(folderPath.c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!folder) return false;
  std::string expected = FinalPath(folder.get());
  if (expected.empty()) return false;
  if (expected.back() != '\\') expected += '\\';
  expected += name;
  return _stricmp(FinalPath(file).c_str(), expected.c_str()) == 0;
}

bool TokenHolds(HANDLE token, TOKEN_INFORMATION_CLASS kind, PSID sid) {
  alignas(8) unsigned char buffer[256];  // a TOKEN_USER or TOKEN_OWNER and its SID
  DWORD length = 0;
  if (!GetTokenInformation(token, kind, buffer, sizeof buffer, &length)) return false;
  PSID held = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid
                                : reinterpret_cast<TOKEN_OWNER*>(buffer)->Owner;
  return EqualSid(held, sid) != FALSE;
}

// Owned by our user, or by the owner our token gives what it makes (the
// Administrators group for an elevated administrator).
bool OwnedByUs(HANDLE file) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                      nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  bool ours = false;
  HANDLE token = nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    ours = TokenHolds(token, TokenUser, owner) || TokenHolds(token, TokenOwner, owner);
    CloseHandle(token);
  }
  LocalFree(descriptor);
  return ours;
}

// Why the opened file is not a working file of ours, or null.
const char* NotOurWorkingFile(HANDLE file, const std::string& path) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return "not a regular file";
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || !ReachedWithoutLink(file, path))
    return "a link";
  if (info.nNumberOfLinks != 1 || !OwnedByUs(file)) return "not a file of ours alone";
  return nullptr;
}

bool Writes(const char* mode) {
  return mode[0] != 'r' || std::strchr(mode, '+') != nullptr;
}

// FILE_FLAG_OPEN_REPARSE_POINT: a link is opened as itself, and refused. A
// missing file is made with CREATE_NEW, which fails on a dangling link rather
// than making its target.
HANDLE OpenWorkingHandle(const std::string& path, const char* mode) {
  const DWORD access = GENERIC_READ | READ_CONTROL | (Writes(mode) ? GENERIC_WRITE : 0);
  const DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
  HANDLE opened =
      CreateFileA(path.c_str(), access, FILE_SHARE_READ, nullptr, OPEN_EXISTING, flags, nullptr);
  const bool made =
      opened == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND && mode[0] != 'r';
  if (made)
    opened =
        CreateFileA(path.c_str(), access, FILE_SHARE_READ, nullptr, CREATE_NEW, flags, nullptr);
  Handle file(opened);
  if (!file) {
    RecordOsError("CreateFileA", path.c_str());
    return INVALID_HANDLE_VALUE;
  }
  if (const char* reason = NotOurWorkingFile(file.get(), path)) {
    Refuse(path, reason);
    return INVALID_HANDLE_VALUE;
  }
  if (mode[0] == 'w' && !made && !SetEndOfFile(file.get())) {
    RecordOsError("SetEndOfFile", path.c_str());
    return INVALID_HANDLE_VALUE;
  }
  return file.release();
}

std::FILE* StdioFile(HANDLE handle, const char* mode) {
  const int flags = _O_BINARY | (Writes(mode) ? 0 : _O_RDONLY) | (mode[0] == 'a' ? _O_APPEND : 0);
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, mode);
  if (file == nullptr) _close(fd);
  return file;
}

}  // namespace

// A folder that every user may write is not the Windows way: the rights of
// the folders the settings name decide who may read a log, and a file made
// there takes them. A pipe (\\.\pipe\..., or a FIFO under Wine) opens at once
// but would hold every read; it is refused.
std::FILE* OpenFile(const std::string& path, const char* mode, FileRole role) {
  if (role == FileRole::Working) {
    HANDLE handle = OpenWorkingHandle(path, mode);
    return handle == INVALID_HANDLE_VALUE ? nullptr : StdioFile(handle, mode);
  }
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    Refuse(path, "not a regular file");
    return nullptr;
  }
  std::FILE* file = std::fopen(path.c_str(), mode);
  if (file == nullptr) {
    RecordOsError("fopen", path.c_str());  // GetLastError() of its CreateFile
    return nullptr;
  }
  if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) == FILE_TYPE_DISK)
    return file;
  std::fclose(file);
  Refuse(path, "not a regular file");
  return nullptr;
}

void RemoveWorkingFile(const std::string& path) {
  Handle file(CreateFileA(path.c_str(), DELETE | READ_CONTROL | FILE_READ_ATTRIBUTES,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file || NotOurWorkingFile(file.get(), path) != nullptr) return;
  FILE_DISPOSITION_INFO disposition{TRUE};
  if (!SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition,
                                  sizeof disposition))
    RecordOsError("SetFileInformationByHandle", path.c_str());
}

// Windows opens through every symbolic link (a reparse point on the file).
bool IsFollowedLink(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool SyncFile(std::FILE* file) {
  if (std::fflush(file) != 0) {
    RecordOsErrorCode("fflush", nullptr, static_cast<int>(_doserrno));
    return false;
  }
  if (_commit(_fileno(file)) != 0) {
    RecordOsErrorCode("_commit", nullptr, static_cast<int>(_doserrno));
    return false;
  }
  return true;
}

// A reader that has the file open without delete sharing (C stdio opens it so)
// makes the rename fail for the moment it reads; retry a little while, as
// SQLite's Windows layer does, instead of giving up on a file that is free
// again a millisecond later.
bool Transient(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
         error == ERROR_LOCK_VIOLATION;
}

// The retries last a time, not a count: readers that keep the file open for
// most of each moment (processes loading their settings on a busy machine)
// can take tens of tries, and a loaded machine makes each try later. Two
// busy processors under Wine, with a thread reopening the file at once, took
// up to 80 tries and a second; a file held open throughout is given up after
// five.
bool RenameOver(const char* from, const char* to) {
  constexpr ULONGLONG kRetryMilliseconds = 5000;
  const ULONGLONG start = GetTickCount64();
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    const DWORD error = GetLastError();
    if (!Transient(error) || GetTickCount64() - start >= kRetryMilliseconds) {
      RecordOsErrorCode("MoveFileExA", to, static_cast<int>(error));
      return false;
    }
    Sleep(static_cast<DWORD>(attempt < 10 ? attempt : 10));
  }
}

std::string LocalFilePath(const std::string& path) {
  return path;
}

}  // namespace kestrune::platform
