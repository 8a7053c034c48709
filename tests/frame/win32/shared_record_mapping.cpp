#include <windows.h>

#include "harness/shared_record_view.h"

namespace kestrune::test {

// The library's record is the session-local mapping "Kestrune_SharedDa-<instance>".
// While this view is open it keeps the mapping (and its contents) alive.
SharedRecordView::SharedRecordView(const std::string& instance, bool writable) {
  std::string name = "Local\\Kestrune_SharedDa-" + instance;
  DWORD access = writable ? FILE_MAP_ALL_ACCESS : FILE_MAP_READ;
  HANDLE mapping = OpenFileMappingA(access, FALSE, name.c_str());
  if (mapping == nullptr) return;
  void* view = MapViewOfFile(mapping, access, 0, 0, kRecordViewSize);
  if (view == nullptr) {
    CloseHandle(mapping);
    return;
  }
  data_ = static_cast<unsigned char*>(view);
  handle_ = mapping;
}

SharedRecordView::~SharedRecordView() {
  if (data_ != nullptr) UnmapViewOfFile(data_);
  if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));
}

void RemoveSharedRecord(const std::string&) {}

}  // namespace kestrune::test
