#include "support/printer_client.h"

#include <cstdlib>

#include "support/sim_client.h"

namespace kestrune::test {
namespace {

// Longer than the simulator's own limit for "sync", so that its error comes through.
constexpr int kReplyTimeoutMs = 15000;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// What follows "ok " in a reply, "" for a bare "ok"; false for anything else.
bool Payload(const std::string& reply, std::string* payload) {
  if (reply == "ok") {
    payload->clear();
    return true;
  }
  if (reply.rfind("ok ", 0) != 0) return false;
  *payload = reply.substr(3);
  return true;
}

}  // namespace

PrinterClient::PrinterClient()
    : PrinterClient(static_cast<uint16_t>(
          std::strtoul(Environment("KESTRUNE_PRINTERSIM_CONTROL").c_str(), nullptr, 10))) {}

PrinterClient::PrinterClient(uint16_t port) {
  if (port != 0) socket_.connect(port);
}

std::string PrinterClient::command(const std::string& line) {
  std::string reply;
  if (!socket_.sendAll(line + "\n") || !socket_.readLine(&reply, kReplyTimeoutMs)) return {};
  return reply;
}

bool PrinterClient::setStatus(const std::string& answer) {
  return command("set status " + answer) == "ok";
}

bool PrinterClient::sync() {
  return command("sync") == "ok";
}

std::string PrinterClient::received() {
  std::string hex;
  return Payload(command("received"), &hex) ? DecodeHex(hex) : std::string();
}

std::vector<std::string> PrinterClient::decoded() {
  std::string text;
  std::vector<std::string> lines;
  if (!Payload(command("decoded"), &text) || text.empty()) return lines;
  size_t start = 0;
  for (size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1) {
    lines.push_back(text.substr(start, bar - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

long PrinterClient::count(const std::string& kind) {
  std::string number;
  if (!Payload(command("count " + kind), &number) || number.empty()) return -1;
  return std::strtol(number.c_str(), nullptr, 10);
}

bool PrinterClient::clear() {
  return command("clear") == "ok";
}
bool PrinterClient::reset() {
  return command("reset") == "ok";
}

bool PrinterClient::hold() {
  return command("hold") == "ok";
}

bool PrinterClient::release() {
  return command("release") == "ok";
}
std::string PrinterClient::state() {
  return command("state");
}

std::string PrinterClient::PortName() {
  return Environment("KESTRUNE_PRINTERSIM_PORT");
}

unsigned PrinterClient::PortNumber() {
  std::string name = PortName();
  return name.size() > 3 ? static_cast<unsigned>(std::strtoul(name.c_str() + 3, nullptr, 10)) : 0;
}

std::string PrinterClient::UsbRoot() {
  return Environment("KESTRUNE_PRINTERSIM_USB");
}

}  // namespace kestrune::test
