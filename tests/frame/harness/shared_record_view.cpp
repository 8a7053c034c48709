#include "harness/shared_record_view.h"

#include <cstring>

namespace kestrune::test {

uint32_t SharedRecordView::word(std::size_t offset) const {
  // Other processes change the record at any time: read the word in one go.
  return __atomic_load_n(reinterpret_cast<const uint32_t*>(data_ + offset), __ATOMIC_ACQUIRE);
}

std::string SharedRecordView::printerSlots() const {
  return std::string(reinterpret_cast<const char*>(data_ + kPrinterSlotsOffset), kPrinterSlotsSize);
}

uint64_t SharedRecordView::processToken(uint32_t slot) const {
  return __atomic_load_n(
      reinterpret_cast<const uint64_t*>(data_ + kProcessSlotsOffset + (slot - 1) * 8),
      __ATOMIC_ACQUIRE);
}

void SharedRecordView::write(std::size_t offset, const void* bytes, std::size_t length) {
  std::memcpy(data_ + offset, bytes, length);
}

}  // namespace kestrune::test
