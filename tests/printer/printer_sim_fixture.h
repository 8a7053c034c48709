#pragma once
// The receipt printer through the library's core against the printer
// simulator: each test writes its configuration and opens the printer; the one
// worker of the process runs on the real clock across the tests.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "printer_configuration.h"
#include "support/printer_client.h"
#include "support/temp_dir.h"

namespace kestrune::testing {

// Polls `done` every few milliseconds until it holds or `limitMs` passes.
bool WaitUntil(const std::function<bool()>& done, int limitMs = 10000);
// Polls `progress` until it reaches `target`, for as long as it grows: false
// once it has stood still for `stallMs`. A long print on a busy machine takes
// what it takes; a worker that stops still fails.
bool WaitWhileGrowing(const std::function<long()>& progress, long target, int stallMs);

class PrinterSimTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static std::string SimPort() { return test::PrinterClient::PortName(); }

  // Writes the configuration file only (the next OpenPrinter reads it).
  void WriteConfig(const Settings& settings = {});
  // Writes it and loads it as process attach does, so that an OpenPrinter
  // finds nothing changed.
  void LoadConfig(const Settings& settings = {});
  // Writes the configuration, opens the printer, waits until the worker finds
  // it ready, then forgets what the printer received and what was logged.
  void Start(const Settings& settings = {});
  // Forgets what the printer received and what was logged so far.
  void StartRecording();

  // The log entries since the last recording start.
  std::vector<std::string> Log() const;
  std::vector<std::string> ScaleLog() const;
  // Waits until the log holds `count` entries `entry` since the recording start.
  bool WaitForEntry(const std::string& entry, long count = 1, int limitMs = 10000);
  // What the printer received since the recording start, without the status
  // requests, once the line is drained.
  std::string Printed();
  // Waits until the worker's check has set the printer-ready flag to `ready`.
  bool WaitReady(bool ready, int limitMs = 10000);
  // Waits until the printer has been asked for its status `more` times more.
  bool WaitForStatusRequests(long more, int limitMs = 10000);

  test::PrinterClient printer_;
  test::TempDir dir_;

 private:
  std::size_t logMark_ = 0;
  std::size_t scaleLogMark_ = 0;
};

// The bytes of a print: a few commands and texts joined.
std::string Bytes(std::initializer_list<std::string> pieces);
std::string Spaces(std::size_t n);

}  // namespace kestrune::testing
