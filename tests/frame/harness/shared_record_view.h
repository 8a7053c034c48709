#pragma once
// A look into the record that every process with the library loaded shares,
// mapped by name from outside the library. The layout is the documented one;
// the test keeps it independently of the library's own declaration.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrune::test {

constexpr std::size_t kAttachCountOffset = 0;
constexpr std::size_t kPrinterBusyOffset = 4;
constexpr std::size_t kBitmapBusyOffset = 8;
constexpr std::size_t kPrinterSlotsOffset = 12;
constexpr std::size_t kPrinterSlotsSize = 8 * 20;
// Past the documented head: the process slots, one 64-bit token each.
constexpr std::size_t kProcessSlotsOffset = kPrinterSlotsOffset + kPrinterSlotsSize + 4;
constexpr std::size_t kRecordProcessSlots = 64;
constexpr std::size_t kRecordViewSize = kProcessSlotsOffset + kRecordProcessSlots * 8;

class SharedRecordView {
 public:
  // Maps the record of the given KESTRUNE_INSTANCE; read-only unless writable.
  SharedRecordView(const std::string& instance, bool writable = false);
  ~SharedRecordView();
  SharedRecordView(const SharedRecordView&) = delete;
  SharedRecordView& operator=(const SharedRecordView&) = delete;

  bool mapped() const { return data_ != nullptr; }
  uint32_t attachCount() const { return word(kAttachCountOffset); }
  uint32_t printerBusy() const { return word(kPrinterBusyOffset); }
  uint32_t bitmapBusy() const { return word(kBitmapBusyOffset); }
  // The eight printer setting slots as raw bytes.
  std::string printerSlots() const;
  // The token in process slot 1..64 (0 when free).
  uint64_t processToken(uint32_t slot) const;
  // Overwrites a piece of the record (writable views only).
  void write(std::size_t offset, const void* bytes, std::size_t length);

 private:
  uint32_t word(std::size_t offset) const;

  unsigned char* data_ = nullptr;
  void* handle_ = nullptr;
};

// Removes the record's name once the test is done with it (a POSIX shared
// memory object outlives its users; a Windows mapping goes with its last handle).
void RemoveSharedRecord(const std::string& instance);

}  // namespace kestrune::test
