#pragma once
// Runs a piece of a test as another user: a forked child that drops to
// nobody/nogroup (no supplementary groups) before the body runs.
#include <functional>

namespace kestrune::test {

// The tests need root to switch users; false (and the reason) when not root.
bool CanSwitchUsers(const char** why);
// The body's result, or -1 when the child could not become nobody or did not
// exit normally.
int RunAsNobody(const std::function<int()>& body);
unsigned NobodyUid();

}  // namespace kestrune::test
