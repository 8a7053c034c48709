#pragma once
// How long a serial write to a printer without hardware flow control waits
// after each block, so that a printer whose input buffer is smaller than a
// receipt is not overrun. Only two printer families need it.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestrune::printer {

constexpr std::size_t kPacingBlockSize = 1024;

// Whether serial writes to this printer are cut into blocks at all: a KA1, or a
// KC1 with paper width "58mm" or "80mm", as the terminal-model table says. A
// paced printer at a rate the table does not know has factor 0: blocks, but no
// waits.
bool PacedPrinter(std::string_view model, std::string_view paperWidth);

// Milliseconds of wait per byte for the model, paper width and baud rate
// (0: blocks are cut but no wait follows). Exact, case-sensitive texts.
float PacingFactor(std::string_view model, std::string_view paperWidth, uint32_t baudRate);

// The wait after `bytes` bytes: the product in single precision, floored.
uint32_t PacingWaitMs(float factor, std::size_t bytes);

}  // namespace kestrune::printer
