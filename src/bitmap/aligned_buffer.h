#pragma once
// A heap buffer on a 64-byte boundary. Reads into it run at full speed (a
// read() into an address at 16 mod 4096 is several times slower) and the SIMD
// loops may read a little past the last byte asked for.
#include <cstddef>
#include <cstdint>

namespace kestrune::bitmap {

class AlignedBuffer {
 public:
  static constexpr std::size_t kAlignment = 64;
  // Bytes past size() that may be read, never written.
  static constexpr std::size_t kSlack = 64;

  constexpr AlignedBuffer() = default;
  ~AlignedBuffer() { Release(); }
  AlignedBuffer(AlignedBuffer&& other) noexcept;
  AlignedBuffer& operator=(AlignedBuffer&& other) noexcept;
  AlignedBuffer(const AlignedBuffer&) = delete;
  AlignedBuffer& operator=(const AlignedBuffer&) = delete;

  // Makes room for `size` bytes, keeping the memory when it is large enough
  // already (fresh pages cost a fault each on first touch). The contents are
  // not kept. False when the memory cannot be had; the buffer is then empty.
  bool Reserve(std::size_t size);
  void Release();

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }

 private:
  void* block_ = nullptr;  // what the allocator returned
  uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace kestrune::bitmap
