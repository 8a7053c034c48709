#pragma once
// Whether a board line is a whole weight frame. A byte lost or garbled on the
// line must never read as a weight: a frame counts only when its length, its
// fixed characters and its digits are where the frame kind puts them.
#include <cstddef>

namespace kestrune::scale {

// Standard ("W") frame: "W", 3 characters not examined, a status digit, the
// weight (6), "P", the tare (6), CR LF: 20 bytes. A weight text is two
// integer places (digits, or a space or "-" before one digit), a point and
// three decimal digits, or the board's overload indication "--O". The tare
// has the same form, or that of a preset tare the board took as it was sent
// (digits with one point: "123.45").
constexpr std::size_t kStandardFrameLength = 20;
bool IsWholeStandardFrame(const char* line);
// A standard frame whole in every other place whose weight is printable text
// that is no number and no signed indication ("AB.CDE"): the models that judge
// the weight text refuse it as unusable data, as the board's own letters.
bool IsStandardFrameWithTextWeight(const char* line);

// "S" frame of the KG1 board: "S", three printable flags, the sign ("+", "-"
// or a space), one character not examined, the weight (7: three integer
// places, a point, three decimal digits), CR LF: 15 bytes.
constexpr std::size_t kSFrameLength = 15;
bool IsWholeSFrame(const char* line);

}  // namespace kestrune::scale
