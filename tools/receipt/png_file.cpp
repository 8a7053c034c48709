/*
 * Saves a canvas as an 8-bit palette PNG, loads a PNG into three-byte RGB pixels, and expands a
 * canvas to that same RGB form in memory. Writing and reading share one order: open the file,
 * create the libpng structs, set the jump target, attach the stream, then move the rows. A libpng
 * error during the rows leaves its message in the caller's string and jumps back, so the function
 * returns false.
 */
#include "receipt/png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace kestrune::receipt {
namespace {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// libpng reports errors by longjmp; the handler's message is kept for the caller.
void OnError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  if (error != nullptr) *error = message;
  // libpng requires that an error handler never return; the jump lands at the setjmp in WritePng
  // or ReadPng.
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

class Writer {
 public:
  explicit Writer(std::string* error) {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, OnError, OnWarning);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
  }
  ~Writer() { png_destroy_write_struct(&png_, &info_); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

class Reader {
 public:
  explicit Reader(std::string* error) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, error, OnError, OnWarning);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
  }
  ~Reader() { png_destroy_read_struct(&png_, &info_, nullptr); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// Receipts are mostly paper: the fastest compression loses little on them.
void WriteRows(png_structp png, png_infop info, const Canvas& canvas) {
  // One byte a pixel: canvas rows go out as palette indexes, so PLTE entry i must hold ink i.
  png_set_IHDR(png, info, canvas.width(), canvas.height(), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[kInkCount];
  for (unsigned i = 0; i < kInkCount; ++i) {
    colours[i] = {Palette()[i].r, Palette()[i].g, Palette()[i].b};
  }
  png_set_PLTE(png, info, colours, kInkCount);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  for (unsigned y = 0; y < canvas.height(); ++y) {
    png_write_row(png, const_cast<png_bytep>(canvas.row(y)));
  }
  png_write_end(png, nullptr);
}

// A failure partway can leave the image with its new size and only some rows filled.
void ReadRows(png_structp png, png_infop info, RgbImage* image) {
  png_read_info(png, info);
  // These bring palette, grey, 16-bit and transparent input to 8-bit RGB; png_read_update_info
  // must come after them and before the rows.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  image->width = png_get_image_width(png, info);
  image->height = png_get_image_height(png, info);
  image->pixels.assign(size_t{image->width} * image->height * 3, 0);
  for (unsigned y = 0; y < image->height; ++y) {
    png_read_row(png, &image->pixels[size_t{y} * image->width * 3], nullptr);
  }
  png_read_end(png, nullptr);
}

}  // namespace

bool WritePng(const Canvas& canvas, const std::string& path, std::string* error) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    *error = "cannot write " + path;
    return false;
  }
  Writer writer(error);
  if (writer.info() == nullptr) return false;
  // Reached a second time, with a nonzero value, when libpng fails. The file and writer are built
  // before it, so this return still releases both, the writer first.
  if (setjmp(png_jmpbuf(writer.png())) != 0) return false;
  png_init_io(writer.png(), file.get());
  WriteRows(writer.png(), writer.info(), canvas);
  // FileCloser drops fclose's result, so a write error that shows only when buffered bytes go out
  // is caught here.
  if (std::fflush(file.get()) != 0) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

bool ReadPng(const std::string& path, RgbImage* image, std::string* error) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    *error = "cannot read " + path;
    return false;
  }
  Reader reader(error);
  if (reader.info() == nullptr) return false;
  if (setjmp(png_jmpbuf(reader.png())) != 0) return false;
  png_init_io(reader.png(), file.get());
  ReadRows(reader.png(), reader.info(), image);
  return true;
}

RgbImage ToRgb(const Canvas& canvas) {
  RgbImage image{canvas.width(), canvas.height(), {}};
  image.pixels.reserve(size_t{canvas.width()} * canvas.height() * 3);
  for (unsigned y = 0; y < canvas.height(); ++y) {
    for (unsigned x = 0; x < canvas.width(); ++x) {
      // An ink's numeric value is its index in Palette(), as in the written file.
      Rgb c = Palette()[static_cast<unsigned>(canvas.at(x, y))];
      image.pixels.insert(image.pixels.end(), {c.r, c.g, c.b});
    }
  }
  return image;
}

}  // namespace kestrune::receipt
