// The ESC/POS decoder on any byte stream: whatever it is sent, and however
// the stream is cut into reads, it gives the same commands as decoding the
// whole stream at once, and each byte belongs to exactly one command.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "escpos/command_length.h"
#include "escpos/decoder.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestrune::escpos;
  FuzzedDataProvider input(data, size);
  std::vector<size_t> cuts(input.ConsumeIntegralInRange<size_t>(0, 8));
  for (size_t& cut : cuts) cut = input.ConsumeIntegral<uint16_t>();
  const std::string stream = input.ConsumeRemainingBytesAsString();

  Decoder decoder;
  std::vector<Command> commands;
  size_t at = 0;
  for (size_t cut : cuts) {
    const size_t length = std::min(cut % (stream.size() + 1), stream.size() - at);
    decoder.feed(std::string_view(stream).substr(at, length), &commands);
    at += length;
  }
  decoder.feed(std::string_view(stream).substr(at), &commands);
  if (!decoder.pending().empty()) commands.push_back(Unknown{decoder.pending()});

  kestrune::fuzz::Expect(commands == DecodeAll(stream), "reads cut anywhere decode alike");
  size_t total = 0;
  for (const Command& command : commands) total += EncodedLength(command);
  kestrune::fuzz::Expect(total == stream.size(), "every byte in exactly one command");
  return 0;
}
