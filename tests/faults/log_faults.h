#pragma once
// Fixture for faults of the scale log's file: a scale board that answers, the
// configuration with the scale log switched on in a folder the case makes
// faulty, and the log's entries once the fault is gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "base/module_directory.h"
#include "config/settings.h"
#include "scale/scale_api.h"
#include "scale_configuration.h"
#include "support/fake_device.h"
#include "support/file_contents.h"
#include "support/instant_clock.h"
#include "support/temp_dir.h"

namespace kestrune::test {

struct LogFaultCase {
  const char* name;
  // Makes the fault below `dir`; returns the folder the log is configured in.
  std::function<std::filesystem::path(const std::filesystem::path& dir)> make;
  std::function<void(const std::filesystem::path& logDir)> clear;
};

class LogFaults : public ::testing::TestWithParam<LogFaultCase> {
 protected:
  void SetUp() override {
    scale::ResetScaleState();
    board_.streamWhenIdle("WGT:101.235P00.000\r\n");
    logDir_ = GetParam().make(dir_.Path());
    WriteBytes(dir_.File("DalvexKestrune.xml"),
               testing::ScaleConfiguration("KC1", "COM4", "9600", logDir_));
    SetModuleDirectoryFromPath(dir_.File("kestrune.dll"));
  }
  void TearDown() override {
    scale::CloseADCom();
    config::ClearSettings();
  }

  std::string Log() const { return ReadBytes((logDir_ / "scale2024-01.txt").string()); }

  FakeDevice board_;
  FakePort port_{board_, 4};
  InstantClock clock_;
  TempDir dir_;
  std::filesystem::path logDir_;
};

}  // namespace kestrune::test
