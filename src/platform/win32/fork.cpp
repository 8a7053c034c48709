#include "platform/fork.h"

namespace kestrune::platform {

void RunInForkedChild(void (*)()) {}  // no fork on Windows

}  // namespace kestrune::platform
