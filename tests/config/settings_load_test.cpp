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

struct LoadCase {
  const char* name;
  std::string document;
  SettingChanges changes;    // against the defaults, or against empty texts
  bool othersEmpty = false;  // true: settings not in `changes` are empty
};

const std::string kScalePortName = R"(<PortName Format="|[COM1 to COM8]">COM6</PortName>)";
const std::string kScaleParity = R"(<Parity Format="[None][Odd][Even][Mark][Space]">None</Parity>)";
const std::string kScaleLog =
    R"(<logFileName Format="D:\Scalelog.txt">D:\Scalelog.txt</logFileName>)";

std::string WithoutFormats(std::string text) {
  for (std::size_t at; (at = text.find(" Format=\"")) != std::string::npos;)
    text.erase(at, text.find('"', at + 9) + 1 - at);
  return text;
}

std::string ParityBeforePortName() {
  std::string text = WithoutLine(DefaultText(), kScaleParity);
  return Replaced(text, kScalePortName, kScaleParity + "\r\n" + kScalePortName);
}

// Without <Scale>, its elements are children of Parameters: the scale group
// still loads, and the printer lookups, which search Parameters after leaving,
// land on the scale elements.
LoadCase MissingScaleGroup() {
  const std::string log = "D:\\Scalelog.txt";
  return {"ScaleGroupElementMissing",
          WithoutLine(WithoutLine(DefaultText(), "<Scale>"), "</Scale>"),
          {{Setting::PrinterModel, ""},
           {Setting::PrinterPortName, "COM6"},
           {Setting::PrinterBaudRate, "9600"},
           {Setting::PrinterParity, "None"},
           {Setting::PrinterDataBit, "8"},
           {Setting::PrinterStopBit, "1"},
           {Setting::PrinterFlowControl, "None"},
           {Setting::PrinterAuto0D0A, "None"},
           {Setting::PrinterAutoCut, "None"},
           {Setting::PrinterAutolog, "Disable"},
           {Setting::PrinterLogFileName, log},
           {Setting::PrinterAutoCenter30, log},
           {Setting::PrinterAutoCenter40, log},
           {Setting::PrinterPaperWidth, log},
           {Setting::PrinterBitmapDelay, log},
           {Setting::PrinterStatus, log}}};
}

// Without <Parameters>, POSPrinter is found as a sibling of Model; the scale
// lookups search inside Model and find nothing.
LoadCase MissingParameters() {
  SettingChanges scaleEmpty;
  for (int i = static_cast<int>(Setting::ScaleModel);
       i <= static_cast<int>(Setting::ScaleLogFileName); ++i)
    scaleEmpty.emplace_back(static_cast<Setting>(i), "");
  return {"ParametersElementMissing",
          WithoutLine(WithoutLine(DefaultText(), "<Parameters>"), "</Parameters>"), scaleEmpty};
}

