#include "support/file_kind.h"

#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>

#include <cstdint>
#include <string>

namespace kestrune::test {
namespace {

std::string FinalPath(HANDLE handle) {
  char path[2 * MAX_PATH];
  const DWORD length = GetFinalPathNameByHandleA(handle, path, sizeof path, FILE_NAME_NORMALIZED);
  return length == 0 || length >= sizeof path ? std::string() : std::string(path, length);
}

HANDLE OpenEntry(const std::filesystem::path& path, DWORD access) {
  return CreateFileW(path.wstring().c_str(), access,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

}  // namespace

FileKind KindAt(const std::filesystem::path& path) {
  HANDLE entry = OpenEntry(path, FILE_READ_ATTRIBUTES);
  if (entry == INVALID_HANDLE_VALUE) return FileKind::None;
  FileKind kind = FileKind::Regular;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(entry) == FILE_TYPE_PIPE) {
    kind = FileKind::Fifo;
  } else if (!GetFileInformationByHandle(entry, &info)) {
    kind = FileKind::None;
  } else if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    kind = FileKind::Link;
  } else {
    const std::string expected = "\\\\?\\" + std::filesystem::absolute(path).string();
    if (_stricmp(FinalPath(entry).c_str(), expected.c_str()) != 0)
      kind = FileKind::Link;
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      kind = FileKind::Directory;
  }
  CloseHandle(entry);
  return kind;
}

bool OwnedByUs(const std::filesystem::path& path) {
  HANDLE entry = OpenEntry(path, READ_CONTROL);
  if (entry == INVALID_HANDLE_VALUE) return false;
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  bool ours = false;
  HANDLE token = nullptr;
  if (GetSecurityInfo(entry, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                      nullptr, &descriptor) == ERROR_SUCCESS &&
      OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    alignas(8) unsigned char user[256];
    DWORD length = 0;
    ours = GetTokenInformation(token, TokenUser, user, sizeof user, &length) &&
           EqualSid(reinterpret_cast<TOKEN_USER*>(user)->User.Sid, owner);
    CloseHandle(token);
  }
  if (descriptor != nullptr) LocalFree(descriptor);
  CloseHandle(entry);
  return ours;
}

int PermissionBits(const std::filesystem::path&) {
  return -1;
}

FifoWriter::FifoWriter(const std::filesystem::path& path)
    : handle_(reinterpret_cast<intptr_t>(
          CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr))) {
  if (reinterpret_cast<HANDLE>(handle_) == INVALID_HANDLE_VALUE) handle_ = kNone;
}

void FifoWriter::close() {
  if (handle_ != kNone) CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = kNone;
}

}  // namespace kestrune::test
