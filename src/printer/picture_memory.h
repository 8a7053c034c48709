#pragma once
// The memory that picture prints reuse, kept from one print to the next so
// that reads, decodes and one-bit rows land in pages that are mapped already:
// the image code's workspace, the JPEG path's 24-bit picture and its decoder.
// Used with CSBitmap held; made at first use and freed at unload, never by a
// destructor on the loader's schedule.
#include "bitmap/picture.h"
#include "bitmap/workspace.h"
#include "platform/image_decoder.h"
#include "platform/thread_safety.h"
#include "printer/printer_locks.h"

namespace kestrune::printer {

// Null only when there is no memory for them.
bitmap::Workspace* PictureWorkspace() REQUIRES(CSBitmap);
bitmap::Picture24* JpegPicture() REQUIRES(CSBitmap);
platform::JpegDecoder* JpegDecoder() REQUIRES(CSBitmap);

// The kept workspace, or `scratch` when there is no memory for it (a scratch
// workspace then finds none either, and the step fails as it would).
bitmap::Workspace& PictureWorkspaceOr(bitmap::Workspace& scratch) REQUIRES(CSBitmap);

// Unload.
void ReleasePictureMemory();

}  // namespace kestrune::printer
