#include "platform/codepage.h"

#include <windows.h>

namespace kestrune::platform {
namespace {

std::string Convert(const std::string& text, UINT from, UINT to) {
  if (text.empty()) return {};
  int wide = MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (wide <= 0) return text;
  std::wstring buffer(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), buffer.data(), wide);
  int narrow = WideCharToMultiByte(to, 0, buffer.data(), wide, nullptr, 0, nullptr, nullptr);
  if (narrow <= 0) return text;
  std::string out(static_cast<size_t>(narrow), '\0');
  WideCharToMultiByte(to, 0, buffer.data(), wide, out.data(), narrow, nullptr, nullptr);
  return out;
}

}  // namespace

std::string Utf8ToNarrow(const std::string& utf8) {
  return Convert(utf8, CP_UTF8, CP_ACP);
}
std::string NarrowToUtf8(const std::string& narrow) {
  return Convert(narrow, CP_ACP, CP_UTF8);
}

}  // namespace kestrune::platform
