#pragma once
// Turns a printer's byte stream into commands, as the bytes arrive: a command
// split over several reads is held back until it is complete, and a text run
// that goes on in the next read is added to the text it continues, so that the
// list is the same however the stream was cut.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "escpos/command.h"

namespace kestrune::escpos {

class Decoder {
 public:
  // Decodes what `bytes` completes and appends it to *commands; a text run
  // that continues a Text at the end of *commands is added to that one.
  // Returns the number of commands appended.
  size_t feed(std::string_view bytes, std::vector<Command>* commands);

  // The bytes of a command that has begun but is not complete yet.
  const std::string& pending() const { return pending_; }
  // Forgets a command that has begun.
  void reset() { pending_.clear(); }

 private:
  std::string pending_;
};

// The whole of `bytes` decoded at once; an unfinished command at the end is
// given as Unknown.
std::vector<Command> DecodeAll(std::string_view bytes);

}  // namespace kestrune::escpos
