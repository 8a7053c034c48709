#pragma once
// ConvertToMonochrome: a 24-bit picture to the one-bit file "monochrome.bmp".
// Each pixel is white when (77 b0 + 151 b1 + 28 b2) >> 8 is 128 or more, with
// b0..b2 its bytes as stored; when the width is not a multiple of 8 one pixel
// of every row is left out (biWidth is then w - 1); rows are 4 × ⌈w / 32⌉
// bytes with the unused bits white. The file's info header says biSize 40.
// One conversion at a time writes "monochrome.bmp"; the caller sees to that.
#include "bitmap/bmp_format.h"
#include "bitmap/image_refusal.h"
#include "bitmap/picture.h"
#include "bitmap/workspace.h"

namespace kestrune::bitmap {

inline constexpr char kMonochromeFile[] = "monochrome.bmp";

struct ConvertResult {
  // True only when a complete new "monochrome.bmp" was written.
  bool written = false;
  // Why nothing usable was written (None when written): the source could not
  // be read or was refused, or the file could not be written.
  ImageRefusal reason = ImageRefusal::None;
  // The rows that were written, so that the encoder need not read them back;
  // their memory comes from the workspace's monoRows and goes back there.
  MonoImage image;
};

// From a 24-bit BMP file. Takes its pixels from bfOffBits; refuses files that
// are not uncompressed 24-bit BMPs within the bounds of bmp_format.h, and files
// that lack some of their rows.
ConvertResult ConvertToMonochrome(const char* sourcePath, Workspace& work);

// From a picture in memory: the same file and rows as writing the picture
// with WriteBmp24 and converting that file.
ConvertResult ConvertToMonochrome(const Picture24& picture, Workspace& work);

// The same conversion for a picture whose rows become final a strip at a
// time, each converted while it is still in the cache. The workspace is the
// conversion's from Start to Finish.
class StripConversion {
 public:
  // Takes the picture's size (its rows need not be filled yet).
  void Start(const Picture24& picture, Workspace& work);
  // Converts `count` final rows from bottom-up row `first` on.
  void Pack(const Picture24& picture, uint32_t first, uint32_t count);
  // Writes "monochrome.bmp" from the rows packed so far.
  ConvertResult Finish();

 private:
  BmpHeaders mono_{};
  ConvertResult result_;
  bool started_ = false;
};

}  // namespace kestrune::bitmap
