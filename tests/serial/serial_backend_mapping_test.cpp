// The POSIX backend's pure mappings: which device a port name opens, how a line
// state reads in termios.
#include <gtest/gtest.h>

#include "platform/posix/serial_port_name.h"
#include "platform/posix/serial_termios.h"
#include "support/scoped_environment.h"

namespace kestrune::platform {
namespace {

using test::ScopedEnvironment;

TEST(SerialPortNameTest, WithoutSettingAPortIsAnOnBoardUart) {
  ScopedEnvironment one("KESTRUNE_COM1", "");
  ScopedEnvironment twelve("KESTRUNE_COM12", "");
  EXPECT_EQ(SerialDevicePath(1), "/dev/ttyS0");
  EXPECT_EQ(SerialDevicePath(12), "/dev/ttyS11");
  EXPECT_EQ(SerialDevicePath(0), "");
  EXPECT_EQ(SerialDevicePath(256), "");
}

TEST(SerialPortNameTest, TheEnvironmentNamesThePortsDevice) {
  ScopedEnvironment twelve("KESTRUNE_COM12", "/dev/ttyUSB0");
  ScopedEnvironment one("KESTRUNE_COM1", "");
  EXPECT_EQ(SerialDevicePath(12), "/dev/ttyUSB0");
  EXPECT_EQ(SerialDevicePath(1), "/dev/ttyS0");  // KESTRUNE_COM1 is not a prefix of KESTRUNE_COM12
}

LineState State(uint32_t rate, uint8_t bits, uint8_t parity, uint8_t stop) {
  LineState state;
  state.baudRate = rate;
  state.dataBits = bits;
  state.parity = parity;
  state.stopBits = stop;
  return state;
}

termios RawTermios() {
  termios tio{};
  MakeRaw(&tio);
  return tio;
}

TEST(SerialTermiosTest, RatesMapBothWays) {
  const std::pair<uint32_t, speed_t> rates[] = {{4800, B4800},   {9600, B9600},
                                                {19200, B19200}, {38400, B38400},
                                                {57600, B57600}, {115200, B115200}};
  for (const auto& [rate, speed] : rates) {
    termios tio = RawTermios();
    ASSERT_TRUE(ApplyLineState(State(rate, 8, 0, 0), &tio)) << rate;
    EXPECT_EQ(cfgetospeed(&tio), speed);
    EXPECT_EQ(cfgetispeed(&tio), speed);
    LineState back;
    ReadLineState(tio, &back);
    EXPECT_EQ(back.baudRate, rate);
  }
}

TEST(SerialTermiosTest, FramingReadsBackAsSet) {
  struct Case {
    uint8_t bits, parity, stop;
    tcflag_t size, parityFlags;
    uint8_t stopBack;
  };
  const Case cases[] = {
      {8, 0, 0, CS8, 0, 0},
      {7, 1, 0, CS7, PARENB | PARODD, 0},
      {7, 2, 2, CS7, PARENB, 2},
      {6, 3, 0, CS6, PARENB | PARODD | CMSPAR, 0},  // mark
      {5, 4, 1, CS5, PARENB | CMSPAR, 2},           // space; 1.5 stop bits become 2
  };
  for (const Case& c : cases) {
    termios tio = RawTermios();
    ASSERT_TRUE(ApplyLineState(State(9600, c.bits, c.parity, c.stop), &tio));
    EXPECT_EQ(tio.c_cflag & CSIZE, c.size);
    EXPECT_EQ(tio.c_cflag & (PARENB | PARODD | CMSPAR), c.parityFlags);
    EXPECT_EQ((tio.c_cflag & CLOCAL) && (tio.c_cflag & CREAD), true);
    LineState back;
    ReadLineState(tio, &back);
    EXPECT_EQ(back.dataBits, c.bits);
    EXPECT_EQ(back.parity, c.parity);
    EXPECT_EQ(back.stopBits, c.stopBack);
  }
}

TEST(SerialTermiosTest, ValuesWithoutTermiosFormAreRefused) {
  const LineState refused[] = {State(12345, 8, 0, 0), State(9600, 4, 0, 0), State(9600, 9, 0, 0),
                               State(9600, 8, 5, 0), State(9600, 8, 0, 3)};
  for (const LineState& state : refused) {
    termios tio = RawTermios();
    EXPECT_FALSE(ApplyLineState(state, &tio));
  }
}

TEST(SerialTermiosTest, FlowControlSwitches) {
  struct Case {
    bool cts;
    RtsControl rts;
    bool outX, inX;
    bool crtscts;
  };
  const Case cases[] = {{false, RtsControl::Disable, false, false, false},
                        {true, RtsControl::Enable, false, false, true},
                        {false, RtsControl::Enable, false, false, false},
                        {false, RtsControl::Enable, true, true, false}};
  for (const Case& c : cases) {
    termios tio = RawTermios();
    tio.c_cflag |= CRTSCTS;
    tio.c_iflag |= IXON | IXOFF;
    LineState state = State(9600, 8, 0, 0);
    state.outxCtsFlow = c.cts;
    state.rtsControl = c.rts;
    state.outX = c.outX;
    state.inX = c.inX;
    ASSERT_TRUE(ApplyLineState(state, &tio));
    EXPECT_EQ((tio.c_cflag & CRTSCTS) != 0, c.crtscts);
    EXPECT_EQ((tio.c_iflag & IXON) != 0, c.outX);
    EXPECT_EQ((tio.c_iflag & IXOFF) != 0, c.inX);
  }
}

TEST(SerialTermiosTest, RawModeTranslatesNothing) {
  termios tio{};
  tio.c_iflag = ICRNL | IXON | INLCR;
  tio.c_oflag = OPOST | ONLCR;
  tio.c_lflag = ECHO | ICANON | ISIG | IEXTEN;
  MakeRaw(&tio);
  EXPECT_EQ(tio.c_iflag & (ICRNL | INLCR | IGNCR | IXON | ISTRIP), 0u);
  EXPECT_EQ(tio.c_oflag & OPOST, 0u);
  EXPECT_EQ(tio.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
  EXPECT_EQ(tio.c_cc[VMIN], 1);
  EXPECT_EQ(tio.c_cc[VTIME], 0);
}

}  // namespace
}  // namespace kestrune::platform
