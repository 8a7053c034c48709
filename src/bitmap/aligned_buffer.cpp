#include "bitmap/aligned_buffer.h"

#include <cstdlib>
#include <utility>

namespace kestrune::bitmap {

AlignedBuffer::AlignedBuffer(AlignedBuffer&& other) noexcept
    : block_(std::exchange(other.block_, nullptr)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

AlignedBuffer& AlignedBuffer::operator=(AlignedBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    block_ = std::exchange(other.block_, nullptr);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

bool AlignedBuffer::Reserve(std::size_t size) {
  if (size <= capacity_ && data_ != nullptr) {
    size_ = size;
    return true;
  }
  Release();
  if (size > SIZE_MAX - kAlignment - kSlack) return false;
  void* block = std::malloc(size + kAlignment + kSlack);
  if (block == nullptr) return false;
  const auto address = reinterpret_cast<std::uintptr_t>(block);
  block_ = block;
  data_ = reinterpret_cast<uint8_t*>((address + kAlignment - 1) & ~std::uintptr_t{kAlignment - 1});
  size_ = size;
  capacity_ = size;
  return true;
}

void AlignedBuffer::Release() {
  std::free(block_);
  block_ = nullptr;
  data_ = nullptr;
  size_ = 0;
  capacity_ = 0;
}

}  // namespace kestrune::bitmap
