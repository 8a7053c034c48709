#pragma once
// The simulator's control protocol: one text line in, one reply line out,
// "ok ..." or "error <why>".
//
//   set load <kg>       what lies on the plate (1.235, -0.020); the frames
//                       show load - zero - tare
//   set weight <text>   the frame's weight field: 6 characters for W frames
//                       (01.235, -0.010, --O...), 7 for S frames (001.235);
//                       a number there is the gross on the plate
//   set tare <6 chars>  the tare field (a number there is the tare)
//   set status <digit>   set kind W|S
//   set range|tareflag|stable|sign <char>    the S frame's flag positions
//   set interval <ms>   set mode normal|silent|noise|raw   set raw <hex bytes>
//   set ack all|none|calz   set nack silent|frame   set delay <ms>
//   received  -> ok <hex of every byte received since the last clear>
//   clear  reset
//   state -> ok paused=<0|1> weight=<..> tare=<..> drawer=<n> load=<kg> zero=<kg>
//   quit
//
// "sync" needs the line and is answered by ScaleSimulator::apply, which also
// syncs before "clear" and "reset".
#include <string>
#include <string_view>

#include "scalesim/board.h"

namespace kestrune::scalesim {

// Applies one control line to the board and gives the reply without its line
// end. Sets *quit for "quit".
std::string ApplyControlCommand(Board& board, std::string_view line, bool* quit);

}  // namespace kestrune::scalesim
