#include "bitmap/bmp_file.h"

namespace kestrune::bitmap {

InputFile::~InputFile() {
  if (file_ != nullptr) std::fclose(file_);
}

bool InputFile::Open(const char* path) {
  file_ = std::fopen(path, "rb");
  if (file_ == nullptr) return false;
  std::setvbuf(file_, nullptr, _IONBF, 0);
  return true;
}

std::size_t InputFile::Read(void* buffer, std::size_t length) {
  return std::fread(buffer, 1, length, file_);
}

bool InputFile::Seek(uint32_t offset) {
  return offset <= 0x7FFFFFFFu && std::fseek(file_, static_cast<long>(offset), SEEK_SET) == 0;
}

uint64_t InputFile::Size() {
  if (std::fseek(file_, 0, SEEK_END) != 0) return 0;
  const long size = std::ftell(file_);
  std::rewind(file_);
  return size < 0 ? 0 : static_cast<uint64_t>(size);
}

namespace {

// The file when it exists with exactly `length` bytes, positioned at its
// start: writing it over in place costs a fraction of making it anew (which
// under Wine is ten times slower, and on some Linux file systems a flush when
// a truncated file is closed).
std::FILE* SameLengthFile(const char* path, std::size_t length) {
  std::FILE* file = std::fopen(path, "r+b");
  if (file == nullptr) return nullptr;
  if (std::fseek(file, 0, SEEK_END) == 0 && std::ftell(file) == static_cast<long>(length) &&
      std::fseek(file, 0, SEEK_SET) == 0)
    return file;
  std::fclose(file);
  return nullptr;
}

std::FILE* OpenForWriting(const char* path, std::size_t length) {
  std::FILE* file = SameLengthFile(path, length);
  if (file == nullptr) {
    std::remove(path);  // a new file, not a truncated one
    file = std::fopen(path, "wb");
  }
  if (file != nullptr) std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

}  // namespace

PlacedFile::~PlacedFile() {
  Close();
}

bool PlacedFile::Open(const char* path, std::size_t length) {
  Close();
  file_ = OpenForWriting(path, length);
  ok_ = file_ != nullptr && length <= 0x7FFFFFFFu;
  return ok_;
}

void PlacedFile::Write(std::size_t offset, const void* data, std::size_t length) {
  if (!ok_) return;
  ok_ = std::fseek(file_, static_cast<long>(offset), SEEK_SET) == 0 &&
        std::fwrite(data, 1, length, file_) == length;
}

bool PlacedFile::Close() {
  if (file_ == nullptr) return false;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  const bool ok = ok_ && closed;
  ok_ = false;
  return ok;
}

bool WriteWholeFile(const char* path, const void* head, std::size_t headLength, const void* body,
                    std::size_t bodyLength) {
  std::FILE* file = OpenForWriting(path, headLength + bodyLength);
  if (file == nullptr) return false;
  bool ok = std::fwrite(head, 1, headLength, file) == headLength;
  if (ok && bodyLength != 0) ok = std::fwrite(body, 1, bodyLength, file) == bodyLength;
  return std::fclose(file) == 0 && ok;
}

}  // namespace kestrune::bitmap
