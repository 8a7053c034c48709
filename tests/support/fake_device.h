#pragma once
// A scripted device on the platform's device layer. The test queues what the
// device sends (or gives rules: when it receives X it sends Y, or it streams a
// frame whenever it has nothing else to say), reads back everything written,
// and makes the n-th call of a kind fail, come back short, or the device
// vanish (every later call and open fails until it is restored).
//
// Install it for one port number with FakePort: OpenSerialDevice(n) then
// hands out a fresh handle onto this device, and every other port number
// still reaches the operating system. Safe to drive from the test while the
// library uses it on another thread.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/lock.h"

namespace kestrune::test {

class FakeDevice {
 public:
  enum class Call {
    Open,
    GetLineState,
    SetLineState,
    RaiseRts,
    SetQueueSizes,
    GetTimeouts,
    SetTimeouts,
    Purge,
    Read,  // readAvailable counts as a read: it takes what is queued, as read does here
    Write,
    Close,
    Drain,
    kCount
  };
  enum class Fault {
    Fail,    // that call fails (-1 for a read or write)
    Short,   // a read or write moves half of what it would (a time-out)
    Vanish,  // that call and every later one fails, opens too
  };

  FakeDevice() = default;
  FakeDevice(const FakeDevice&) = delete;
  FakeDevice& operator=(const FakeDevice&) = delete;

  // Bytes the device sends, after what is queued already.
  void queueInput(const std::string& bytes);
  // Whenever the written bytes (since the last match of this rule) contain
  // `command`, `reply` is queued.
  void whenReceived(const std::string& command, const std::string& reply);
  void clearRules();
  // Sent over and over whenever nothing else is queued: a board that streams
  // frames. Empty stops it.
  void streamWhenIdle(const std::string& frame);
  // The n-th call of `call` from now on (1 is the next one) gets `fault`.
  void failAt(Call call, int n, Fault fault = Fault::Fail);
  void vanish();   // unplugged: every later call fails
  void restore();  // plugged in again; faults still scheduled stay

  // A handle onto this device, as an opener would hand it out (nullptr when
  // the open is made to fail).
  platform::Device* open();

  std::string written() const;
  std::string takeWritten();
  std::string pendingInput() const;
  int count(Call call) const;  // calls made, failed ones included
  int openHandles() const;
  platform::LineState lineState() const;
  platform::SerialTimeouts timeouts() const;
  unsigned lastPurgeFlags() const;

  // Used by the handles.
  bool enter(Call call, bool* shortened = nullptr);
  long read(void* buffer, size_t length);
  long write(const void* data, size_t length);
  void setLineState(const platform::LineState& state);
  void setTimeouts(const platform::SerialTimeouts& timeouts);
  void purged(unsigned flags);
  void closed();

 private:
  struct Rule {
    std::string command;
    std::string reply;
    size_t matchedUpTo = 0;  // of written_
  };
  struct Scheduled {
    Call call;
    int atCount;
    Fault fault;
  };

  void applyRules();

  mutable platform::RecursiveLock lock_;
  std::string input_;
  std::string idleFrame_;
  std::string written_;
  std::vector<Rule> rules_;
  std::vector<Scheduled> faults_;
  int counts_[static_cast<int>(Call::kCount)] = {};
  int openHandles_ = 0;
  bool vanished_ = false;
  platform::LineState lineState_;
  platform::SerialTimeouts timeouts_;
  unsigned purgeFlags_ = 0;
};

// Installs `device` for one port number for the life of the object; ports
// without a fake open on the operating system.
class FakePort {
 public:
  FakePort(FakeDevice& device, unsigned portNumber);
  ~FakePort();
  FakePort(const FakePort&) = delete;
  FakePort& operator=(const FakePort&) = delete;

 private:
  unsigned portNumber_;
};

}  // namespace kestrune::test
