// The scale log on a full disk: this month's file is a link to /dev/full, so
// every entry is opened and fails when it is written out.
#include <filesystem>

#include "faults/log_faults.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;

INSTANTIATE_TEST_SUITE_P(FullDisk, LogFaults,
                         ::testing::Values(LogFaultCase{
                             "DevFull",
                             [](const fs::path& dir) {
                               fs::create_directory(dir / "full");
                               fs::create_symlink("/dev/full", dir / "full" / "scale2024-01.txt");
                               return dir / "full";
                             },
                             [](const fs::path& logDir) {
                               fs::remove(logDir / "scale2024-01.txt");
                             }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrune::test
