#pragma once
// A heap buffer on a 64-byte boundary, or placed for a file: the SIMD loops may
// read a little past the last byte asked for.
//
// The system copies a file's bytes between its cached pages and our memory
// (read, write), and on x86 processors that copy runs up to four times slower
// when its destination lies 1 to 63 bytes past its source modulo 4096. A
// buffer that goes to or comes from a file at some offset is therefore placed
// at an address congruent to that offset modulo the page size: the copy then
// runs page against page, whatever the file's layout and wherever the heap put
// the memory.
#include <cstddef>
#include <cstdint>

namespace kestrune::bitmap {

class AlignedBuffer {
 public:
  static constexpr std::size_t kAlignment = 64;
  static constexpr std::size_t kPageSize = 4096;
  // Bytes past size() that may be read, never written.
  static constexpr std::size_t kSlack = 64;

  constexpr AlignedBuffer() = default;
  ~AlignedBuffer() { Release(); }
  AlignedBuffer(AlignedBuffer&& other) noexcept;
  AlignedBuffer& operator=(AlignedBuffer&& other) noexcept;
  AlignedBuffer(const AlignedBuffer&) = delete;
  AlignedBuffer& operator=(const AlignedBuffer&) = delete;

  // Makes room for `size` bytes on a 64-byte boundary, keeping the memory when
  // it is large enough already (fresh pages cost a fault each on first touch).
  // The contents are not kept. False when the memory cannot be had; the buffer
  // is then empty.
  bool Reserve(std::size_t size);
  // The same, with data() congruent to `fileOffset` modulo kPageSize: for
  // bytes read from or written to a file from that offset on.
  bool ReserveFor(std::size_t size, uint64_t fileOffset);
  void Release();

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  // data() at the first address of the block congruent to `residue` modulo
  // `modulus` (a power of two).
  bool Place(std::size_t size, std::size_t modulus, std::size_t residue);

  void* block_ = nullptr;  // what the allocator returned
  std::size_t blockSize_ = 0;
  uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace kestrune::bitmap
