#pragma once
// The receipt printer simulator: a Printer behind a pseudo-terminal, driven
// by its own thread, which reads and decodes every byte written to the line
// and answers status requests on it.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "printersim/printer.h"
#include "simcommon/pseudo_terminal.h"
#include "simcommon/wake_pipe.h"

namespace kestrune::printersim {

class PrinterSimulator {
 public:
  PrinterSimulator() = default;
  ~PrinterSimulator();
  PrinterSimulator(const PrinterSimulator&) = delete;
  PrinterSimulator& operator=(const PrinterSimulator&) = delete;

  // Opens the pseudo-terminal and starts reading. False with *error on failure.
  bool start(std::string* error);
  void stop();
  // The device path to open as the printer's port.
  std::string ptyPath() const;
  // Also hands every byte read from the line to receiver, on the reading
  // thread, in order; set it before start.
  void setReceiver(std::function<void(std::string_view)> receiver) {
    receiver_ = std::move(receiver);
  }

  // Bytes from the line or another way (the network port): decoded, the
  // printer's answers given to answer, then the bytes handed to the receiver,
  // in the same receipts whichever way they came.
  void feed(std::string_view bytes, const std::function<void(std::string_view)>& answer);

  // The printer's own character table; set it before start.
  void setCodePage(escpos::CodePage page);

  // One line of the control protocol (control_commands.h), and the reader's
  // own: "sync", whose "ok" comes once every byte written to the line before
  // it has been read and decoded ("error timeout" after kSyncTimeoutMs,
  // "error held" while held); "hold", after which the line is no longer read,
  // as a printer that takes no more data, until "release".
  std::string apply(const std::string& commandLine);
  // True once "quit" was applied.
  bool quitRequested() const;

  static constexpr int kSyncTimeoutMs = 10000;

 private:
  void run();
  // Reads and decodes what the line holds; true once a read found it empty.
  bool readInput();
  std::string sync();

  // Keeps each piece of bytes whole from the printer to the receiver when the
  // line and the network port feed it at once. Taken before mutex_.
  std::mutex feeding_;
  // Guards printer_, quit_, the sync counters and the wake-up pipe's opening
  // and closing: it is woken with the lock held, so that it cannot close
  // meanwhile.
  mutable std::mutex mutex_;
  std::condition_variable synced_;
  Printer printer_;
  bool quit_ = false;
  uint64_t syncRequested_ = 0;
  uint64_t syncDone_ = 0;
  bool stopping_ = false;
  bool running_ = false;
  bool held_ = false;
  std::unique_ptr<simcommon::PseudoTerminal> pty_;
  simcommon::WakePipe wake_;
  std::function<void(std::string_view)> receiver_;
  std::thread thread_;
};

}  // namespace kestrune::printersim
