#pragma once
// How many bytes of the stream a decoded command took, so that a stream can
// be cut into receipts at its commands.
#include <cstddef>

#include "escpos/command.h"

namespace kestrune::escpos {

size_t EncodedLength(const Command& command);

}  // namespace kestrune::escpos
