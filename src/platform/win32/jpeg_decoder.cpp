// GDI+ through its flat API, loaded at the first picture: the library itself
// then imports nothing of it and loads on a system that lacks it (a JPEG is
// then undecodable there). GDI+ is started once and stays for the process:
// its shutdown may not run under the loader lock, where the library's unload
// happens.
#include <windows.h>
// gdiplus.h wants what WIN32_LEAN_AND_MEAN leaves out of windows.h (PROPID),
// and min and max, which NOMINMAX keeps out.
#include <objidl.h>

#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/image_decoder.h"
#include "platform/jpeg_markers.h"
#include "platform/lock.h"
#include "platform/trace.h"

namespace kestrune::platform {
namespace {

namespace gp = Gdiplus;
namespace flat = Gdiplus::DllExports;

struct GdiPlus {
  decltype(&gp::GdiplusStartup) startup = nullptr;
  decltype(&flat::GdipCreateBitmapFromFile) createBitmapFromFile = nullptr;
  decltype(&flat::GdipDisposeImage) disposeImage = nullptr;
  decltype(&flat::GdipGetImageWidth) getImageWidth = nullptr;
  decltype(&flat::GdipGetImageHeight) getImageHeight = nullptr;
  decltype(&flat::GdipBitmapLockBits) bitmapLockBits = nullptr;
  decltype(&flat::GdipBitmapUnlockBits) bitmapUnlockBits = nullptr;
};

template <typename F>
bool Find(HMODULE module, const char* name, F& function) {
  function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return function != nullptr;
}

bool Load(GdiPlus& api) {
  HMODULE module = LoadLibraryA("gdiplus.dll");
  if (module == nullptr) {
    RecordOsError("LoadLibraryA", "gdiplus.dll");
    return false;
  }
  if (!Find(module, "GdiplusStartup", api.startup) ||
      !Find(module, "GdipCreateBitmapFromFile", api.createBitmapFromFile) ||
      !Find(module, "GdipDisposeImage", api.disposeImage) ||
      !Find(module, "GdipGetImageWidth", api.getImageWidth) ||
      !Find(module, "GdipGetImageHeight", api.getImageHeight) ||
      !Find(module, "GdipBitmapLockBits", api.bitmapLockBits) ||
      !Find(module, "GdipBitmapUnlockBits", api.bitmapUnlockBits)) {
    FreeLibrary(module);
    return false;
  }
  gp::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (api.startup(&token, &input, nullptr) != gp::Ok) {
    FreeLibrary(module);
    return false;
  }
  return true;
}

constinit RecursiveLock gStartLock;
constinit GdiPlus gApi;
constinit bool gTried = false;
constinit bool gStarted = false;

const GdiPlus* Api() {
  LockGuard hold(gStartLock);
  if (!gTried) {
    gTried = true;
    gStarted = Load(gApi);
  }
  return gStarted ? &gApi : nullptr;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::wstring Wide(const char* narrow) {
  const int length = MultiByteToWideChar(CP_ACP, 0, narrow, -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, narrow, -1, wide.data(), length);
  wide.resize(static_cast<size_t>(length) - 1);
  return wide;
}

class Bitmap {
 public:
  Bitmap(const GdiPlus& api, const std::wstring& path) : api_(api) {
    if (api.createBitmapFromFile(path.c_str(), &bitmap_) != gp::Ok) bitmap_ = nullptr;
  }
  ~Bitmap() {
    if (bitmap_ != nullptr) api_.disposeImage(bitmap_);
  }
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  gp::GpBitmap* get() const { return bitmap_; }

 private:
  const GdiPlus& api_;
  gp::GpBitmap* bitmap_ = nullptr;
};

// GDI+ converts any depth (8-bit greyscale among them) to the 24-bit format
// it is asked for, writing into our rows; the negative stride lays them
// bottom-up.
bool CopyRows(const GdiPlus& api, gp::GpBitmap* bitmap, UINT width, UINT height, uint8_t* rows) {
  const INT stride = static_cast<INT>(Bgr24RowBytes(width));
  gp::BitmapData data{};
  data.Width = width;
  data.Height = height;
  data.Stride = -stride;
  data.PixelFormat = PixelFormat24bppRGB;
  data.Scan0 = rows + static_cast<size_t>(height - 1) * static_cast<size_t>(stride);
  const gp::GpRect area(0, 0, static_cast<INT>(width), static_cast<INT>(height));
  if (api.bitmapLockBits(bitmap, &area, gp::ImageLockModeRead | gp::ImageLockModeUserInputBuf,
                         PixelFormat24bppRGB, &data) != gp::Ok)
    return false;
  api.bitmapUnlockBits(bitmap, &data);
  return true;
}

// The file's markers, before GDI+ sees it, by the rule the POSIX build keeps
// (jpeg_markers.h): GDI+ itself decodes a cut file at its claimed size and
// every repeated scan.
bool WellShaped(std::FILE* file, const char* path) {
  JpegMarkerWalk walk;
  uint8_t piece[16384];
  while (!walk.Decided()) {
    const std::size_t got = std::fread(piece, 1, sizeof piece, file);
    if (got == 0) break;
    walk.Feed(piece, got);
  }
  const JpegShape shape = walk.Finish();
  if (!IsRefusedShape(shape)) return true;
  Trace("jpeg: %s: %s", path, JpegShapeText(shape));
  return false;
}

}  // namespace

// GDI+ keeps nothing of ours between pictures.
struct JpegDecoder::State {};

JpegDecoder::JpegDecoder() = default;
JpegDecoder::~JpegDecoder() = default;

JpegDecode JpegDecoder::Decode(const char* path, const PictureRows& rows,
                               const PictureStrip& strip) {
  const GdiPlus* api = Api();
  if (api == nullptr) return JpegDecode::Undecodable;
  const std::wstring wide = Wide(path);
  if (wide.empty()) return JpegDecode::Undecodable;
  // GDI+ is given a regular file only (a pipe would hold the caller, and
  // CSBitmap with it, until its writer came), held open meanwhile without
  // delete sharing so that nothing else takes its name.
  std::unique_ptr<std::FILE, FileCloser> held(OpenFile(path, "rb", FileRole::Picture));
  if (!held || !WellShaped(held.get(), path)) return JpegDecode::Undecodable;
  Bitmap bitmap(*api, wide);
  if (bitmap.get() == nullptr) return JpegDecode::Undecodable;
  UINT width = 0, height = 0;
  if (api->getImageWidth(bitmap.get(), &width) != gp::Ok ||
      api->getImageHeight(bitmap.get(), &height) != gp::Ok || width == 0 || height == 0 ||
      width > 0x7fffffffu || height > 0x7fffffffu)
    return JpegDecode::Undecodable;
  uint8_t* target = rows(width, height);
  if (target == nullptr) return JpegDecode::Refused;
  if (!CopyRows(*api, bitmap.get(), width, height, target)) return JpegDecode::Undecodable;
  if (strip) strip(0, height);
  return JpegDecode::Decoded;
}

}  // namespace kestrune::platform
