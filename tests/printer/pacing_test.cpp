// The waits a paced serial printer write makes after each block, computed in
// single precision as the printers' firmware budget was measured.
#include "printer/pacing.h"

#include <gtest/gtest.h>

namespace kestrune::printer {
namespace {

struct FactorCase {
  const char* model;
  const char* paper;
  uint32_t rate;
  uint32_t blockWaitMs;  // the wait after a full 1024-byte block
};

class PacingTest : public ::testing::TestWithParam<FactorCase> {};

TEST_P(PacingTest, FullBlockWaitIsTheTablesProduct) {
  const FactorCase& c = GetParam();
  EXPECT_EQ(PacingWaitMs(PacingFactor(c.model, c.paper, c.rate), kPacingBlockSize), c.blockWaitMs);
}

INSTANTIATE_TEST_SUITE_P(
    Models, PacingTest,
    ::testing::Values(FactorCase{"KA1", "80mm", 9600, 1305}, FactorCase{"KA1", "58mm", 19200, 516},
                      FactorCase{"KA1", "", 38400, 233}, FactorCase{"KA1", "80mm", 115200, 72},
                      FactorCase{"KA1", "80mm", 4800, 0}, FactorCase{"KA1", "80mm", 0, 0},
                      FactorCase{"KC1", "58mm", 9600, 0}, FactorCase{"KC1", "58mm", 19200, 913},
                      FactorCase{"KC1", "58mm", 38400, 290}, FactorCase{"KC1", "58mm", 115200, 77},
                      FactorCase{"KC1", "80mm", 19200, 1421}, FactorCase{"KC1", "80mm", 38400, 327},
                      FactorCase{"KC1", "80mm", 115200, 79}, FactorCase{"KC1", "76mm", 19200, 0},
                      FactorCase{"KA2", "80mm", 9600, 0}, FactorCase{"KC2", "80mm", 19200, 0},
                      FactorCase{"ka1", "80mm", 9600, 0}));

TEST(PacingWaitTest, RemainderWaitsFloorTheirOwnProduct) {
  EXPECT_EQ(PacingWaitMs(PacingFactor("KA1", "80mm", 9600), 52), 66u);  // 66.3
  EXPECT_EQ(PacingWaitMs(PacingFactor("KA1", "80mm", 9600), 0), 0u);
  EXPECT_EQ(PacingWaitMs(0.0f, 5000), 0u);
}

}  // namespace
}  // namespace kestrune::printer
