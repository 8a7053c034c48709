#pragma once
// Weight and tare texts as exact decimal quantities in millionths, so that a
// gross weight of exactly 15.045 compares equal to the limit.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace kestrune::scale {

constexpr int64_t kMicro = 1000000;

// Like the C library's text-to-number conversion: leading spaces, an optional
// sign, digits with one point; stops at the first other character; no number
// at all gives 0.
int64_t DecimalMicros(const char* text, std::size_t length);

// The value of a text that is an unsigned number (leading spaces allowed),
// or nothing when it starts with a sign or holds no digit before other characters.
std::optional<int64_t> UnsignedDecimalMicros(const char* text, std::size_t length);

}  // namespace kestrune::scale
