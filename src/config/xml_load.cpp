#include "config/xml_load.h"

#include <string>

namespace kestrune::config {
namespace {

using namespace std::string_view_literals;

// Whitespace-only text is kept and line ends are left alone.
constexpr unsigned kValueOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_ws_pcdata;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF"sv;

bool StartsWith(std::string_view bytes, std::string_view mark) {
  return bytes.substr(0, mark.size()) == mark;
}

// UTF-16 must begin with its byte-order mark (XML 1.0, 4.3.3), which expat
// does not ask for: it reads "<\0?\0" as UTF-16 without one. A zero among the
// first two bytes is UTF-16 or UTF-32 without a mark, or no XML at all.
bool WithoutByteOrderMark16(std::string_view bytes) {
  return bytes.substr(0, 2).find('\0') != std::string_view::npos;
}

bool IsLatin1Name(std::string_view name) {  // as expat compares it: ASCII letters in any case
  constexpr std::string_view kLatin1 = "ISO-8859-1"sv;
  if (name.size() != kLatin1.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kLatin1[i]) return false;
  }
  return true;
}

// The bytes and encoding that make pugixml read the file as expat read it. A
// UTF-16 mark decides (expat refuses any declaration that disagrees with it);
// ISO-8859-1, when declared, wins over a UTF-8 mark, which is then skipped;
// anything else that expat accepted is UTF-8 or US-ASCII.
struct ValueBytes {
  std::string_view bytes;
  pugi::xml_encoding encoding;
};

ValueBytes AsExpatReadIt(std::string_view bytes, std::string_view declaredEncoding) {
  if (StartsWith(bytes, "\xFF\xFE"sv)) return {bytes, pugi::encoding_utf16_le};
  if (StartsWith(bytes, "\xFE\xFF"sv)) return {bytes, pugi::encoding_utf16_be};
  if (!IsLatin1Name(declaredEncoding)) return {bytes, pugi::encoding_utf8};
  if (StartsWith(bytes, kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
  return {bytes, pugi::encoding_latin1};
}

bool Refuse(XmlFault* fault, const char* what, std::ptrdiff_t offset) {
  if (fault != nullptr) *fault = XmlFault{what, offset};
  return false;
}

}  // namespace

bool LoadXmlDocument(std::string_view bytes, pugi::xml_document& document, XmlFault* fault) {
  if (WithoutByteOrderMark16(bytes))
    return Refuse(fault, "UTF-16 or UTF-32 without a byte-order mark", 0);
  std::string declaredEncoding;
  if (!XmlWellFormed(bytes, declaredEncoding, fault)) return false;
  const ValueBytes in = AsExpatReadIt(bytes, declaredEncoding);
  const pugi::xml_parse_result parsed =
      document.load_buffer(in.bytes.data(), in.bytes.size(), kValueOptions, in.encoding);
  return parsed || Refuse(fault, parsed.description(), parsed.offset);
}

}  // namespace kestrune::config
