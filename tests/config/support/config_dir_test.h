#pragma once
// Fixture: the library's directory is a fresh temporary directory, the
// settings start empty, and the clock is the test's for its length.
#include <gtest/gtest.h>

#include <string>

#include "base/module_directory.h"
#include "config/settings.h"
#include "support/instant_clock.h"
#include "support/temp_dir.h"

namespace kestrune::test {

class ConfigDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config::ClearSettings();
    SetModuleDirectoryFromPath(dir_.File("kestrune.dll"));
  }
  void TearDown() override { config::ClearSettings(); }

  std::string ConfigFile() const { return dir_.File("DalvexKestrune.xml"); }
  std::string BackupFile() const { return dir_.File("DalvexKestrune.xml.broken"); }

  TempDir dir_;
  InstantClock clock_;  // the local time the logs stamp; sleeps return at once
};

}  // namespace kestrune::test
