#include "config/log_format.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrune::test {
namespace {

using config::LogFileName;
using config::LogStamp;
using config::WithCrLf;
using platform::LocalTime;

struct FileNameCase {
  const char* setting;
  LocalTime when;
  const char* expected;
};

class LogFileNameTest : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(LogFileNameTest, DropsFourCharactersAndAddsTheMonth) {
  EXPECT_EQ(LogFileName(GetParam().setting, GetParam().when), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, LogFileNameTest,
    ::testing::Values(
        FileNameCase{"D:\\Scalelog.txt", {2024, 9, 26, 14, 3, 7}, "D:\\Scalelog2024-09.txt"},
        FileNameCase{
            "D:\\POSPrinterlog.txt", {2024, 9, 1, 0, 0, 0}, "D:\\POSPrinterlog2024-09.txt"},
        FileNameCase{"C:\\logs\\scale.log", {2024, 3, 5, 0, 0, 0}, "C:\\logs\\scale2024-03.txt"},
        FileNameCase{"/var/log/kestrune", {2025, 12, 31, 23, 59, 59}, "/var/log/kest2025-12.txt"},
        FileNameCase{"abcde", {2024, 3, 5, 0, 0, 0}, "a2024-03.txt"},
        FileNameCase{"abcd", {2024, 3, 5, 0, 0, 0}, "2024-03.txt"},
        FileNameCase{"abc", {2024, 3, 5, 0, 0, 0}, "2024-03.txt"},
        FileNameCase{"", {2024, 3, 5, 0, 0, 0}, "2024-03.txt"},
        FileNameCase{"x.txt", {987, 1, 5, 0, 0, 0}, "x987-01.txt"}));

struct StampCase {
  LocalTime when;
  const char* expected;
};

class LogStampTest : public ::testing::TestWithParam<StampCase> {};

TEST_P(LogStampTest, DateTimeColonAndTwoSpaces) {
  EXPECT_EQ(LogStamp(GetParam().when), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Stamps, LogStampTest,
    ::testing::Values(StampCase{{2024, 9, 26, 14, 3, 7}, "2024-09-26 14:03:07:  "},
                      StampCase{{2024, 1, 2, 3, 4, 5}, "2024-01-02 03:04:05:  "},
                      StampCase{{2024, 12, 31, 23, 59, 59}, "2024-12-31 23:59:59:  "},
                      StampCase{{2025, 1, 1, 0, 0, 0}, "2025-01-01 00:00:00:  "}));

TEST(LogLineEndsTest, EveryLineFeedBecomesCrLf) {
  using namespace std::string_literals;
  EXPECT_EQ(WithCrLf("abc\r\n"), "abc\r\r\n");
  EXPECT_EQ(WithCrLf("\n\n"), "\r\n\r\n");
  EXPECT_EQ(WithCrLf("a\0b\rc"s), "a\0b\rc"s);
  EXPECT_EQ(WithCrLf(""), "");
}

}  // namespace
}  // namespace kestrune::test
