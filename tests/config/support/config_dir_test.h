#pragma once
// Fixture: the library's directory is a fresh temporary directory, the
// settings start empty, and the system clock is back after each test.
#include <gtest/gtest.h>

#include <string>

#include "base/module_directory.h"
#include "config/settings.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"

namespace kestrune::test {

class ConfigDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config::ClearSettings();
    SetModuleDirectoryFromPath(dir_.File("kestrune.dll"));
  }
  void TearDown() override {
    config::ClearSettings();
    RestoreClock();
  }

  std::string ConfigFile() const { return dir_.File("DalvexKestrune.xml"); }
  std::string BackupFile() const { return dir_.File("DalvexKestrune.xml.broken"); }

  TempDir dir_;
};

}  // namespace kestrune::test
