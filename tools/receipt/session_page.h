#pragma once
// The session page, DIR/index.html: a static page (no script, no server, no
// file from elsewhere). First the receipts of a session folder in their
// order, each with its picture, its decoded commands (command_list.h) and its
// bytes in hex; then the scale board's events in time order, the streamed
// frames as runs of the same frame with the weighing they show.
#include <string>

namespace kestrune::receipt {

// The names in a session folder.
constexpr char kReceiptEvents[] = "receipts.tsv";
constexpr char kScaleEvents[] = "scale-events.tsv";
constexpr char kPageName[] = "index.html";

// Rewrites DIR/index.html from the folder's receipts and event files, in one
// step (a new file renamed over the old one), so that a browser never reads
// half a page. False with *error when it cannot be written.
bool WriteSessionPage(const std::string& dir, std::string* error);

}  // namespace kestrune::receipt
