#include "printersim/printer.h"

namespace kestrune::printersim {

std::string Printer::receive(std::string_view bytes) {
  bytes_ += bytes.size();
  bool recording = received_.size() + bytes.size() <= kMaxRecorded;
  std::vector<escpos::Command>* into = &decoded_;
  if (recording) {
    received_.append(bytes);
  } else {
    scratch_.clear();
    into = &scratch_;
  }
  size_t appended = decoder_.feed(bytes, into);
  // A text joined to the last one is not a new command.
  size_t from = into->size() - appended;
  countNew(*into, from);
  followTable(*into, from);
  std::string answers;
  for (size_t i = from; i < into->size(); ++i) {
    std::string answer = AnswerTo((*into)[i], &status_);
    if (answer.empty()) continue;
    answers += answer;
    ++answers_;
  }
  return answers;
}

void Printer::countNew(const std::vector<escpos::Command>& commands, size_t from) {
  for (size_t i = from; i < commands.size(); ++i) {
    std::string_view kind = escpos::KindName(commands[i]);
    auto it = counts_.find(kind);
    if (it == counts_.end()) it = counts_.emplace(std::string(kind), 0).first;
    ++it->second;
  }
}

void Printer::followTable(const std::vector<escpos::Command>& commands, size_t from) {
  for (size_t i = from; i < commands.size(); ++i) {
    if (std::holds_alternative<escpos::Initialize>(commands[i])) table_ = codePage_;
    if (const auto* table = std::get_if<escpos::CodeTable>(&commands[i]))
      table_ = escpos::CodePageOfTable(table->n).value_or(table_);
  }
}

size_t Printer::count(std::string_view kind) const {
  if (kind == "bytes") return bytes_;
  if (kind == "answers") return answers_;
  if (kind == "pending") return decoder_.pending().size();
  auto it = counts_.find(kind);
  return it == counts_.end() ? 0 : it->second;
}

void Printer::clear() {
  received_.clear();
  decoded_.clear();
  scratch_.clear();
  counts_.clear();
  bytes_ = 0;
  answers_ = 0;
}

void Printer::setStatusAnswer(std::string bytes) {
  StatusState before = status_;
  status_.offline = std::move(bytes);
  automatic_ = AutomaticStatusOnChange(before, status_);
}

void Printer::reset() {
  clear();
  decoder_.reset();
  status_ = StatusState{std::string(1, kStatusReady)};
  automatic_.clear();
  table_ = codePage_;
}

}  // namespace kestrune::printersim
