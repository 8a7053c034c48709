#include "scalesim/session_log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace kestrune::scalesim {
namespace {

constexpr size_t kMaxLine = 256;  // longer runs without a line end are noise

std::string UtcTimestamp(std::chrono::system_clock::time_point when) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(ms % 1000));
  return text;
}

std::string Escaped(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    char hex[8];
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7f) {
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool IsChange(std::string_view line) {
  return line.rfind("set ", 0) == 0 || line == "reset" || line == "clear";
}

// The frame as the page shows it: without the CR LF that ends every frame.
std::string_view WithoutFrameEnd(std::string_view bytes) {
  if (bytes.size() >= 2 && bytes.substr(bytes.size() - 2) == "\r\n") bytes.remove_suffix(2);
  return bytes;
}

}  // namespace

SessionLog::~SessionLog() {
  std::lock_guard<std::mutex> guard(mutex_);
  endRun();
}

bool SessionLog::open(std::string* error) {
  std::error_code code;
  std::filesystem::create_directories(dir_, code);
  if (!code) return true;
  *error = "cannot make " + dir_ + ": " + code.message();
  return false;
}

void SessionLog::received(std::string_view bytes) {
  std::lock_guard<std::mutex> guard(mutex_);
  for (char c : bytes) {
    line_.push_back(c);
    if (line_.size() > kMaxLine) line_.clear();
    if (line_.size() < 2 || line_.compare(line_.size() - 2, 2, "\r\n") != 0) continue;
    endRun();
    append("command", std::string_view(line_).substr(0, line_.size() - 2));
    line_.clear();
  }
}

void SessionLog::replied(std::string_view bytes) {
  if (bytes.empty()) return;
  std::lock_guard<std::mutex> guard(mutex_);
  endRun();
  append("reply", bytes);
}

void SessionLog::controlled(std::string_view line, std::string_view reply) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (!IsChange(line) || reply.rfind("ok", 0) != 0) return;
  std::lock_guard<std::mutex> guard(mutex_);
  endRun();
  append("control", line);
}

void SessionLog::streamed(std::string_view bytes, bool noise) {
  if (bytes.empty()) return;
  std::string text = noise ? "noise, " + std::to_string(bytes.size()) + " bytes without a line end"
                           : std::string(WithoutFrameEnd(bytes));
  std::lock_guard<std::mutex> guard(mutex_);
  Clock::time_point now = Clock::now();
  if (text != run_.text) {
    endRun();
    run_.text = std::move(text);
    run_.noise = noise;
    run_.first = now;
  }
  ++run_.frames;
  run_.last = now;
}

void SessionLog::streamStopped() {
  std::lock_guard<std::mutex> guard(mutex_);
  endRun();
}

void SessionLog::endRun() {
  if (run_.text.empty()) return;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(run_.last - run_.first).count();
  char span[64];
  std::snprintf(span, sizeof span, "%zu %s%s in %lld.%03lld s: ", run_.frames,
                run_.noise ? "tick" : "frame", run_.frames == 1 ? "" : "s",
                static_cast<long long>(ms / 1000), static_cast<long long>(ms % 1000));
  append("frames", span + run_.text, run_.first);
  run_ = Run{};
}

// Each event opens and closes the file, so that it is whole at any moment.
void SessionLog::append(const char* kind, std::string_view text, Clock::time_point when) {
  std::ofstream file(dir_ + "/scale-events.tsv", std::ios::app | std::ios::binary);
  file << UtcTimestamp(when) << '\t' << kind << '\t' << Escaped(text) << '\n';
}

}  // namespace kestrune::scalesim
