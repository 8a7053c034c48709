#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "platform/codepage.h"
#include "support/config_dir_test.h"
#include "support/config_documents.h"
#include "support/file_contents.h"

namespace kestrune::test {
namespace {

using config::Setting;

// "D:\Wägelog.txt" with an a-umlaut, to see the text reach the narrow code page.
const std::string kUtf8LogName = "D:\\W\xC3\xA4gelog.txt";

std::string Document(const char* encoding) {
  std::string text =
      Replaced(DefaultText(), "encoding=\"UTF-8\"", std::string("encoding=\"") + encoding + "\"");
  return Replaced(text, ">D:\\Scalelog.txt<", ">" + kUtf8LogName + "<");
}

// UTF-8 to UTF-16 for the one- and two-byte sequences these documents hold.
std::string Utf16(const std::string& utf8, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    unsigned c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0xC0) c = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
    const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  }
  return out;
}

// UTF-8 to ISO-8859-1 for the one- and two-byte sequences these documents hold.
std::string Latin1(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    unsigned c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0xC0) c = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
    out += static_cast<char>(c);
  }
  return out;
}

struct EncodingCase {
  const char* name;
  std::string bytes;
};

class EncodingTest : public ConfigDirTest, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(EncodingTest, ValuesArriveInTheNarrowCodePage) {
  WriteBytes(ConfigFile(), GetParam().bytes);
  ASSERT_TRUE(config::LoadSettings());
  ExpectSettings(
      With(DefaultValues(), {{Setting::ScaleLogFileName, platform::Utf8ToNarrow(kUtf8LogName)}}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, EncodingTest,
    ::testing::Values(EncodingCase{"Utf8", Document("UTF-8")},
                      EncodingCase{"Utf8WithByteOrderMark", "\xEF\xBB\xBF" + Document("UTF-8")},
                      EncodingCase{"Utf16LittleEndian", Utf16(Document("UTF-16"), false)},
                      EncodingCase{"Utf16BigEndian", Utf16(Document("UTF-16"), true)},
                      EncodingCase{"Latin1", Latin1(Document("ISO-8859-1"))},
                      // The declaration decides, as for the parser that judges the file.
                      EncodingCase{"Latin1AfterUtf8ByteOrderMark",
                                   "\xEF\xBB\xBF" + Latin1(Document("iso-8859-1"))}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrune::test
