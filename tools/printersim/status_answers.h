#pragma once
// The answers of a ready printer to every status request, following the
// simulator's faults: the answer to DLE EOT 2 (offline status) is the one the
// control line sets, and the other answers agree with it: cover open and
// paper end make the printer offline, paper end shows on the paper sensors.
#include <string>

#include "escpos/command.h"

namespace kestrune::printersim {

struct StatusState {
  std::string offline;     // the DLE EOT 2 answer; empty: the printer answers nothing
  bool automatic = false;  // GS a n with n not 0: status sent back on its own
};

// The bytes the printer sends back for the command; empty when it sends none.
// GS a changes *state.
std::string AnswerTo(const escpos::Command& command, StatusState* state);

// What a printer with automatic status back enabled sends on its own when its
// state goes from before to after: the four bytes of the new state, or
// nothing when back is off or the bytes did not change.
std::string AutomaticStatusOnChange(const StatusState& before, const StatusState& after);

}  // namespace kestrune::printersim
