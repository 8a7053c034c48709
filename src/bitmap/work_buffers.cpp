#include "bitmap/work_buffers.h"

#include <new>

namespace kestrune::bitmap {
namespace {

// Made at first use and freed at unload by FreeBitmapRing, never by a
// destructor on the loader's schedule.
constinit AlignedBuffer* gRead = nullptr;

}  // namespace

AlignedBuffer* ReadBuffer() {
  if (gRead == nullptr) gRead = new (std::nothrow) AlignedBuffer();
  return gRead;
}

void ReleaseWorkBuffers() {
  delete gRead;
  gRead = nullptr;
}

}  // namespace kestrune::bitmap
