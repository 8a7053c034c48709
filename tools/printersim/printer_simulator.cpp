#include "printersim/printer_simulator.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "printersim/control_commands.h"
#include "simcommon/control_text.h"

namespace kestrune::printersim {
namespace {

// After a hang-up of the master (which cannot happen while the simulator holds
// the slave open) the line is looked at again after this pause, not in a spin.
constexpr int kHangUpPauseMs = 20;
// Reads of the line between two looks at the stop flag and the wake-up pipe.
constexpr int kReadsPerPass = 256;

}  // namespace

PrinterSimulator::~PrinterSimulator() {
  stop();
}

bool PrinterSimulator::start(std::string* error) {
  if (thread_.joinable()) return true;
  pty_ = simcommon::PseudoTerminal::Open(error);
  if (!pty_) return false;
  if (!wake_.open(error)) {
    pty_.reset();
    return false;
  }
  {
    std::lock_guard<std::mutex> guard(mutex_);
    stopping_ = false;
    running_ = true;
  }
  thread_ = std::thread(&PrinterSimulator::run, this);
  return true;
}

void PrinterSimulator::stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    stopping_ = true;
    wake_.wake();
  }
  thread_.join();
  {
    // A control thread may still be in sync(), which wakes under the lock.
    std::lock_guard<std::mutex> guard(mutex_);
    running_ = false;
    wake_.close();
  }
  synced_.notify_all();
  pty_.reset();
}

std::string PrinterSimulator::ptyPath() const {
  return pty_ ? pty_->slavePath() : std::string();
}

void PrinterSimulator::setCodePage(escpos::CodePage page) {
  std::lock_guard<std::mutex> guard(mutex_);
  printer_.setCodePage(page);
}

std::string PrinterSimulator::apply(const std::string& commandLine) {
  const std::string_view command = simcommon::WithoutLineEnd(commandLine);
  if (command == "sync") return sync();
  std::lock_guard<std::mutex> guard(mutex_);
  if (command == "hold" || command == "release" || command == "reset") {
    held_ = command == "hold";
    wake_.wake();
    if (command != "reset") return "ok";
  }
  std::string reply = ApplyControlCommand(printer_, commandLine, &quit_);
  // A printer with automatic status back on tells a change of its state at
  // once, unasked.
  std::string unasked = printer_.takeAutomaticStatus();
  if (!unasked.empty() && pty_) pty_->writeAsDevice(unasked);
  return reply;
}

bool PrinterSimulator::quitRequested() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return quit_;
}

// The reader drains the line after it has seen the request. A read of the
// master that finds nothing first waits for the pseudo-terminal's pending
// transfer from the slave side, so an empty read means that whatever was
// written before the request has been read.
std::string PrinterSimulator::sync() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!running_ || stopping_) return "error not running";
  if (held_) return "error held";
  uint64_t ticket = ++syncRequested_;
  wake_.wake();
  bool done = synced_.wait_for(lock, std::chrono::milliseconds(kSyncTimeoutMs),
                               [&] { return syncDone_ >= ticket || stopping_; });
  return done && syncDone_ >= ticket ? "ok" : "error timeout";
}

void PrinterSimulator::run() {
  bool masterHungUp = false;
  for (;;) {
    uint64_t ticket = 0;
    bool held = false;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      if (stopping_) break;
      ticket = syncRequested_;
      held = held_;
    }
    if (!held && readInput()) {
      std::lock_guard<std::mutex> guard(mutex_);
      syncDone_ = ticket;
    }
    synced_.notify_all();
    // A descriptor of -1 is left out of the poll, hang-up reports included.
    // Held, the line is not read: what is written waits in the
    // pseudo-terminal until its buffer is full, and then the writer waits.
    struct pollfd fds[2] = {{wake_.readEnd(), POLLIN, 0},
                            {masterHungUp || held ? -1 : pty_->master(), POLLIN, 0}};
    if (poll(fds, 2, masterHungUp ? kHangUpPauseMs : -1) < 0 && errno != EINTR) break;
    if (fds[0].revents & POLLIN) wake_.drain();
    masterHungUp = (fds[1].revents & (POLLHUP | POLLERR)) && !(fds[1].revents & POLLIN);
  }
}

bool PrinterSimulator::readInput() {
  char buffer[4096];
  // A writer that never pauses must not keep the thread from stopping.
  for (int reads = 0; reads < kReadsPerPass; ++reads) {
    ssize_t n = read(pty_->master(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;  // EAGAIN: all read; EIO while no slave is open
    feed(std::string_view(buffer, static_cast<size_t>(n)),
         [this](std::string_view answers) { pty_->writeAsDevice(answers); });
  }
  return false;
}

void PrinterSimulator::feed(std::string_view bytes,
                            const std::function<void(std::string_view)>& answer) {
  std::lock_guard<std::mutex> whole(feeding_);
  std::string answers;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    answers = printer_.receive(bytes);
  }
  if (!answers.empty()) answer(answers);
  if (receiver_) receiver_(bytes);
}

}  // namespace kestrune::printersim
