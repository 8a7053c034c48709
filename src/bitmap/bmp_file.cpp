#include "bitmap/bmp_file.h"

#include "platform/file_system.h"

namespace kestrune::bitmap {

InputFile::~InputFile() {
  if (file_ != nullptr) std::fclose(file_);
}

// Only a regular file, opened without waiting: a FIFO would hold the caller
// (and the locks it holds) until its writer came.
bool InputFile::Open(const char* path) {
  file_ = platform::OpenFile(path, "rb", platform::FileRole::Picture);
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
// a truncated file is closed). Only a regular file of our own is written
// over: no link is followed.
std::FILE* SameLengthFile(const char* path, std::size_t length) {
  std::FILE* file = platform::OpenFile(path, "r+b", platform::FileRole::Working);
  if (file == nullptr) return nullptr;
  // Unbuffered before the first seek, which would otherwise read the file's
  // last block into a stdio buffer of its own.
  std::setvbuf(file, nullptr, _IONBF, 0);
  if (std::fseek(file, 0, SEEK_END) == 0 && std::ftell(file) == static_cast<long>(length) &&
      std::fseek(file, 0, SEEK_SET) == 0)
    return file;
  std::fclose(file);
  return nullptr;
}

std::FILE* OpenForWriting(const char* path, std::size_t length) {
  std::FILE* file = SameLengthFile(path, length);
  // A new file in place of one of ours; a link, a directory, a FIFO or another
  // user's file there is refused and stays as it is.
  if (file == nullptr) file = platform::OpenFile(path, "wb", platform::FileRole::Working);
  if (file != nullptr) std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

}  // namespace

PlacedFile::~PlacedFile() {
  Close();
}

bool PlacedFile::Open(const char* path, std::size_t length) {
  Close();
  if (length > 0x7FFFFFFFu) return false;
  file_ = OpenForWriting(path, length);
  ok_ = file_ != nullptr;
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
