// How the scale's configured port name and rate texts become a line: the
// port number, the rate, and the line state that setup writes.
#include <gtest/gtest.h>

#include "scale/scale_port.h"
#include "serial/port_name.h"
#include "serial/serial_setup.h"

namespace kestrune {
namespace {

TEST(PortName, ReadsEveryDigitAfterCom) {
  struct Case {
    const char* name;
    int number;
  } cases[] = {{"COM1", 1}, {"COM3", 3},  {"COM12", 12}, {"COM255", 255}, {"COM256", 0},
               {"COM", 0},  {"com1", 0},  {"COMx", 0},   {"COM0", 0},     {" COM1", 0},
               {"USB", 0},  {"COM7a", 7}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(serial::ComPortNumber(c.name), c.number) << c.name;
  EXPECT_TRUE(serial::HasComPrefix("COM"));
  EXPECT_FALSE(serial::HasComPrefix("com1"));
}

TEST(ScaleLine, RateTextsAreExact) {
  struct Case {
    const char* text;
    uint32_t rate;
  } cases[] = {{"9600", 9600}, {"19200", 19200}, {"38400", 38400}, {"115200", 115200},
               {"4800", 9600}, {"57600", 9600},  {" 19200", 9600}, {"", 9600}};
  for (const Case& c : cases) EXPECT_EQ(scale::ScaleBaudRate(c.text), c.rate) << c.text;
}

TEST(SerialSetup, LineStateFollowsTheRequest) {
  platform::LineState reported;
  reported.baudRate = 2400;
  reported.outX = true;
  reported.dtrControl = platform::DtrControl::Enable;
  auto flow = serial::ApplyLineRequest(reported, {3, 57600, 7, 7, 0, 1});
  EXPECT_EQ(flow.baudRate, 2400u);  // 57600 is not applied
  EXPECT_EQ(flow.parity, 0);        // code 7 gives none
  EXPECT_EQ(flow.stopBits, 0);      // code 0 gives one
  EXPECT_EQ(flow.dataBits, 7);
  EXPECT_TRUE(flow.outxCtsFlow);
  EXPECT_EQ(flow.rtsControl, platform::RtsControl::Enable);
  EXPECT_EQ(flow.dtrControl, platform::DtrControl::Disable);
  EXPECT_FALSE(flow.outX);
  auto plain = serial::ApplyLineRequest(reported, {3, 4800, 2, 8, 3, 0});
  EXPECT_EQ(plain.baudRate, 4800u);
  EXPECT_EQ(plain.parity, 2);
  EXPECT_EQ(plain.stopBits, 2);
  EXPECT_FALSE(plain.outxCtsFlow);
  EXPECT_EQ(plain.rtsControl, platform::RtsControl::Disable);
}

}  // namespace
}  // namespace kestrune
