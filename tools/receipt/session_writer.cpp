#include "receipt/session_writer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "receipt/png_file.h"
#include "receipt/session_page.h"
#include "receipt/tsv_events.h"

namespace kestrune::receipt {
namespace {

std::string ReceiptName(unsigned number) {
  char name[32];
  std::snprintf(name, sizeof name, "receipt-%03u", number);
  return name;
}

// One past the highest receipt-NNN.bin in the folder.
unsigned NextNumber(const std::string& dir) {
  unsigned next = 1;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ignored)) {
    unsigned number = 0;
    char tail = 0;
    std::string name = entry.path().filename().string();
    if (std::sscanf(name.c_str(), "receipt-%u.bi%c", &number, &tail) == 2 && tail == 'n') {
      next = std::max(next, number + 1);
    }
  }
  return next;
}

bool WriteBytes(const std::string& path, const std::string& bytes, std::string* error) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
  if (file.flush()) return true;
  *error = "cannot write " + path;
  return false;
}

}  // namespace

SessionWriter::SessionWriter(std::string dir, std::string model, unsigned millimetres,
                             escpos::CodePage table)
    : dir_(std::move(dir)),
      model_(std::move(model)),
      millimetres_(millimetres),
      ownTable_(table),
      table_(table) {}

bool SessionWriter::open(const std::string& fontPath, std::string* error) {
  std::error_code code;
  std::filesystem::create_directories(dir_, code);
  if (code) {
    *error = "cannot make " + dir_ + ": " + code.message();
    return false;
  }
  renderer_ = ReceiptRenderer::Open(fontPath, error);
  if (!renderer_) return false;
  next_ = NextNumber(dir_);
  return WriteSessionPage(dir_, error);
}

bool SessionWriter::take(std::string_view bytes, std::string* error) {
  bool ok = true;
  for (const Receipt& receipt : stream_.feed(bytes)) ok = write(receipt, error) && ok;
  return ok;
}

bool SessionWriter::finish(std::string* error) {
  std::optional<Receipt> rest = stream_.finish();
  if (rest && !write(*rest, error)) return false;
  return WriteSessionPage(dir_, error);
}

bool SessionWriter::write(const Receipt& receipt, std::string* error) {
  millimetres_ = PaperWidthAfter(receipt.commands, millimetres_);
  std::string name = ReceiptName(next_++);
  std::string base = dir_ + "/" + name;
  Layout layout = LayOut(receipt.commands, GeometryFor(model_, millimetres_), table_);
  Canvas picture = renderer_->render(layout);
  table_ = TableAfter(receipt.commands, ownTable_, table_);
  if (!WriteBytes(base + ".bin", receipt.bytes, error)) return false;
  if (!WritePng(picture, base + ".png", error)) return false;
  if (!WriteBytes(base + ".txt", TranscriptText(layout), error)) return false;
  if (!AppendEvent(dir_ + "/" + kReceiptEvents, "receipt", name)) {
    *error = "cannot write " + dir_ + "/" + kReceiptEvents;
    return false;
  }
  return WriteSessionPage(dir_, error);
}

}  // namespace kestrune::receipt
