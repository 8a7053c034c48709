#include "support/sim_client.h"

#include <cstdlib>

#include "support/pause.h"

namespace kestrune::test {
namespace {

// Longer than the simulator gives a sync, so that its error comes through.
constexpr int kReplyTimeoutMs = 10000;

uint16_t ControlPortFromEnvironment() {
  const char* text = std::getenv("KESTRUNE_SIM_CONTROL");
  return text ? static_cast<uint16_t>(std::strtoul(text, nullptr, 10)) : 0;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string DecodeHex(const std::string& hex) {
  std::string bytes;
  if (hex.size() % 2 != 0) return {};
  for (size_t i = 0; i < hex.size(); i += 2) {
    int high = HexDigit(hex[i]);
    int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return {};
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

SimClient::SimClient() : SimClient(ControlPortFromEnvironment()) {}

SimClient::SimClient(uint16_t port) {
  if (port != 0) socket_.connect(port);
}

std::string SimClient::command(const std::string& line) {
  std::string reply;
  if (!socket_.sendAll(line + "\n") || !socket_.readLine(&reply, kReplyTimeoutMs)) return {};
  return reply;
}

bool SimClient::set(const std::string& key, const std::string& value) {
  return command("set " + key + " " + value) == "ok";
}

std::string SimClient::received() {
  std::string reply = command("received");
  if (reply.rfind("ok", 0) != 0) return {};
  size_t start = reply.find_first_not_of(' ', 2);
  return start == std::string::npos ? std::string() : DecodeHex(reply.substr(start));
}

// Bytes written before the call are in the record once the line has drained;
// the polling after that is for bytes that another thread is still writing.
bool SimClient::waitReceived(const std::string& bytes, unsigned timeoutMs) {
  sync();
  for (unsigned waited = 0;; waited += 20) {
    if (received().find(bytes) != std::string::npos) return true;
    if (waited >= timeoutMs) return false;
    PauseMs(20);
  }
}

bool SimClient::sync() {
  return command("sync") == "ok";
}
bool SimClient::clear() {
  return command("clear") == "ok";
}
bool SimClient::reset() {
  return command("reset") == "ok";
}
std::string SimClient::state() {
  return command("state");
}

std::string SimClient::PortName() {
  const char* name = std::getenv("KESTRUNE_SIM_PORT");
  return name ? name : "";
}

unsigned SimClient::PortNumber() {
  std::string name = PortName();
  return name.size() > 3 ? static_cast<unsigned>(std::strtoul(name.c_str() + 3, nullptr, 10)) : 0;
}

}  // namespace kestrune::test
