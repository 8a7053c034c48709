#pragma once
// The printer simulator's control protocol: one text line in, one reply line
// out, "ok ..." or "error <why>".
//
//   set status <hex bytes>|none   what DLE EOT 2 is answered with (12 ready,
//                                 16 cover open, 32 paper out, 36), or nothing
//   received   -> ok <hex of every byte received since the last clear>
//   decoded    -> ok <the commands in text form, joined with '|'>
//   count <kind> -> ok <n>   kind: init size text lf cr cut pulse width status
//                            raster unknown, or bytes answers pending
//   state      -> ok status=<hex|none> bytes=<n> pending=<n>
//   clear  reset  quit
// "sync", "hold" and "release" are the simulator's own (they concern the
// reading of the line); see printer_simulator.h.
#include <string>
#include <string_view>

#include "printersim/printer.h"

namespace kestrune::printersim {

// Applies one control line to the printer and gives the reply without its
// line end. Sets *quit for "quit".
std::string ApplyControlCommand(Printer& printer, std::string_view line, bool* quit);

}  // namespace kestrune::printersim
