// The expected table itself: a typo in it would weaken every check built on it.
#include "export_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kestrune::test {
namespace {

TEST(ExportTable, OrdinalsRunFromOneToNinetyTwoEachOnce) {
  std::set<int> ordinals;
  for (const ExportedName& exported : AllExportedNames()) ordinals.insert(exported.ordinal);
  // A repeated ordinal would leave fewer than 92 in the set. With 92 different integers, a
  // smallest of 1 and a largest of 92 leave no room for a gap.
  ASSERT_EQ(ordinals.size(), static_cast<std::size_t>(kExportCount));
  EXPECT_EQ(*ordinals.begin(), 1);
  EXPECT_EQ(*ordinals.rbegin(), kExportCount);
}

TEST(ExportTable, NamesAreDistinct) {
  std::set<std::string> names;
  for (const ExportedName& exported : AllExportedNames()) names.insert(exported.name);
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kExportCount));
}

TEST(ExportTable, SixteenRealOperationsAndFiveWithoutResult) {
  int real = 0, nothing = 0;
  for (const ExportedOperation& operation : kExportedOperations) {
    // A bool adds 0 or 1. No row counts in both sums, since plainResult cannot equal both markers,
    // so 46 - 16 - 5 = 25 operations return a fixed value.
    real += operation.real();
    nothing += operation.returnsNothing();
    EXPECT_GE(operation.argumentCount, 0);
    EXPECT_LE(operation.argumentCount, 6);
  }
  EXPECT_EQ(real, 16);
  EXPECT_EQ(nothing, 5);
}

}  // namespace
}  // namespace kestrune::test
