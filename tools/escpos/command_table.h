#pragma once
// The ESC/POS commands in common use, known by their first bytes: each one's
// name ("ESC a", "GS ( k"), what it does, and its length, measured from its
// own bytes for the commands that carry data (ESC *, GS k, GS ( k, GS v 0,
// ESC D, ...). A command of unknown length would let its arguments and data
// pass for text; one measured here never does.
#include <cstddef>
#include <string>
#include <string_view>

namespace kestrune::escpos {

struct Measure {
  enum class Result : unsigned char {
    kMore,     // the bytes so far begin a command that is not complete yet
    kUnknown,  // not a command known here: `length` bytes are one unknown piece
    kKnown,    // a whole known command of `length` bytes
  };
  Result result = Result::kMore;
  size_t length = 0;
};

// For bytes that begin with ESC, GS, FS or DLE.
Measure MeasureCommand(std::string_view in);

// "ESC a", "GS ( k", "GS 8 L", "DLE EOT": the command's name from its first
// bytes; "" for bytes that are not a known command.
std::string CommandName(std::string_view bytes);
// The bytes of a known command up to its data: its name and the arguments
// that say what it does and how long it is (ESC * m nL nH, GS ( k pL pH cn fn).
size_t HeaderLength(std::string_view bytes);
// What the command does, in a few words ("justification", "upside-down").
std::string_view CommandPurpose(std::string_view bytes);

}  // namespace kestrune::escpos
