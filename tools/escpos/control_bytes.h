#pragma once
// The control bytes that start or shape ESC/POS commands, named once for the
// decoder and its command table.

namespace kestrune::escpos {

constexpr unsigned char kEot = 0x04;
constexpr unsigned char kEnq = 0x05;
constexpr unsigned char kHt = 0x09;
constexpr unsigned char kLf = 0x0a;
constexpr unsigned char kFf = 0x0c;
constexpr unsigned char kCr = 0x0d;
constexpr unsigned char kDle = 0x10;
constexpr unsigned char kDc4 = 0x14;
constexpr unsigned char kCan = 0x18;
constexpr unsigned char kEsc = 0x1b;
constexpr unsigned char kFs = 0x1c;
constexpr unsigned char kGs = 0x1d;

}  // namespace kestrune::escpos
