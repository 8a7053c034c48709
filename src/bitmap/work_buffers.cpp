#include "bitmap/work_buffers.h"

namespace kestrune::bitmap {
namespace {

// Freed at unload by FreeBitmapRing, never by a destructor on the loader's
// schedule: the holder's destructor leaves the buffer alone.
union Holder {
  AlignedBuffer buffer;
  constexpr Holder() : buffer() {}
  ~Holder() {}
};
constinit Holder gRead;

}  // namespace

AlignedBuffer& ReadBuffer() {
  return gRead.buffer;
}

void ReleaseWorkBuffers() {
  gRead.buffer.Release();
}

}  // namespace kestrune::bitmap
