#pragma once
// BMP files through the C runtime, unbuffered: the pixel reads go straight
// from the system into the caller's aligned buffer instead of through a
// stdio buffer that would copy them once more. Opened by the platform's safe
// open: only regular files are read, and the working files are written only
// when they are ours.
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace kestrune::bitmap {

class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool Open(const char* path);
  // Bytes read, fewer at the end of the file or on an error.
  std::size_t Read(void* buffer, std::size_t length);
  bool Seek(uint32_t offset);
  // The file's length; the position is then at its start.
  uint64_t Size();

 private:
  std::FILE* file_ = nullptr;
};

// Makes the working file `path` hold the pieces one after the other and
// nothing else (a file of ours of the same length is written over in place,
// any other of ours replaced); true only when every byte is written and the
// file is closed without error. False, and nothing there touched, when the
// name holds a link, a directory, a FIFO or another user's file.
bool WriteWholeFile(const char* path, const void* head, std::size_t headLength, const void* body,
                    std::size_t bodyLength);

// A file of a known length written in pieces at their offsets (a picture's
// strips as they are decoded), made as WriteWholeFile makes it.
class PlacedFile {
 public:
  PlacedFile() = default;
  ~PlacedFile();
  PlacedFile(const PlacedFile&) = delete;
  PlacedFile& operator=(const PlacedFile&) = delete;

  bool Open(const char* path, std::size_t length);
  void Write(std::size_t offset, const void* data, std::size_t length);
  // True only when it was opened, every piece was written and the file is
  // closed without error.
  bool Close();

 private:
  std::FILE* file_ = nullptr;
  bool ok_ = false;
};

}  // namespace kestrune::bitmap
