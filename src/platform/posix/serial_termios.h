#pragma once
// The framing and flow-control settings of a LineState expressed in termios.
#include <termios.h>

#include <cstdint>

#include "platform/device.h"

namespace kestrune::platform {

// False for a rate that has no termios speed constant.
bool SpeedForRate(uint32_t rate, speed_t* speed);
// 0 for a speed constant that is not in the table.
uint32_t RateForSpeed(speed_t speed);

// Raw bytes both ways: no echo, no line editing, no CR/LF translation, no
// signals; the receiver on and modem control ignored (CLOCAL).
void MakeRaw(termios* tio);

// Rate, data bits, parity, stop bits and flow control from the state; the
// control lines DTR and RTS are not termios matters. False when termios cannot
// express a value. One and a half stop bits become two: termios has no 1.5 (a
// UART sends 1.5 by itself when two are asked with five data bits).
bool ApplyLineState(const LineState& state, termios* tio);

// The reverse; leaves dtrControl and rtsControl alone.
void ReadLineState(const termios& tio, LineState* state);

}  // namespace kestrune::platform
