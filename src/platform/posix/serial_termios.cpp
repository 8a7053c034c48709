#include "platform/posix/serial_termios.h"

#include <iterator>

namespace kestrune::platform {
namespace {

struct RateEntry {
  uint32_t rate;
  speed_t speed;
};

constexpr RateEntry kRates[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

bool ApplyDataBits(uint8_t bits, tcflag_t* cflag) {
  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  if (bits < 5 || bits > 8) return false;
  *cflag = (*cflag & ~CSIZE) | kSizes[bits - 5];
  return true;
}

bool ApplyParity(uint8_t parity, tcflag_t* cflag) {
  // Mark and space parity are a stuck parity bit (CMSPAR): PARODD picks mark.
  static constexpr tcflag_t kParity[] = {0, PARENB | PARODD, PARENB, PARENB | CMSPAR | PARODD,
                                         PARENB | CMSPAR};
  if (parity >= std::size(kParity)) return false;
  *cflag = (*cflag & ~(PARENB | PARODD | CMSPAR)) | kParity[parity];
  return true;
}

bool ApplyStopBits(uint8_t stopBits, tcflag_t* cflag) {
  if (stopBits > 2) return false;
  *cflag = stopBits == 0 ? (*cflag & ~CSTOPB) : (*cflag | CSTOPB);
  return true;
}

uint8_t ParityOf(tcflag_t cflag) {
  if (!(cflag & PARENB)) return 0;
  if (cflag & CMSPAR) return (cflag & PARODD) ? 3 : 4;
  return (cflag & PARODD) ? 1 : 2;
}

uint8_t DataBitsOf(tcflag_t cflag) {
  switch (cflag & CSIZE) {
    case CS5:
      return 5;
    case CS6:
      return 6;
    case CS7:
      return 7;
    default:
      return 8;
  }
}

}  // namespace

bool SpeedForRate(uint32_t rate, speed_t* speed) {
  for (const RateEntry& entry : kRates) {
    if (entry.rate == rate) {
      *speed = entry.speed;
      return true;
    }
  }
  return false;
}

uint32_t RateForSpeed(speed_t speed) {
  for (const RateEntry& entry : kRates) {
    if (entry.speed == speed) return entry.rate;
  }
  return 0;
}

void MakeRaw(termios* tio) {
  cfmakeraw(tio);
  tio->c_cflag |= CLOCAL | CREAD;
  // One byte satisfies a read; the port is non-blocking and waits in poll(), so
  // an empty queue reads as EAGAIN and only a hung-up line reads as 0.
  tio->c_cc[VMIN] = 1;
  tio->c_cc[VTIME] = 0;
}

bool ApplyLineState(const LineState& state, termios* tio) {
  speed_t speed;
  if (!SpeedForRate(state.baudRate, &speed)) return false;
  if (!ApplyDataBits(state.dataBits, &tio->c_cflag)) return false;
  if (!ApplyParity(state.parity, &tio->c_cflag)) return false;
  if (!ApplyStopBits(state.stopBits, &tio->c_cflag)) return false;
  cfsetispeed(tio, speed);
  cfsetospeed(tio, speed);
  // termios has one switch for both directions of hardware flow control.
  tio->c_cflag = state.outxCtsFlow ? (tio->c_cflag | CRTSCTS) : (tio->c_cflag & ~CRTSCTS);
  tio->c_iflag = state.outX ? (tio->c_iflag | IXON) : (tio->c_iflag & ~IXON);
  tio->c_iflag = state.inX ? (tio->c_iflag | IXOFF) : (tio->c_iflag & ~IXOFF);
  tio->c_cflag |= CLOCAL | CREAD;
  return true;
}

void ReadLineState(const termios& tio, LineState* state) {
  state->baudRate = RateForSpeed(cfgetospeed(&tio));
  state->dataBits = DataBitsOf(tio.c_cflag);
  state->parity = ParityOf(tio.c_cflag);
  state->stopBits = (tio.c_cflag & CSTOPB) ? 2 : 0;
  state->outxCtsFlow = (tio.c_cflag & CRTSCTS) != 0;
  state->outxDsrFlow = false;  // no DSR flow control on this platform
  state->outX = (tio.c_iflag & IXON) != 0;
  state->inX = (tio.c_iflag & IXOFF) != 0;
}

}  // namespace kestrune::platform
