#include "bitmap/aligned_buffer.h"

#include <cstdlib>
#include <utility>

namespace kestrune::bitmap {

AlignedBuffer::AlignedBuffer(AlignedBuffer&& other) noexcept
    : block_(std::exchange(other.block_, nullptr)),
      blockSize_(std::exchange(other.blockSize_, 0)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

AlignedBuffer& AlignedBuffer::operator=(AlignedBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    block_ = std::exchange(other.block_, nullptr);
    blockSize_ = std::exchange(other.blockSize_, 0);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

bool AlignedBuffer::Reserve(std::size_t size) {
  return Place(size, kAlignment, 0);
}

bool AlignedBuffer::ReserveFor(std::size_t size, uint64_t fileOffset) {
  return Place(size, kPageSize, static_cast<std::size_t>(fileOffset % kPageSize));
}

bool AlignedBuffer::Place(std::size_t size, std::size_t modulus, std::size_t residue) {
  if (size > SIZE_MAX - kPageSize - kSlack) {
    Release();
    return false;
  }
  auto start = [&](void* block) {
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    return (residue - address) & (modulus - 1);  // bytes from the block to data()
  };
  // The memory is kept when the placed bytes fit in it; a new block has room
  // for any placement, so that moving between placements keeps it too.
  if (block_ == nullptr || start(block_) + size + kSlack > blockSize_) {
    Release();
    const std::size_t blockSize = size + kPageSize + kSlack;
    block_ = std::malloc(blockSize);
    if (block_ == nullptr) return false;
    blockSize_ = blockSize;
  }
  data_ = static_cast<uint8_t*>(block_) + start(block_);
  size_ = size;
  return true;
}

void AlignedBuffer::Release() {
  std::free(block_);
  block_ = nullptr;
  blockSize_ = 0;
  data_ = nullptr;
  size_ = 0;
}

}  // namespace kestrune::bitmap
