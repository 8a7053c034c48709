// A picture's blocks encoded after CSBitmap was given back.
// expect: calling function 'PrintRasterBitmapHeld' requires holding mutex 'CSBitmap'
#include "platform/lock.h"
#include "printer/printer_locks.h"
#include "printer/raster_bitmap.h"

namespace kestrune {

int ReleasedEarly(const bitmap::MonoImage& image) {
  platform::LockGuard hold(printer::CSBitmap);
  hold.release();
  return printer::PrintRasterBitmapHeld(image, 0) ? 1 : 0;
}

}  // namespace kestrune
