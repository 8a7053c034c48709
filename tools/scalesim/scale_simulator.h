#pragma once
// The scale board simulator: a Board behind a pseudo-terminal, driven by its
// own thread, which streams frames on every tick and answers commands.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "scalesim/board.h"
#include "scalesim/session_log.h"
#include "scalesim/sync_marker.h"
#include "simcommon/pseudo_terminal.h"
#include "simcommon/wake_pipe.h"

namespace kestrune::scalesim {

class ScaleSimulator {
 public:
  ScaleSimulator();
  ~ScaleSimulator();
  ScaleSimulator(const ScaleSimulator&) = delete;
  ScaleSimulator& operator=(const ScaleSimulator&) = delete;

  // Opens the pseudo-terminal and starts streaming. False with *error on failure.
  bool start(std::string* error);
  void stop();
  // The device path to open as the board's serial port.
  std::string ptyPath() const;

  // One line of the control protocol (control_commands.h); the reply. "sync"
  // is answered here, and "clear" and "reset" sync first, so that the tail of
  // the library's last call cannot land in the fresh record or board.
  std::string apply(const std::string& commandLine);
  // Returns once every byte written to the line before the call has been read
  // and handled by the board, and the answers due by then have been written
  // out (answers held back by "set delay" are not waited for). False when the
  // line does not drain within timeoutMs.
  bool sync(unsigned timeoutMs);
  // True once "quit" was applied.
  bool quitRequested() const;
  // Also writes the session's events to log (set it before start); nullptr: none.
  void setSessionLog(SessionLog* log) { log_ = log; }
  // Steady-clock time (microseconds) just after the last bytes went out on
  // the line; benchmarks measure the reader's delay from it.
  uint64_t lastSendMicros() const { return lastSendMicros_.load(std::memory_order_acquire); }

 private:
  void run();
  int waitMs(uint64_t nowMs) const;
  void readInput(uint64_t nowMs);
  void sendDue(uint64_t nowMs);
  void send(const std::string& bytes);

  mutable std::mutex mutex_;  // guards board_, nextTickMs_, quit_ and the sync state
  Board board_;
  uint64_t nextTickMs_ = 0;
  bool quit_ = false;
  SyncMarkerFilter markers_;
  uint32_t syncAsked_ = 0;  // token of the last marker written
  uint32_t syncSeen_ = 0;   // token of the last marker read back
  uint32_t syncDone_ = 0;   // token whose due answers have gone out
  std::condition_variable synced_;
  std::unique_ptr<simcommon::PseudoTerminal> pty_;
  simcommon::WakePipe wake_;
  std::atomic<bool> stopping_{false};
  std::atomic<uint64_t> lastSendMicros_{0};
  SessionLog* log_ = nullptr;
  std::thread thread_;
};

}  // namespace kestrune::scalesim
