#include "printer_configuration.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "support/default_configuration.h"

namespace kestrune::testing {
namespace fs = std::filesystem;

namespace {

// "<PortName Format=...>COM6</PortName>" with its text replaced.
std::string WithText(const std::string& line, const std::string& text) {
  const std::size_t open = line.find('>');
  const std::size_t close = line.rfind("</");
  return line.substr(0, open + 1) + text + line.substr(close);
}

std::string ElementName(const std::string& line) {
  if (line.size() < 2 || line[0] != '<' || line[1] == '/' || line[1] == '?' || line[1] == '!')
    return "";
  const std::size_t end = line.find_first_of(" >", 1);
  return line.substr(1, end - 1);
}

std::string ReadLogs(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && name.size() > prefix.size() + 4)
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::string text;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    text.append(std::istreambuf_iterator<char>(in), {});
  }
  return text;
}

// A stamp "2026-12-30 07:41:01:  " at `at`.
bool StampAt(const std::string& text, std::size_t at) {
  static const char kShape[] = "dddd-dd-dd dd:dd:dd:  ";
  if (at + sizeof kShape - 1 > text.size()) return false;
  for (std::size_t i = 0; i + 1 < sizeof kShape; ++i) {
    const char c = text[at + i];
    if (kShape[i] == 'd' ? (c < '0' || c > '9') : c != kShape[i]) return false;
  }
  return true;
}

std::vector<std::string> Entries(const std::string& raw) {
  std::string text;
  std::copy_if(raw.begin(), raw.end(), std::back_inserter(text), [](char c) { return c != '\r'; });
  std::vector<std::size_t> stamps;
  for (std::size_t at = 0; at < text.size(); ++at)
    if (StampAt(text, at)) stamps.push_back(at);
  std::vector<std::string> entries;
  for (std::size_t i = 0; i < stamps.size(); ++i) {
    const std::size_t begin = stamps[i] + 22;
    const std::size_t end = i + 1 < stamps.size() ? stamps[i + 1] : text.size();
    std::string piece = text.substr(begin, end - begin);
    const std::size_t lineEnd = piece.find('\n');
    entries.push_back(piece.substr(0, lineEnd));
    if (lineEnd == std::string::npos) continue;
    std::string data = piece.substr(lineEnd + 1);
    if (!data.empty() && data.back() == '\n') data.pop_back();
    if (!data.empty()) entries.push_back(data);
  }
  return entries;
}

}  // namespace

std::string PrinterConfiguration(const std::string& portName, const fs::path& logDir,
                                 const Settings& overrides) {
  std::map<std::string, std::string> values = {
      {"Model", "KC1"},
      {"Scale/PortName", "none"},
      {"Scale/Autolog", "Enable"},
      {"Scale/logFileName", (logDir / "scale.txt").string()},
      {"POSPrinter/PortName", portName},
      {"POSPrinter/Autolog", "Enable"},
      {"POSPrinter/logFileName", (logDir / "printer.txt").string()},
      {"POSPrinter/PrinterStatus", "Disable"},
  };
  for (const auto& [path, text] : overrides) values[path] = text;
  std::string section;
  std::string document;
  for (const std::string& line : test::DefaultLines()) {
    const std::string name = ElementName(line);
    std::string out = line;
    if (name == "Scale" || name == "POSPrinter") section = name + "/";
    const std::string path = name == "Model" ? name : section + name;
    if (auto value = values.find(path);
        value != values.end() && line.find("</") != std::string::npos)
      out = WithText(line, value->second);
    document += out + "\r\n";
  }
  return document;
}

std::vector<std::string> PrinterLogEntries(const fs::path& logDir) {
  return Entries(ReadLogs(logDir, "printer"));
}

std::vector<std::string> ScaleLogEntries(const fs::path& logDir) {
  return Entries(ReadLogs(logDir, "scale"));
}

std::string WithoutStatusRequests(const std::string& received) {
  static const std::string kRequest = "\x10\x04\x02";
  std::string bytes = received;
  for (std::size_t at = bytes.find(kRequest); at != std::string::npos;
       at = bytes.find(kRequest, at))
    bytes.erase(at, kRequest.size());
  return bytes;
}

long CountOf(const std::vector<std::string>& entries, const std::string& entry) {
  return static_cast<long>(std::count(entries.begin(), entries.end(), entry));
}

std::vector<std::string> EntriesOf(const std::vector<std::string>& entries,
                                   const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& entry : entries)
    if (entry.rfind(prefix, 0) == 0) found.push_back(entry);
  return found;
}

}  // namespace kestrune::testing
