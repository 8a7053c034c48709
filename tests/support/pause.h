#pragma once
// Sleeping in tests that wait for a device to answer.

namespace kestrune::test {

void PauseMs(unsigned ms);

}  // namespace kestrune::test
