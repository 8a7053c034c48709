#include "receipt/receipt_stream.h"

#include <utility>

#include "escpos/command_length.h"

namespace kestrune::receipt {

std::vector<Receipt> ReceiptStream::feed(std::string_view bytes) {
  bytes_.append(bytes);
  size_t from = commands_.empty() ? 0 : commands_.size() - 1;  // a text may have grown
  decoder_.feed(bytes, &commands_);
  std::vector<Receipt> receipts;
  size_t used = 0;  // bytes of the commands before `from`
  for (size_t i = 0; i < from; ++i) used += escpos::EncodedLength(commands_[i]);
  size_t begin = 0;  // the first command and byte of the next receipt
  size_t taken = 0;
  for (size_t i = from; i < commands_.size(); ++i) {
    used += escpos::EncodedLength(commands_[i]);
    if (!std::holds_alternative<escpos::Cut>(commands_[i])) continue;
    Receipt receipt;
    receipt.commands.assign(std::make_move_iterator(commands_.begin() + long(begin)),
                            std::make_move_iterator(commands_.begin() + long(i) + 1));
    receipt.bytes = bytes_.substr(taken, used - taken);
    receipts.push_back(std::move(receipt));
    begin = i + 1;
    taken = used;
  }
  commands_.erase(commands_.begin(), commands_.begin() + long(begin));
  bytes_.erase(0, taken);
  return receipts;
}

std::optional<Receipt> ReceiptStream::finish() {
  if (!decoder_.pending().empty()) commands_.push_back(escpos::Unknown{decoder_.pending()});
  decoder_.reset();
  Receipt receipt{std::move(bytes_), std::move(commands_)};
  bytes_.clear();
  commands_.clear();
  if (!ShowsAnything(receipt.commands)) return std::nullopt;
  return receipt;
}

bool ShowsAnything(const std::vector<escpos::Command>& commands) {
  for (const escpos::Command& command : commands) {
    if (std::holds_alternative<escpos::Text>(command) ||
        std::holds_alternative<escpos::RasterImage>(command) ||
        std::holds_alternative<escpos::DrawerPulse>(command) ||
        std::holds_alternative<escpos::Unknown>(command)) {
      return true;
    }
  }
  return false;
}

}  // namespace kestrune::receipt
