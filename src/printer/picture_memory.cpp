#include "printer/picture_memory.h"

#include <new>

#include "platform/lock.h"
#include "printer/printer_locks.h"

namespace kestrune::printer {
namespace {

constinit bitmap::Workspace* gWorkspace GUARDED_BY(CSBitmap) = nullptr;
constinit bitmap::Picture24* gJpegPicture GUARDED_BY(CSBitmap) = nullptr;
constinit platform::JpegDecoder* gJpegDecoder GUARDED_BY(CSBitmap) = nullptr;

template <typename T>
T* Made(T*& kept) {
  if (kept == nullptr) kept = new (std::nothrow) T;
  return kept;
}

}  // namespace

bitmap::Workspace* PictureWorkspace() {
  return Made(gWorkspace);
}

bitmap::Picture24* JpegPicture() {
  return Made(gJpegPicture);
}

platform::JpegDecoder* JpegDecoder() {
  return Made(gJpegDecoder);
}

bitmap::Workspace& PictureWorkspaceOr(bitmap::Workspace& scratch) {
  bitmap::Workspace* work = PictureWorkspace();
  return work != nullptr ? *work : scratch;
}

void ReleasePictureMemory() {
  platform::LockGuard bitmap(CSBitmap);
  delete gWorkspace;
  gWorkspace = nullptr;
  delete gJpegPicture;
  gJpegPicture = nullptr;
  delete gJpegDecoder;
  gJpegDecoder = nullptr;
}

}  // namespace kestrune::printer
