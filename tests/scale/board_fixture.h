#pragma once
// Scale operations against the scale-board simulator on a real serial line.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "scale/scale_api.h"
#include "scale_test_dir.h"
#include "support/sim_client.h"

namespace kestrune::testing {

class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scale::ResetScaleState();  // as after attach: nothing reported yet
    ASSERT_TRUE(board_.reset());
    board_.set("interval", "40");
  }
  void TearDown() override { scale::CloseADCom(); }

  // The port that the launcher connected to the simulator, e.g. "COM3".
  static std::string SimPort() { return test::SimClient::PortName(); }

  void UseModel(const std::string& model, const std::string& port = SimPort()) {
    dir_.writeConfig(model, port);
  }
  void Board(const std::vector<std::pair<std::string, std::string>>& settings) {
    for (const auto& [key, value] : settings) board_.set(key, value);
  }
  // Forgets what the board received and what was logged so far.
  void StartRecording() {
    ASSERT_TRUE(board_.clear());
    dir_.takeScaleLog();
  }
  std::string Received() { return board_.received(); }
  // The board may still be reading the last command when the call returns:
  // sync first, then the record is complete.
  void ExpectReceived(const std::string& bytes) {
    ASSERT_TRUE(board_.sync());
    EXPECT_EQ(board_.received(), bytes);
  }
  std::string Log() { return dir_.takeScaleLog(); }

  test::SimClient board_;
  ScaleTestDir dir_;
};

}  // namespace kestrune::testing
