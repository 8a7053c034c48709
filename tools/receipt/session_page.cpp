#include "receipt/session_page.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "escpos/command_list.h"
#include "escpos/decoder.h"
#include "receipt/frame_note.h"
#include "receipt/paper_geometry.h"
#include "receipt/receipt_layout.h"
#include "receipt/tsv_events.h"

namespace kestrune::receipt {
namespace {

constexpr size_t kMaxHexBytes = 64 * 1024;  // a page stays small with big images

constexpr char kStyle[] = R"(
body { font: 14px/1.4 sans-serif; margin: 16px; background: #f4f4f2; color: #222; }
h1 { font-size: 20px; margin: 0 0 4px; }
h2 { font-size: 17px; margin: 20px 0 6px; }
h3 { font-size: 15px; margin: 0 0 4px; }
section.receipt { border-bottom: 1px solid #ddd; padding: 8px 0; }
div.receipt { display: flex; flex-wrap: wrap; gap: 12px; align-items: flex-start; }
div.commands { min-width: 320px; }
span.time, td.time { font-family: monospace; white-space: nowrap; color: #555;
                     font-weight: normal; }
img.receipt { display: block; image-rendering: pixelated; }
table { border-collapse: collapse; }
td, th { vertical-align: top; text-align: left; padding: 4px 10px; border-bottom: 1px solid #ddd; }
td.kind { color: #666; }
td.event code { font-size: 13px; }
span.note { color: #666; }
pre { font-size: 12px; margin: 4px 0; max-height: 480px; overflow: auto; background: #fff;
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

std::string ReceiptSection(const std::string& dir, const Event& event) {
  const std::string& name = event.text;
  std::string bytes = ReadFile(dir + "/" + name + ".bin");
  std::vector<escpos::Command> decoded = escpos::DecodeAll(bytes);
  escpos::CommandList list = escpos::ListCommands(decoded);
  // The notes do not depend on the paper: any geometry counts them.
  size_t notes = LayOut(decoded, GeometryFor("", 80)).unknown.size();
  std::string transcript = ReadFile(dir + "/" + name + ".txt");
  std::string commands;
  for (const std::string& line : list.lines) commands += Html(line) + "\n";
  std::string summary = std::to_string(list.commands) + " commands";
  if (list.statusRequests > 0)
    summary += ", " + std::to_string(list.statusRequests) + " status requests";
  std::ostringstream section;
  section << "<section class=\"receipt\" id=\"" << Html(name) << "\"><h3>" << Html(name)
          << " <span class=\"time\">" << Html(ShortTime(event.time))
          << "</span></h3><div class=\"receipt\"><img class=\"receipt\" src=\"" << Html(name)
          << ".png\" alt=\"" << Html(name) << "\"><div class=\"commands\"><details open><summary>"
          << "transcript, " << notes << (notes == 1 ? " note" : " notes") << "</summary><pre>"
          << Html(transcript) << "</pre></details><details><summary>" << summary
          << "</summary><pre>" << commands << "</pre></details><details><summary>" << bytes.size()
          << " bytes</summary><pre>" << HexDump(bytes)
          << "</pre></details></div></div></section>\n";
  return section.str();
}

// The event's text and what the page says about it.
std::pair<std::string, std::string> ScaleEventText(const Event& event) {
  if (event.kind == "frames") {
    FrameRun run = DescribeFrameRun(event.text);
    return {run.frame, run.note};
  }
  if (event.kind == "command" && event.text.empty()) return {"", "an empty line: CR LF alone"};
  return {event.text, ""};
}

std::string ScaleRow(const Event& event) {
  auto [text, note] = ScaleEventText(event);
  return "<tr class=\"" + Html(event.kind) + "\"><td class=\"time\">" +
         Html(ShortTime(event.time)) + "</td><td class=\"kind\">" + Html(event.kind) +
         "</td><td class=\"event\"><code>" + Html(text) + "</code>" +
         (note.empty() ? "" : " <span class=\"note\">" + Html(note) + "</span>") + "</td></tr>\n";
}

std::string Page(const std::string& dir) {
  std::vector<Event> receipts = ReadEvents(dir + "/" + kReceiptEvents);
  std::vector<Event> scale = ReadEvents(dir + "/" + kScaleEvents);
  std::stable_sort(scale.begin(), scale.end(),
                   [](const Event& a, const Event& b) { return a.time < b.time; });
  std::ostringstream page;
  page << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
       << "<title>Kestrune session</title><style>" << kStyle << "</style></head><body>\n"
       << "<h1>Kestrune session</h1><p>" << receipts.size() << " receipts, " << scale.size()
       << " scale events (times in UTC)</p>\n<h2 id=\"receipts\">Receipts</h2>\n";
  for (const Event& receipt : receipts) page << ReceiptSection(dir, receipt);
  if (receipts.empty()) page << "<p>No receipt yet.</p>\n";
  page << "<h2 id=\"scale\">Scale board</h2>\n";
  if (scale.empty()) {
    page << "<p>No scale event.</p>\n";
  } else {
    page << "<table><thead><tr><th>time</th><th>event</th><th></th></tr></thead><tbody>\n";
    for (const Event& event : scale) page << ScaleRow(event);
    page << "</tbody></table>\n";
  }
  page << "</body></html>\n";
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
