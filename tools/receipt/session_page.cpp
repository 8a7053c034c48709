#include "receipt/session_page.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "printersim/escpos_decoder.h"
#include "printersim/escpos_text.h"
#include "receipt/tsv_events.h"

namespace kestrune::receipt {
namespace {

constexpr size_t kMaxHexBytes = 64 * 1024;  // a page stays small with big images

constexpr char kStyle[] = R"(
body { font: 14px/1.4 sans-serif; margin: 16px; background: #f4f4f2; color: #222; }
h1 { font-size: 20px; margin: 0 0 4px; }
table { border-collapse: collapse; }
td, th { vertical-align: top; text-align: left; padding: 6px 10px; border-bottom: 1px solid #ddd; }
td.time { font-family: monospace; white-space: nowrap; color: #555; }
td.scale code { font-size: 13px; }
span.kind { display: inline-block; min-width: 64px; color: #666; }
img.receipt { display: block; image-rendering: pixelated; margin: 4px 0; }
pre { font-size: 12px; margin: 4px 0; max-height: 400px; overflow: auto; background: #fff;
      padding: 6px; }
)";

std::string Html(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Sixteen bytes a line after their offset.
std::string HexDump(const std::string& bytes) {
  std::string out;
  size_t shown = std::min(bytes.size(), kMaxHexBytes);
  char text[32];
  for (size_t i = 0; i < shown; ++i) {
    if (i % 16 == 0) {
      if (i != 0) out += '\n';
      std::snprintf(text, sizeof text, "%06zx ", i);
      out += text;
    }
    std::snprintf(text, sizeof text, " %02x", static_cast<unsigned char>(bytes[i]));
    out += text;
  }
  if (shown < bytes.size()) out += "\n... " + std::to_string(bytes.size() - shown) + " more bytes";
  return out;
}

std::string ShortTime(const std::string& time) {
  size_t t = time.find('T');
  return t == std::string::npos ? time : time.substr(t + 1);
}

std::string ReceiptRow(const std::string& dir, const Event& event) {
  const std::string& name = event.text;
  std::string bytes = ReadFile(dir + "/" + name + ".bin");
  std::vector<std::string> lines = escpos::FormatCommands(escpos::DecodeAll(bytes));
  std::string commands;
  for (const std::string& line : lines) commands += Html(line) + "\n";
  std::ostringstream row;
  row << "<tr class=\"receipt\" id=\"" << Html(name) << "\"><td class=\"time\">"
      << Html(ShortTime(event.time)) << "</td><td class=\"printer\"><strong>" << Html(name)
      << "</strong><img class=\"receipt\" src=\"" << Html(name) << ".png\" alt=\"" << Html(name)
      << "\"><details open><summary>" << lines.size() << " commands</summary><pre>" << commands
      << "</pre></details><details><summary>" << bytes.size() << " bytes</summary><pre>"
      << HexDump(bytes) << "</pre></details></td><td></td></tr>\n";
  return row.str();
}

std::string ScaleRow(const Event& event) {
  return "<tr class=\"scale\"><td class=\"time\">" + Html(ShortTime(event.time)) +
         "</td><td></td><td class=\"scale\"><span class=\"kind\">" + Html(event.kind) +
         "</span> <code>" + Html(event.text) + "</code></td></tr>\n";
}

std::string Page(const std::string& dir) {
  std::vector<Event> receipts = ReadEvents(dir + "/" + kReceiptEvents);
  std::vector<Event> scale = ReadEvents(dir + "/" + kScaleEvents);
  struct Row {
    const Event* event;
    bool receipt;
  };
  std::vector<Row> rows;
  for (const Event& e : receipts) rows.push_back({&e, true});
  for (const Event& e : scale) rows.push_back({&e, false});
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.event->time < b.event->time; });
  std::ostringstream page;
  page << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
       << "<title>Kestrune session</title><style>" << kStyle << "</style></head><body>\n"
       << "<h1>Kestrune session</h1><p>" << receipts.size() << " receipts, " << scale.size()
       << " scale events (times in UTC)</p>\n<table><thead><tr><th>time</th><th>printer</th>"
       << "<th>scale board</th></tr></thead><tbody>\n";
  for (const Row& row : rows)
    page << (row.receipt ? ReceiptRow(dir, *row.event) : ScaleRow(*row.event));
  page << "</tbody></table></body></html>\n";
  return page.str();
}

}  // namespace

bool WriteSessionPage(const std::string& dir, std::string* error) {
  std::string path = dir + "/" + kPageName;
  std::string temporary = path + ".new-" + std::to_string(getpid());
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << Page(dir);
    if (!file.flush()) {
      *error = "cannot write " + temporary;
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    *error = "cannot rename " + temporary + " to " + path;
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace kestrune::receipt
