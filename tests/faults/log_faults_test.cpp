// A scale log that cannot be written loses its entries and nothing else: the
// operations answer as they would, and once the fault is gone the next entry
// is written.
#include "log_faults.h"

#include "kestrune/kestrune.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;

TEST_P(LogFaults, OperationsAnswerAsBeforeAndTheLogComesBack) {
  char frame[16];
  EXPECT_EQ(scale::OpenADCom(), 1);
  EXPECT_EQ(scale::ReadStandard(frame), HS_OK);
  EXPECT_EQ(scale::CloseADCom(), 1);

  GetParam().clear(logDir_);
  EXPECT_EQ(scale::CloseADCom(), 1);
  EXPECT_NE(Log().find("CloseADCom>>>Close ADCom complete!"), std::string::npos) << Log();
}

INSTANTIATE_TEST_SUITE_P(
    Folders, LogFaults,
    ::testing::Values(LogFaultCase{"Missing", [](const fs::path& dir) { return dir / "missing"; },
                                   [](const fs::path& logDir) { fs::create_directory(logDir); }},
                      LogFaultCase{"AFileInItsPlace",
                                   [](const fs::path& dir) {
                                     WriteBytes((dir / "logs").string(), "x");
                                     return dir / "logs";
                                   },
                                   [](const fs::path& logDir) {
                                     fs::remove(logDir);
                                     fs::create_directory(logDir);
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrune::test
