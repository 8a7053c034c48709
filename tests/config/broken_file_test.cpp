#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/settings.h"
#include "support/config_dir_test.h"
#include "support/config_documents.h"
#include "support/file_contents.h"

namespace kestrune::test {
namespace {

using config::Setting;

struct BrokenCase {
  const char* name;
  std::string bytes;
};

// ASCII text as UTF-16 little-endian, with no byte-order mark in front.
std::string Utf16WithoutMark(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

// The default document with a document type declaration whose internal
// subset is `subset`.
std::string WithDocumentType(const std::string& document, const std::string& subset) {
  return Replaced(document, "\r\n<Kestrune>",
                  "\r\n<!DOCTYPE Kestrune [" + subset + "]>\r\n<Kestrune>");
}

// Ten levels of entities, each ten references to the one below: a billion
// "lol"s in the model element once expanded.
std::string BillionLaughs(const std::string& document) {
  std::string subset = "<!ENTITY lol0 \"lol\">";
  for (int level = 1; level <= 9; ++level) {
    // Appended piece by piece, which GCC 12 does not take for overlapping copies.
    subset += "<!ENTITY lol";
    subset += std::to_string(level);
    subset += " \"";
    for (int i = 0; i < 10; ++i) {
      subset += "&lol";
      subset += std::to_string(level - 1);
      subset += ';';
    }
    subset += "\">";
  }
  return Replaced(WithDocumentType(document, subset), ">KC1<", ">&lol9;<");
}

// U+222D, U+00D7 and U+0301, none of which XML 1.0 allows in a name where
// they stand below.
const std::string kTripleIntegral = "\xE2\x88\xAD";
const std::string kMultiplicationSign = "\xC3\x97";
const std::string kCombiningAcute = "\xCC\x81";

std::string ModelNamed(const std::string& document, const std::string& name) {
  return Replaced(document, "<Model>KC1</Model>", "<" + name + ">KC1</" + name + ">");
}

std::vector<BrokenCase> BrokenCases() {
  const std::string d = DefaultText();
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  return {
      {"EmptyFile", ""},
      {"OnlyWhitespace", " \r\n\t"},
      {"OnlyDeclaration", declaration},
      {"OnlyComment", declaration + "<!--Kestrune-->\r\n"},
      {"TwoRootElements", d + "<Kestrune><Model>KA1</Model></Kestrune>\r\n"},
      {"UnclosedStartTag", WithoutLine(d, "</Kestrune>")},
      {"UnendedStartTag", Replaced(d, "<Model>KC1</Model>", "<Model KC1</Model>")},
      {"EndTagWithoutStartTag", Replaced(d, "</Scale>", "</Scale></Extra>")},
      {"MismatchedCase", Replaced(d, "</Model>", "</model>")},
      {"TextAfterRoot", d + "trailing text\r\n"},
      {"TextBeforeRoot", Replaced(d, "<Kestrune>", "text<Kestrune>")},
      {"CdataAtTopLevel", d + "<![CDATA[x]]>"},
      {"DeclarationNotAtStart", "\r\n" + d},
      {"BareAmpersand", Replaced(d, ">D:\\Scalelog.txt<", ">D:\\a&b.txt<")},
      {"UnknownEntity", Replaced(d, ">COM6<", ">COM&six;<")},
      {"ForbiddenCharacterReference", Replaced(d, ">COM6<", ">COM&#0;<")},
      {"LessThanInAttribute", Replaced(d, "Format=\"[DalvexScale]\"", "Format=\"a<b\"")},
      {"Truncated", d.substr(0, d.size() / 2)},
      {"ZeroPaddedAfterRoot", d + std::string(16, '\0')},
      {"SecondRootBehindZero", d + '\0' + "<Kestrune/>"},
      {"ControlCharacterInValue", Replaced(d, ">COM6<",
                                           ">COM\x01"
                                           "6<")},
      {"DuplicateAttribute",
       Replaced(d, "<DataBit Format=\"8\">", "<DataBit Format=\"8\" Format=\"7\">")},
      {"DoubleHyphenInComment",
       Replaced(d, "<!--Scale Parameters-->", "<!--Scale -- Parameters-->")},
      {"CommentEndingInHyphen", Replaced(d, "<!--Scale Parameters-->", "<!--Scale Parameters--->")},
      {"CdataEndInText", Replaced(d, ">COM6<", ">COM]]>6<")},
      {"DeclarationWithoutVersion",
       Replaced(d, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml encoding=\"UTF-8\"?>")},
      {"DeclarationWithVersionSecond", Replaced(d, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                                "<?xml encoding=\"UTF-8\" version=\"1.0\"?>")},
      {"InvalidUtf8Sequence", Replaced(d, ">COM6<", ">COM\xC3(6<")},
      {"LoneContinuationByte", Replaced(d, ">COM6<",
                                        ">COM\x80"
                                        "6<")},
      {"OverlongUtf8", Replaced(d, ">COM6<",
                                ">COM\xC0\xAF"
                                "6<")},
      {"LiteralNonCharacterFFFF", Replaced(d, ">COM6<",
                                           ">COM\xEF\xBF\xBF"
                                           "6<")},
      {"EncodedSurrogate", Replaced(d, ">COM6<",
                                    ">COM\xED\xA0\x80"
                                    "6<")},
      {"Utf16WithoutByteOrderMark", Utf16WithoutMark(Replaced(d, "UTF-8", "UTF-16"))},
      // XML 1.0's Name rule: which characters may start and continue a name.
      {"NameWithTripleIntegral", ModelNamed(d, "Mo" + kTripleIntegral + "del")},
      {"NameWithMultiplicationSign", ModelNamed(d, "Mo" + kMultiplicationSign + "del")},
      {"NameStartingWithDigit", ModelNamed(d, "1Model")},
      {"NameStartingWithHyphen", ModelNamed(d, "-Model")},
      {"NameStartingWithCombiningAccent", ModelNamed(d, kCombiningAcute + "Model")},
      {"AttributeNameWithTripleIntegral",
       Replaced(d, "<DataBit Format=", "<DataBit For" + kTripleIntegral + "mat=")},
      // Entities: none is declared, none is loaded from outside.
      {"BillionLaughs", BillionLaughs(d)},
      {"InternalEntity",
       Replaced(WithDocumentType(d, "<!ENTITY port \"COM3\">"), ">COM6<", ">&port;<")},
      {"ExternalEntity",
       Replaced(WithDocumentType(d, "<!ENTITY port SYSTEM \"port.txt\">"), ">COM6<", ">&port;<")},
      {"ParameterEntity", WithDocumentType(d, "<!ENTITY % model \"<!ENTITY m 'KA1'>\"> %model;")},
      {"EntityOfAnUnreadDocumentType",
       Replaced(Replaced(d, "\r\n<Kestrune>",
                         "\r\n<!DOCTYPE Kestrune SYSTEM \"kestrune.dtd\">\r\n<Kestrune>"),
                ">COM6<", ">&port;<")},
      // Encodings: one that cannot be read, bytes outside the one declared, a
      // byte-order mark that the declaration contradicts.
      {"UnknownEncoding", Replaced(d, "UTF-8", "windows-1252")},
      {"NonAsciiInUsAscii", Replaced(Replaced(d, "UTF-8", "US-ASCII"), ">COM6<",
                                     ">COM\xC3\xA4"
                                     "6<")},
      {"Utf8ByteOrderMarkDeclaringUtf16", "\xEF\xBB\xBF" + Replaced(d, "UTF-8", "UTF-16")},
      {"Utf16ByteOrderMarkDeclaringUtf8", "\xFF\xFE" + Utf16WithoutMark(d)},
      {"Utf16LittleEndianMarkDeclaringBigEndian",
       "\xFF\xFE" + Utf16WithoutMark(Replaced(d, "UTF-8", "UTF-16BE"))},
  };
}

class BrokenFileTest : public ConfigDirTest, public ::testing::WithParamInterface<BrokenCase> {
 protected:
  // Loads a file of our own first, so that a failed load visibly keeps it.
  void LoadOwnValues() {
    WriteBytes(ConfigFile(), Replaced(DefaultText(), "<Model>KC1</Model>", "<Model>KA1</Model>"));
    ASSERT_TRUE(config::LoadSettings());
  }
};

TEST_P(BrokenFileTest, LoadFailsAndKeepsTheValues) {
  LoadOwnValues();
  WriteBytes(ConfigFile(), GetParam().bytes);
  EXPECT_FALSE(config::LoadSettings());
  ExpectSettings(With(DefaultValues(), {{Setting::Model, "KA1"}}));
}

TEST_P(BrokenFileTest, DefaultDocumentReplacesItAndTheOldBytesAreKept) {
  WriteBytes(BackupFile(), "an older backup");
  WriteBytes(ConfigFile(), GetParam().bytes);
  config::LoadSettingsOrDefaults();
  EXPECT_EQ(ReadBytes(ConfigFile()), DefaultText());
  EXPECT_EQ(ReadBytes(BackupFile()), GetParam().bytes);
  ExpectSettings(DefaultValues());
}

INSTANTIATE_TEST_SUITE_P(Documents, BrokenFileTest, ::testing::ValuesIn(BrokenCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Definitions beside the file, where a parser that loads external entities
// and document types would find them, are not read: the references stay
// undeclared and the file is refused.
using ExternalDefinitionTest = ConfigDirTest;

TEST_F(ExternalDefinitionTest, EntitiesAndDocumentTypesBesideTheFileAreNotRead) {
  WriteBytes(dir_.File("port.txt"), "COM3");
  WriteBytes(dir_.File("kestrune.dtd"), "<!ENTITY port \"COM3\">");
  const std::string d = DefaultText();
  const std::string documents[] = {
      Replaced(WithDocumentType(d, "<!ENTITY port SYSTEM \"" + dir_.File("port.txt") + "\">"),
               ">COM6<", ">&port;<"),
      Replaced(Replaced(d, "\r\n<Kestrune>",
                        "\r\n<!DOCTYPE Kestrune SYSTEM \"" + dir_.File("kestrune.dtd") +
                            "\">\r\n<Kestrune>"),
               ">COM6<", ">&port;<"),
  };
  for (const std::string& document : documents) {
    WriteBytes(ConfigFile(), document);
    EXPECT_FALSE(config::LoadSettings()) << document;
  }
  ExpectSettings(config::SettingValues{});
}

using MendTest = ConfigDirTest;

TEST_F(MendTest, BrokenFileIsLeftAloneWhenItsBytesCannotBeKept) {
  const std::string broken = "<Kestrune><Model>KA1</Model>";
  WriteBytes(ConfigFile(), broken);
  std::filesystem::create_directory(BackupFile());  // the backup cannot be written
  config::LoadSettingsOrDefaults();
  EXPECT_EQ(ReadBytes(ConfigFile()), broken);
  ExpectSettings(config::SettingValues{});
}

// A directory that does not exist, and one whose parent is a regular file:
// neither can take a file, whoever runs the tests.
class UnwritableDirectoryTest : public ConfigDirTest,
                                public ::testing::WithParamInterface<const char*> {};

TEST_P(UnwritableDirectoryTest, NothingIsCreatedAndSettingsStayEmpty) {
  WriteBytes(dir_.File("plain"), "a regular file");
  SetModuleDirectoryFromPath((dir_.Path() / GetParam() / "sub" / "kestrune.dll").string());
  config::LoadSettingsOrDefaults();
  ExpectSettings(config::SettingValues{});
  EXPECT_EQ(config::CurrentSettings(), nullptr);
  int entries = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.Path())) {
    EXPECT_EQ(entry.path().filename(), "plain");
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

INSTANTIATE_TEST_SUITE_P(Directories, UnwritableDirectoryTest,
                         ::testing::Values("absent", "plain"));

}  // namespace
}  // namespace kestrune::test
