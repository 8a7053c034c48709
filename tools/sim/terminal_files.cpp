#include "sim/terminal_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "config/default_document.h"

namespace kestrune::sim {
namespace {

// Replaces the text of the n-th element named tag (0: the first).
void SetElement(std::string* document, const std::string& tag, const std::string& value,
                int n = 0) {
  size_t at = 0;
  for (int i = 0; i <= n; ++i) {
    at = document->find("<" + tag, at);
    if (at == std::string::npos) return;
    at += tag.size() + 1;
  }
  size_t begin = document->find('>', at) + 1;
  size_t end = document->find("</" + tag + ">", begin);
  document->replace(begin, end - begin, value);
}

std::string Escaped(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '&')
      escaped += "&amp;";
    else if (c == '<')
      escaped += "&lt;";
    else
      escaped += c;
  }
  return escaped;
}

std::string ReadLink(const std::string& path) {
  char target[4096];
  ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

}  // namespace

std::string ConfigurationText(const Options& options, const std::string& dir) {
  std::string document(config::DefaultDocument());
  SetElement(&document, "Model", options.model);
  SetElement(&document, "PortName", "COM" + std::to_string(options.scalePort), 0);
  SetElement(&document, "Autolog", "Enable", 0);
  SetElement(&document, "logFileName", Escaped(dir + "/Scalelog.txt"), 0);
  SetElement(&document, "PortName",
             options.usbPrinter ? "USB" : "COM" + std::to_string(options.printerPort), 1);
  SetElement(&document, "BaudRate", "115200", 1);
  SetElement(&document, "Auto0D0A", "Enable");
  SetElement(&document, "Autolog", "Enable", 1);
  SetElement(&document, "logFileName", Escaped(dir + "/POSPrinterlog.txt"), 1);
  SetElement(&document, "AutoCenter30", "Enable");
  SetElement(&document, "AutoCenter40", "Enable");
  SetElement(&document, "PaperWidth", std::to_string(options.paperMm) + "mm");
  SetElement(&document, "PrinterStatus", "Disable");
  return document;
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error) {
  std::string temporary = path + ".new";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file.flush()) {
      *error = "cannot write " + temporary;
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

MadeFile::~MadeFile() {
  if (!path_.empty()) unlink(path_.c_str());
}

WinePortLink::WinePortLink(std::string prefix, int port, std::string target)
    : path_(prefix + "/dosdevices/com" + std::to_string(port)), target_(std::move(target)) {}

// The prefix's own link comes back; one that cannot is said, since Wine's
// programs would find the port gone or on a simulator that no longer runs.
WinePortLink::~WinePortLink() {
  if (!created_ || ReadLink(path_) != target_) return;
  if (unlink(path_.c_str()) != 0) {
    std::cerr << "kestrune-sim: cannot remove " << path_ << ": " << std::strerror(errno) << "\n";
    return;
  }
  if (!oldTarget_.empty() && symlink(oldTarget_.c_str(), path_.c_str()) != 0)
    std::cerr << "kestrune-sim: cannot restore " << path_ << " -> " << oldTarget_ << ": "
              << std::strerror(errno) << "\n";
}

bool WinePortLink::create(std::string* error) {
  oldTarget_ = ReadLink(path_);
  if (oldTarget_.rfind("/dev/pts/", 0) == 0) oldTarget_.clear();
  std::string temporary = path_ + ".kestrune-sim";
  unlink(temporary.c_str());
  if (symlink(target_.c_str(), temporary.c_str()) != 0 ||
      std::rename(temporary.c_str(), path_.c_str()) != 0) {
    *error = "cannot link " + path_ + ": " + std::strerror(errno);
    unlink(temporary.c_str());
    return false;
  }
  created_ = true;
  return true;
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace kestrune::sim
