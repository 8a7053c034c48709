#pragma once
// How many bytes of the stream a decoded command took, so that a stream can
// be cut into receipts at its commands.
#include <cstddef>

#include "printersim/escpos_command.h"

namespace kestrune::receipt {

size_t EncodedLength(const escpos::Command& command);

}  // namespace kestrune::receipt