std::vector<LoadCase> LoadCases() {
  const std::string d = DefaultText();
  return {
      {"DefaultDocument", d, {}},
      {"ScaleBaudRateRemovedTakesPortNameText",
       WithoutLine(d, R"(<BaudRate Format="[9600][19200][38400][115200]">9600</BaudRate>)"),
       {{Setting::ScaleBaudRate, "COM6"}}},
      {"FirstScaleElementRemovedIsEmpty",
       WithoutLine(d, R"(<ScaleModel Format="[DalvexScale]">Reserved</ScaleModel>)"),
       {{Setting::ScaleModel, ""}}},
      {"ParityMovedBeforePortNameTakesBaudRateText",
       ParityBeforePortName(),
       {{Setting::ScaleParity, "9600"}}},
      {"UnknownExtraElementsAreSkipped",
       Replaced(
           Replaced(Replaced(d, "<Model>KC1</Model>", "<Note>x</Note><Model>KC1</Model><Extra/>"),
                    kScalePortName, kScalePortName + "<Extra Format=\"x\">zzz</Extra>"),
           "</POSPrinter>", "<More><PaperWidth>58mm</PaperWidth></More></POSPrinter>"),
       {}},
      {"OtherRootNameLoadsTheSame",
       Replaced(Replaced(d, "<Kestrune>", "<Terminal>"), "</Kestrune>", "</Terminal>"),
       {}},
      {"FormatAttributesAreNotRead", WithoutFormats(d), {}},
      {"EntityAndCharacterReferencesResolved",
       Replaced(d, R"(>D:\Scalelog.txt<)", R"(>D:\a&amp;b&lt;&gt;&quot;&apos;&#x41;&#66;.txt<)"),
       {{Setting::ScaleLogFileName, R"(D:\a&b<>"'AB.txt)"}}},
      {"CdataIncluded",
       Replaced(Replaced(d, "<Model>KC1</Model>", "<Model><![CDATA[KC1]]></Model>"), ">80mm<",
                "><![CDATA[5]]>8<![CDATA[<&>]]>mm<"),
       {{Setting::PrinterPaperWidth, "58<&>mm"}}},
      {"WhitespaceKeptExactly",
       Replaced(Replaced(Replaced(d, "<Model>KC1</Model>", "<Model> KC1 </Model>"), ">9600<",
                         ">\t9600\r\n<"),
                R"(<StopBit Format="1">1</StopBit>)", R"(<StopBit Format="1">  </StopBit>)"),
       {{Setting::Model, " KC1 "},
        {Setting::ScaleBaudRate, "\t9600\r\n"},
        {Setting::ScaleStopBit, "  "}}},
      {"LowerCaseEnableKeptAsWritten",
       Replaced(d, R"("[Enable][Disable]">Disable</Autolog>)",
                R"("[Enable][Disable]">enable</Autolog>)"),
       {{Setting::ScaleAutolog, "enable"}}},
      {"CommentsAndInstructionsInsideAValueAreSkipped",
       Replaced(d, "<Model>KC1</Model>", "<Model>K<!--note-->C<?hint x?>1</Model>"),
       {}},
      {"ValueWithChildElementIsEmpty",
       Replaced(d, "<Model>KC1</Model>", "<Model>KC1<Code>KA1</Code></Model>"),
       {{Setting::Model, ""}}},
      {"EmptyElementIsEmpty",
       Replaced(d, R"(<PortName Format="[USB]|[COM1 to COM8]">USB</PortName>)", "<PortName/>"),
       {{Setting::PrinterPortName, ""}}},
      {"FullDeclarationAndLoneHyphensAccepted",
       Replaced(Replaced(d, "encoding=\"UTF-8\"?>", "encoding=\"UTF-8\" standalone=\"yes\"?>"),
                "<!--Scale Parameters-->", "<!-- Scale - Parameters -->"),
       {}},
      {"NonAsciiCharactersAndBracketsAccepted",
       Replaced(d, R"(>D:\Scalelog.txt<)", ">D:\\\xF0\x9F\x93\x9C]]\xEF\xBF\xBD.txt<"),
       {{Setting::ScaleLogFileName,
         platform::Utf8ToNarrow("D:\\\xF0\x9F\x93\x9C]]\xEF\xBF\xBD.txt")}}},
      {"NonAsciiNamesAccepted",
       Replaced(d, "<Model>KC1</Model>",
                "<Mod\xC3\xA8le_\xC2\xB7x>KA1</Mod\xC3\xA8le_\xC2\xB7x><Model>KC1</Model>"),
       {}},
      // The internal subset is skipped whole, "]>" in its literals and
      // comments included; the external one is not read.
      {"DocumentTypeDeclarationSkipped",
       Replaced(d, "\r\n<Kestrune>",
                "\r\n<!DOCTYPE Kestrune SYSTEM \"kestrune.dtd\" [<!ELEMENT Kestrune ANY>"
                "<!ATTLIST Model Format CDATA \"]>KA1\"><!-- ]> --><?note ]>?>]>\r\n<Kestrune>"),
       {}},
      {"OnlyRootWithModel",
       "<Kestrune><Model>KC2</Model></Kestrune>",
       {{Setting::Model, "KC2"}},
       true},
      MissingScaleGroup(),
      MissingParameters(),
  };
}

class SettingsLoadTest : public ConfigDirTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SettingsLoadTest, FileGivesTheseSettings) {
  const LoadCase& c = GetParam();
  WriteBytes(ConfigFile(), c.document);
  ASSERT_TRUE(config::LoadSettings());
  ExpectSettings(With(c.othersEmpty ? config::SettingValues{} : DefaultValues(), c.changes));
  EXPECT_EQ(ReadBytes(ConfigFile()), c.document);  // reading never writes
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsLoadTest, ::testing::ValuesIn(LoadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

using SettingsReadTest = ConfigDirTest;

TEST_F(SettingsReadTest, ValuesMatchOnlyExactly) {
  WriteBytes(ConfigFile(),
             Replaced(Replaced(DefaultText(), "<Model>KC1</Model>", "<Model>kc1 </Model>"),
                      R"("[Enable][Disable]">Disable</AutoCut>)",
                      R"("[Enable][Disable]">enable</AutoCut>)"));
  ASSERT_TRUE(config::LoadSettings());
  EXPECT_FALSE(config::SettingIs(Setting::Model, "KC1"));
  EXPECT_FALSE(config::SettingIs(Setting::PrinterAutoCut, "Enable"));
  EXPECT_TRUE(config::SettingIs(Setting::Model, "kc1 "));
  EXPECT_TRUE(config::SettingIs(Setting::PrinterStatus, "Enable"));
}

TEST_F(SettingsReadTest, SettingsAreEmptyBeforeTheFirstLoad) {
  EXPECT_EQ(config::CurrentSettings(), nullptr);
  ExpectSettings(config::SettingValues{});
  EXPECT_FALSE(config::SettingIs(Setting::Model, "KC1"));
  EXPECT_TRUE(config::SettingIs(Setting::Model, ""));
}

TEST_F(SettingsReadTest, SetSettingReplacesOneValue) {
  WriteBytes(ConfigFile(), DefaultText());
  ASSERT_TRUE(config::LoadSettings());
  auto before = config::CurrentSettings();
  config::SetSetting(Setting::Model, "KG1");
  ExpectSettings(With(DefaultValues(), {{Setting::Model, "KG1"}}));
  EXPECT_EQ((*before)[0], "KC1");  // a snapshot already taken does not change
}

}  // namespace
}  // namespace kestrune::test
