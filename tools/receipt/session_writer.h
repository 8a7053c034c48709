#pragma once
// A printer's session folder: every receipt of the stream as DIR/receipt-NNN.bin
// (its bytes) and DIR/receipt-NNN.png (its picture), a line in
// DIR/receipts.tsv, and the session page rewritten after each.
#include <memory>
#include <string>
#include <string_view>

#include "receipt/receipt_renderer.h"
#include "receipt/receipt_stream.h"

namespace kestrune::receipt {

class SessionWriter {
 public:
  // Pictures of the model's grid on paper of that width, until the stream
  // sets another width, of a printer whose own character table is `table`.
  SessionWriter(std::string dir, std::string model, unsigned millimetres,
                escpos::CodePage table = escpos::CodePage::kPc437);

  // Makes the folder, loads the font and writes the page. False with *error.
  // Numbers go on after the receipts the folder already holds.
  bool open(const std::string& fontPath, std::string* error);
  // Bytes from the line; a cut among them writes its receipt. False with
  // *error when a file could not be written (the stream goes on).
  bool take(std::string_view bytes, std::string* error);
  // The end of the job: the rest as a receipt when it shows anything, and the page.
  bool finish(std::string* error);

 private:
  bool write(const Receipt& receipt, std::string* error);

  std::string dir_;
  std::string model_;
  unsigned millimetres_;
  escpos::CodePage ownTable_;
  escpos::CodePage table_;  // the one the printer is in at the next receipt
  unsigned next_ = 1;
  std::unique_ptr<ReceiptRenderer> renderer_;
  ReceiptStream stream_;
};

}  // namespace kestrune::receipt
