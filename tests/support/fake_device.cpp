#include "support/fake_device.h"

#include <algorithm>
#include <cstring>

namespace kestrune::test {
namespace {

using platform::Device;
using platform::LockGuard;
using Call = FakeDevice::Call;

struct FakeHandle : Device {
  FakeDevice* owner;
};

FakeDevice& Owner(Device* device) {
  return *static_cast<FakeHandle*>(device)->owner;
}

bool GetLineState(Device* device, platform::LineState* state) {
  if (!Owner(device).enter(Call::GetLineState)) return false;
  *state = Owner(device).lineState();
  return true;
}
bool SetLineState(Device* device, const platform::LineState* state) {
  if (!Owner(device).enter(Call::SetLineState)) return false;
  Owner(device).setLineState(*state);
  return true;
}
bool RaiseRts(Device* device) {
  return Owner(device).enter(Call::RaiseRts);
}
bool SetQueueSizes(Device* device, uint32_t, uint32_t) {
  return Owner(device).enter(Call::SetQueueSizes);
}
bool GetTimeouts(Device* device, platform::SerialTimeouts* timeouts) {
  if (!Owner(device).enter(Call::GetTimeouts)) return false;
  *timeouts = Owner(device).timeouts();
  return true;
}
bool SetTimeouts(Device* device, const platform::SerialTimeouts* timeouts) {
  if (!Owner(device).enter(Call::SetTimeouts)) return false;
  Owner(device).setTimeouts(*timeouts);
  return true;
}
bool Purge(Device* device, unsigned flags) {
  if (!Owner(device).enter(Call::Purge)) return false;
  Owner(device).purged(flags);
  return true;
}
long Read(Device* device, void* buffer, size_t length) {
  return Owner(device).read(buffer, length);
}
long Write(Device* device, const void* data, size_t length) {
  return Owner(device).write(data, length);
}
bool Drain(Device* device) {
  return Owner(device).enter(Call::Drain);
}
void Close(Device* device) {
  Owner(device).closed();
  delete static_cast<FakeHandle*>(device);
}

constexpr platform::DeviceMethods kFakeMethods{GetLineState, SetLineState, RaiseRts, SetQueueSizes,
                                               GetTimeouts,  SetTimeouts,  Purge,    Read,
                                               Write,        Read,         Drain,    Close};

// Which port numbers have a fake; the rest open on the system.
constinit platform::RecursiveLock gPortsLock;
constinit FakeDevice* gPorts[256] = {};

Device* OpenFakeOrSystem(unsigned portNumber) {
  LockGuard hold(gPortsLock);
  FakeDevice* fake = portNumber < 256 ? gPorts[portNumber] : nullptr;
  hold.release();
  return fake != nullptr ? fake->open() : platform::OpenSystemSerialDevice(portNumber);
}

bool AnyPortFaked() {
  return std::any_of(std::begin(gPorts), std::end(gPorts), [](FakeDevice* d) { return d; });
}

}  // namespace

void FakeDevice::queueInput(const std::string& bytes) {
  LockGuard hold(lock_);
  input_ += bytes;
}

void FakeDevice::clearRules() {
  platform::LockGuard hold(lock_);
  rules_.clear();
}

void FakeDevice::whenReceived(const std::string& command, const std::string& reply) {
  LockGuard hold(lock_);
  rules_.push_back({command, reply, written_.size()});
}

void FakeDevice::streamWhenIdle(const std::string& frame) {
  LockGuard hold(lock_);
  idleFrame_ = frame;
}

void FakeDevice::failAt(Call call, int n, Fault fault) {
  LockGuard hold(lock_);
  faults_.push_back({call, counts_[static_cast<int>(call)] + n, fault});
}

void FakeDevice::vanish() {
  LockGuard hold(lock_);
  vanished_ = true;
}

void FakeDevice::restore() {
  LockGuard hold(lock_);
  vanished_ = false;
}

platform::Device* FakeDevice::open() {
  if (!enter(Call::Open)) return nullptr;
  LockGuard hold(lock_);
  ++openHandles_;
  auto* handle = new FakeHandle;
  handle->methods = &kFakeMethods;
  handle->owner = this;
  return handle;
}

std::string FakeDevice::written() const {
  LockGuard hold(lock_);
  return written_;
}

std::string FakeDevice::takeWritten() {
  LockGuard hold(lock_);
  std::string all = written_;
  written_.clear();
  for (Rule& rule : rules_) rule.matchedUpTo = 0;
  return all;
}

std::string FakeDevice::pendingInput() const {
  LockGuard hold(lock_);
  return input_;
}

int FakeDevice::count(Call call) const {
  LockGuard hold(lock_);
  return counts_[static_cast<int>(call)];
}

int FakeDevice::openHandles() const {
  LockGuard hold(lock_);
  return openHandles_;
}

platform::LineState FakeDevice::lineState() const {
  LockGuard hold(lock_);
  return lineState_;
}

platform::SerialTimeouts FakeDevice::timeouts() const {
  LockGuard hold(lock_);
  return timeouts_;
}

unsigned FakeDevice::lastPurgeFlags() const {
  LockGuard hold(lock_);
  return purgeFlags_;
}

bool FakeDevice::enter(Call call, bool* shortened) {
  LockGuard hold(lock_);
  int now = ++counts_[static_cast<int>(call)];
  bool fail = false;
  for (const Scheduled& scheduled : faults_) {
    if (scheduled.call != call || scheduled.atCount != now) continue;
    if (scheduled.fault == Fault::Vanish) vanished_ = true;
    if (scheduled.fault == Fault::Fail) fail = true;
    if (scheduled.fault == Fault::Short && shortened != nullptr) *shortened = true;
  }
  return !fail && !vanished_;
}

long FakeDevice::read(void* buffer, size_t length) {
  bool shortened = false;
  if (!enter(Call::Read, &shortened)) return -1;
  LockGuard hold(lock_);
  if (input_.empty()) input_ = idleFrame_;
  size_t n = std::min(length, input_.size());
  if (shortened) n /= 2;
  std::memcpy(buffer, input_.data(), n);
  input_.erase(0, n);
  return static_cast<long>(n);
}

long FakeDevice::write(const void* data, size_t length) {
  bool shortened = false;
  if (!enter(Call::Write, &shortened)) return -1;
  LockGuard hold(lock_);
  size_t n = shortened ? length / 2 : length;
  written_.append(static_cast<const char*>(data), n);
  applyRules();
  return static_cast<long>(n);
}

void FakeDevice::applyRules() {
  for (Rule& rule : rules_) {
    size_t found = written_.find(rule.command, rule.matchedUpTo);
    if (found == std::string::npos) continue;
    input_ += rule.reply;
    rule.matchedUpTo = found + rule.command.size();
  }
}

void FakeDevice::setLineState(const platform::LineState& state) {
  LockGuard hold(lock_);
  lineState_ = state;
}

void FakeDevice::setTimeouts(const platform::SerialTimeouts& timeouts) {
  LockGuard hold(lock_);
  timeouts_ = timeouts;
}

void FakeDevice::purged(unsigned flags) {
  LockGuard hold(lock_);
  purgeFlags_ = flags;
  if (flags & (platform::kPurgeRxClear | platform::kPurgeRxAbort)) input_.clear();
}

void FakeDevice::closed() {
  LockGuard hold(lock_);
  ++counts_[static_cast<int>(Call::Close)];
  --openHandles_;
}

FakePort::FakePort(FakeDevice& device, unsigned portNumber) : portNumber_(portNumber) {
  LockGuard hold(gPortsLock);
  if (portNumber_ < 256) gPorts[portNumber_] = &device;
  platform::SetSerialOpener(OpenFakeOrSystem);
}

FakePort::~FakePort() {
  LockGuard hold(gPortsLock);
  if (portNumber_ < 256) gPorts[portNumber_] = nullptr;
  if (!AnyPortFaked()) platform::SetSerialOpener(nullptr);
}

}  // namespace kestrune::test
