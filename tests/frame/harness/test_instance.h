#pragma once
#include <string>

namespace kestrune::test {

// Sets KESTRUNE_INSTANCE to a name no other test process uses, so that the
// libraries this test loads (and the helpers it starts) share a record of their
// own. Returns the name.
std::string UseFreshInstance();

}  // namespace kestrune::test
