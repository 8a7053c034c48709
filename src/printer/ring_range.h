#pragma once
// The collect-and-wrap of both rings: a task's range runs from `begin` up to,
// not including, `end` through the ring's indexes, and on from the last index
// to 0 when end is below begin. A begin at or past the ring's size names no
// entry before the wrap.
#include <cstdint>

namespace kestrune::printer {

// Calls `take(index)` for each entry of the range in ring order; returns how
// many it called it for.
template <typename Take>
uint32_t TakeRange(uint32_t begin, uint32_t end, uint32_t ringSize, Take take) {
  uint32_t taken = 0;
  const auto run = [&](uint32_t from, uint32_t to) {
    for (uint32_t i = from; i < to && i < ringSize; ++i, ++taken) take(i);
  };
  if (end < begin) {
    run(begin, ringSize);
    run(0, end);
  } else {
    run(begin, end);
  }
  return taken;
}

}  // namespace kestrune::printer
