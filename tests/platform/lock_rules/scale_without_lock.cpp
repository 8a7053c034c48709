// The scale's line read without CSScale.
// expect: calling function 'ReadSerialLineData' requires holding mutex 'CSScale'
#include "scale/scale_port.h"

namespace kestrune {

void Unlocked() {
  scale::ReadSerialLineData(scale::ScaleReader::Standard);
}

}  // namespace kestrune
