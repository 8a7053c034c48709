#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "harness/shared_record_view.h"

namespace kestrune::test {

namespace {

// The library names its record per user: "/kestrune-SharedDa-<instance>-uid<euid>".
std::string RecordName(const std::string& instance) {
  return "/kestrune-SharedDa-" + instance + "-uid" + std::to_string(geteuid());
}

}  // namespace

SharedRecordView::SharedRecordView(const std::string& instance, bool writable) {
  int fd = shm_open(RecordName(instance).c_str(), writable ? O_RDWR : O_RDONLY, 0);
  if (fd < 0) return;
  void* block = mmap(nullptr, kRecordViewSize, writable ? PROT_READ | PROT_WRITE : PROT_READ,
                     MAP_SHARED, fd, 0);
  close(fd);  // the mapping stays valid without the descriptor
  if (block != MAP_FAILED) data_ = static_cast<unsigned char*>(block);
}

SharedRecordView::~SharedRecordView() {
  if (data_ != nullptr) munmap(data_, kRecordViewSize);
}

void RemoveSharedRecord(const std::string& instance) {
  shm_unlink(RecordName(instance).c_str());
}

}  // namespace kestrune::test
