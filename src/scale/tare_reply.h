#pragma once

namespace kestrune::scale {

// After an acknowledged tare command: the first "W" line within 42 reads, or
// nullptr. A read that brought no complete line ends the wait at once.
const char* ReadTareFrame(unsigned waitBetweenReadsMs);

}  // namespace kestrune::scale
