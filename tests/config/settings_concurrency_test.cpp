#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "base/module_directory.h"
#include "config/settings.h"
#include "support/config_documents.h"
#include "support/file_contents.h"
#include "support/instant_clock.h"
#include "support/run_threads.h"
#include "support/temp_dir.h"

namespace kestrune::test {
namespace {

using config::Setting;

constexpr int kReloads = 300;
constexpr int kReaders = 3;
constexpr int kDefaultRounds = 200;

// Two terminals' files; every snapshot must hold the values of one of them.
struct Terminal {
  const char* model;
  const char* printerPort;
};
constexpr Terminal kTerminals[] = {{"KA1", "COM3"}, {"KB1", "USB"}};

std::string TerminalFile(const Terminal& t) {
  std::string text =
      Replaced(DefaultText(), "<Model>KC1</Model>", std::string("<Model>") + t.model + "</Model>");
  return Replaced(text, ">USB</PortName>", std::string(">") + t.printerPort + "</PortName>");
}

bool Consistent(const config::SettingValues& values) {
  for (const Terminal& t : kTerminals)
    if (values[static_cast<int>(Setting::Model)] == t.model)
      return values[static_cast<int>(Setting::PrinterPortName)] == t.printerPort;
  return false;
}

// Readers take whole snapshots and single values while one thread reloads from
// alternating files; no reader may see a half-replaced set or a torn text.
TEST(SettingsConcurrencyTest, ReadersSeeWholeLoadsWhileAnotherThreadReloads) {
  TempDir dirs[2];
  for (int i = 0; i < 2; ++i)
    WriteBytes(dirs[i].File("DalvexKestrune.xml"), TerminalFile(kTerminals[i]));
  config::ClearSettings();
  SetModuleDirectoryFromPath(dirs[0].File("kestrune.dll"));
  ASSERT_TRUE(config::LoadSettings());

  std::atomic<bool> done{false};
  std::atomic<int> faults{0};
  std::atomic<int> failedLoads{0};
  std::vector<std::function<void()>> tasks;
  tasks.push_back([&] {
    for (int i = 0; i < kReloads; ++i) {
      SetModuleDirectoryFromPath(dirs[i % 2].File("kestrune.dll"));
      if (!config::LoadSettings()) ++failedLoads;
    }
    done = true;
  });
  for (int r = 0; r < kReaders; ++r) {
    tasks.push_back([&] {
      while (!done) {
        auto snapshot = config::CurrentSettings();
        if (!snapshot || !Consistent(*snapshot)) ++faults;
        const std::string model = config::GetSetting(Setting::Model);
        if (model != "KA1" && model != "KB1") ++faults;
        if (!config::SettingIs(Setting::PrinterStatus, "Enable")) ++faults;
      }
    });
  }
  RunConcurrently(tasks);
  EXPECT_EQ(faults.load(), 0);
  EXPECT_EQ(failedLoads.load(), 0);
  config::ClearSettings();
}

// Processes attaching at the same moment find the user's broken file: each
// keeps it as the backup and writes the default document. A process must never
// read the other's half-written document, take it for broken and overwrite the
// user's backup with it, and no reader may see a truncated file.
TEST(SettingsConcurrencyTest, ConcurrentDefaultWritesKeepTheUsersBackup) {
  InstantClock clock;  // the pause before a broken file is judged returns at once
  TempDir dir;
  const std::string file = dir.File("DalvexKestrune.xml");
  const std::string broken = "<Kestrune><Model>KA1</Model>";
  SetModuleDirectoryFromPath(dir.File("kestrune.dll"));
  const std::string expected = DefaultText();
  int torn = 0;
  int lostBackups = 0;
  for (int round = 0; round < kDefaultRounds; ++round) {
    WriteBytes(file, broken);
    std::atomic<int> loadersLeft{2};
    std::atomic<int> tornReads{0};
    std::vector<std::function<void()>> tasks(2, [&] {
      config::LoadSettingsOrDefaults();
      --loadersLeft;
    });
    tasks.push_back([&] {
      std::string bytes;
      while (loadersLeft > 0)
        if (TryReadBytes(file, &bytes) && bytes != broken && bytes != expected) ++tornReads;
    });
    RunConcurrently(tasks);
    torn += tornReads;
    if (ReadBytes(file + ".broken") != broken) ++lostBackups;
    EXPECT_EQ(ReadBytes(file), expected);
  }
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(lostBackups, 0);
  config::ClearSettings();
}

}  // namespace
}  // namespace kestrune::test
