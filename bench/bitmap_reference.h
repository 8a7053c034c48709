#pragma once
// The caller's side of an image print written the plain way, step by step as
// the device documentation gives it: the 24-bit file read row by row through
// stdio into "monochrome.bmp", that file read back and encoded into GS v 0
// blocks. The benchmark's yardstick, and a check that the library's fused
// path gives the same bytes.
#include <string>
#include <vector>

namespace kestrune::bench {

// False when a file cannot be opened or ends before its pixels do.
bool ReferenceConvert(const char* source, const char* target);
// The blocks of the one-bit file, each its own heap buffer as in the ring.
bool ReferenceEncode(const char* path, std::vector<std::string>& blocks);

}  // namespace kestrune::bench
