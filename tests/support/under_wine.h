#pragma once
// Whether the test program is a Windows program running under Wine, for the
// few checks that Wine cannot pass on a pseudo-terminal: it does not make a COM
// port exclusive, reports DTR and RTS as enabled whatever was set, and reads a
// vanished peer as silence rather than as an error.

namespace kestrune::test {

bool UnderWine();

}  // namespace kestrune::test
