#pragma once
// The receipt printer's behaviour without a device: bytes come in, are
// recorded and decoded, and status requests get their answer.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "escpos/code_pages.h"
#include "escpos/command.h"
#include "escpos/decoder.h"
#include "printersim/status_answers.h"

namespace kestrune::printersim {

// The answer to DLE EOT 2 of a printer that is ready: the bit 0x12 is always set.
constexpr char kStatusReady = 0x12;

class Printer {
 public:
  // Takes bytes from the line; returns the answers to the status requests
  // among them, in order.
  std::string receive(std::string_view bytes);

  // What DLE EOT 2 is answered with; empty: no answer at all (to any
  // request). The other status answers follow it (status_answers.h).
  void setStatusAnswer(std::string bytes);
  // The automatic status back that the last change of the answer made the
  // printer send on its own (GS a), once; empty when none.
  std::string takeAutomaticStatus() { return std::move(automatic_); }
  const std::string& statusAnswer() const { return status_.offline; }

  // The printer's own character table (its setting), and the one it prints
  // in now: ESC t selects another, ESC @ and reset bring back its own.
  void setCodePage(escpos::CodePage page) { codePage_ = table_ = page; }
  escpos::CodePage codePage() const { return codePage_; }
  escpos::CodePage table() const { return table_; }

  // Every byte received since the last clear (the first kMaxRecorded of them).
  const std::string& received() const { return received_; }
  // The commands decoded since the last clear, as far as they were recorded.
  const std::vector<escpos::Command>& decoded() const { return decoded_; }
  // Commands of a kind (escpos::KindName) since the last clear; also
  // "bytes" (received), "answers" (status answers sent) and "pending" (bytes
  // of a command not complete yet).
  size_t count(std::string_view kind) const;

  // Forgets the record and the counts; a command that has begun goes on.
  void clear();
  // Forgets everything and answers "ready" again, in its own table.
  void reset();

  // The record stops growing here; decoding, counting and answering go on.
  static constexpr size_t kMaxRecorded = 16u << 20;

 private:
  void countNew(const std::vector<escpos::Command>& commands, size_t from);
  void followTable(const std::vector<escpos::Command>& commands, size_t from);

  escpos::Decoder decoder_;
  StatusState status_{std::string(1, kStatusReady)};
  std::string automatic_;
  std::string received_;
  std::vector<escpos::Command> decoded_;
  std::vector<escpos::Command> scratch_;  // decoded past the record's limit
  std::map<std::string, size_t, std::less<>> counts_;
  size_t bytes_ = 0;
  size_t answers_ = 0;
  escpos::CodePage codePage_ = escpos::CodePage::kPc437;
  escpos::CodePage table_ = escpos::CodePage::kPc437;
};

}  // namespace kestrune::printersim
