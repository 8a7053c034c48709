#include "cli/text_encoding.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kestrune::cli {
namespace {

constexpr char32_t kReplacement = 0xfffd;
constexpr size_t kListed = 8;  // characters named in the warning

// The next character of UTF-8 text at *at, which moves past it; a byte that
// does not begin a well-formed sequence (overlong, surrogate, above U+10FFFF,
// cut short) is U+FFFD, and the next character begins after it.
char32_t NextCharacter(std::string_view text, size_t* at) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(*at);
  size_t length = lead < 0x80                    ? 1
                  : lead >= 0xc2 && lead <= 0xdf ? 2
                  : lead >= 0xe0 && lead <= 0xef ? 3
                  : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                 : 0;
  if (length == 1) return text[(*at)++];
  if (length == 0 || *at + length > text.size()) {
    ++*at;
    return kReplacement;
  }
  char32_t character = lead & (0x7f >> length);
  for (size_t i = 1; i < length; ++i) {
    unsigned char next = byte(*at + i);
    if ((next & 0xc0) != 0x80) {
      ++*at;
      return kReplacement;
    }
    character = character << 6 | (next & 0x3f);
  }
  bool overlong = (length == 3 && character < 0x800) || (length == 4 && character < 0x10000);
  if (overlong || (character >= 0xd800 && character <= 0xdfff) || character > 0x10ffff) {
    ++*at;
    return kReplacement;
  }
  *at += length;
  return character;
}

void Note(char32_t character, MissingCharacters* missing) {
  ++missing->count;
  auto& seen = missing->distinct;
  if (std::find(seen.begin(), seen.end(), character) == seen.end()) seen.push_back(character);
}

std::string CodePoint(char32_t character) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
  return text;
}

}  // namespace

std::string EncodeForPrinter(std::string_view utf8, escpos::CodePage page,
                             MissingCharacters* missing) {
  std::string bytes;
  bytes.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    char32_t character = NextCharacter(utf8, &at);
    std::optional<unsigned char> byte = escpos::ByteOf(page, character);
    if (character == kReplacement || !byte) {
      Note(character, missing);
      bytes += '?';
    } else {
      bytes += static_cast<char>(*byte);
    }
  }
  return bytes;
}

std::optional<escpos::CodePage> PrinterCodePage(const std::string& option, std::string* error) {
  std::string name = option;
  std::string source = "--code-page";
  if (name.empty()) {
    const char* variable = std::getenv("KESTRUNE_CODE_PAGE");
    if (variable == nullptr || *variable == '\0') return escpos::CodePage::kPc437;
    name = variable;
    source = "KESTRUNE_CODE_PAGE";
  }
  std::optional<escpos::CodePage> page = escpos::CodePageNamed(name);
  if (!page)
    *error = source + " \"" + name + "\" is no code page of the printer: " + escpos::CodePageList();
  return page;
}

// Built a piece at a time: MinGW's -Wrestrict mistakes a chain of + for an
// overlapping copy.
std::string MissingWarning(escpos::CodePage page, const MissingCharacters& missing) {
  std::string text(escpos::CodePageName(page));
  text += " has no code for ";
  text += missing.count == 1 ? std::string("1 character")
                             : std::to_string(missing.count) + " characters";
  text += " of the text (";
  for (size_t i = 0; i < missing.distinct.size() && i < kListed; ++i) {
    if (i > 0) text += ' ';
    text += CodePoint(missing.distinct[i]);
  }
  if (missing.distinct.size() > kListed) text += " ...";
  text += "), printed as \"?\"";
  auto& seen = missing.distinct;
  if (std::find(seen.begin(), seen.end(), kReplacement) != seen.end())
    text += "; U+FFFD stands for bytes that are not UTF-8";
  text += ". --code-page or KESTRUNE_CODE_PAGE names the printer's table: ";
  text += escpos::CodePageList();
  return text;
}

}  // namespace kestrune::cli
