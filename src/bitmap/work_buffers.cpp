#include "bitmap/work_buffers.h"

#include <new>
#include <utility>

namespace kestrune::bitmap {
namespace {

// Made at first use and freed at unload by FreeBitmapRing, never by a
// destructor on the loader's schedule.
constinit AlignedBuffer* gRead = nullptr;
constinit AlignedBuffer* gMonoRows = nullptr;

}  // namespace

AlignedBuffer* ReadBuffer() {
  if (gRead == nullptr) gRead = new (std::nothrow) AlignedBuffer();
  return gRead;
}

AlignedBuffer TakeMonoRows() {
  return gMonoRows != nullptr ? std::move(*gMonoRows) : AlignedBuffer();
}

void KeepMonoRows(AlignedBuffer rows) {
  if (gMonoRows == nullptr) gMonoRows = new (std::nothrow) AlignedBuffer();
  if (gMonoRows != nullptr) *gMonoRows = std::move(rows);
}

void ReleaseWorkBuffers() {
  delete gRead;
  gRead = nullptr;
  delete gMonoRows;
  gMonoRows = nullptr;
}

}  // namespace kestrune::bitmap
