// How the comm time-outs become waits: the arithmetic both the poll() loops
// and the overlapped transfers stand on.
#include "platform/serial_timeouts.h"

#include <gtest/gtest.h>

#include <climits>

namespace kestrune::platform {
namespace {

TEST(SerialTimeoutsTest, ReadWaitsFollowTotalAndInterval) {
  struct Case {
    const char* what;
    SerialTimeouts timeouts;
    ReadProgress progress;
    uint64_t now;
    int wait;
  };
  const SerialTimeouts scale{600, 200, 100, 500, 2000};
  const SerialTimeouts printer{80, 50, 100, 500, 2000};
  const Case cases[] = {
      {"one byte: 200 * 1 + 100", scale, {1, 0, 0, 0}, 0, 300},
      {"a share of the total spent", scale, {1, 0, 0, 0}, 250, 50},
      {"total spent", scale, {1, 0, 0, 0}, 300, 0},
      {"total overspent", scale, {1, 0, 0, 0}, 5000, 0},
      {"interval nearer than total", scale, {10, 3, 0, 1000}, 1100, 500},
      {"interval ran out", scale, {10, 3, 0, 1000}, 1600, 0},
      {"total nearer than interval", printer, {4, 1, 0, 290}, 290, 10},
      {"all asked for", scale, {4, 4, 0, 10}, 10, 0},
      {"interval waits for a first byte", {50, 0, 0, 0, 0}, {5, 0, 0, 0}, 9000, -1},
      {"interval only after a byte", {50, 0, 0, 0, 0}, {5, 1, 0, 9000}, 9020, 30},
      {"no limits", {0, 0, 0, 0, 0}, {5, 2, 0, 3}, 9000, -1},
      {"huge totals are clamped", {0, 0xFFFFFFFEu, 0, 0, 0}, {1000, 0, 0, 0}, 0, INT_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadWaitMs(c.timeouts, c.progress, c.now), c.wait) << c.what;
  }
}

TEST(SerialTimeoutsTest, WriteWaitsFollowTheTotal) {
  const SerialTimeouts scale{600, 200, 100, 500, 2000};
  EXPECT_EQ(WriteWaitMs(scale, 7, 1000, 1000), 5500);
  EXPECT_EQ(WriteWaitMs(scale, 7, 1000, 6000), 500);
  EXPECT_EQ(WriteWaitMs(scale, 7, 1000, 6500), 0);
  EXPECT_EQ(WriteWaitMs(SerialTimeouts{}, 7, 1000, 999999), -1);
  EXPECT_EQ(WriteWaitMs(SerialTimeouts{0, 0, 0, 0, 40}, 100000, 0, 10), 30) << "constant only";
}

}  // namespace
}  // namespace kestrune::platform
