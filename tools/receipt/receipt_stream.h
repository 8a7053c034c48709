#pragma once
// A printer's byte stream cut into receipts: a receipt is what lies between
// two cuts, with the cut; what follows the last cut is one more receipt at
// the end of the job when it prints or marks anything.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "escpos/command.h"
#include "escpos/decoder.h"

namespace kestrune::receipt {

struct Receipt {
  std::string bytes;  // as they came, the cut's included
  std::vector<escpos::Command> commands;
};

class ReceiptStream {
 public:
  // Takes bytes in the order they came; the receipts that a cut among them ends.
  std::vector<Receipt> feed(std::string_view bytes);
  // The rest at the end of the job (an unfinished command as unknown bytes),
  // when it holds something a receipt shows: text, an image, a drawer pulse
  // or unknown bytes. The stream is empty afterwards.
  std::optional<Receipt> finish();

 private:
  escpos::Decoder decoder_;
  std::string bytes_;  // since the last cut, a command that has begun included
  std::vector<escpos::Command> commands_;
};

// True when the commands print or mark something.
bool ShowsAnything(const std::vector<escpos::Command>& commands);

}  // namespace kestrune::receipt
