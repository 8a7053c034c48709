#pragma once
// The expected export table (export_table.inc) as data for the tests.
#include <array>
#include <string>

namespace kestrune::test {

constexpr int kReal = -1000;      // the operation does work; its result depends on the devices
constexpr int kNoResult = -1001;  // the operation returns nothing

struct ExportedOperation {
  const char* name;
  int plainOrdinal;
  int stdcallOrdinal;
  int argumentCount;
  int plainResult;
  int stdcallResult;

  bool real() const { return plainResult == kReal; }
  bool returnsNothing() const { return plainResult == kNoResult; }
  std::string stdcallName() const { return std::string(name) + "_stdcall"; }
};

inline constexpr std::array kExportedOperations = {
#define KESTRUNE_EXPORT(name, plain, twin, args, plainResult, twinResult) \
  ExportedOperation{#name, plain, twin, args, plainResult, twinResult},
#include "export_table.inc"
#undef KESTRUNE_EXPORT
};

constexpr int kOperationCount = 46;
constexpr int kExportCount = 2 * kOperationCount;
static_assert(kExportedOperations.size() == kOperationCount);

// One exported name with its ordinal and calling convention.
struct ExportedName {
  std::string name;
  int ordinal;
  bool stdcall;
  const ExportedOperation* operation;
};

// All 92 names: each plain name followed by its _stdcall twin.
std::array<ExportedName, kExportCount> AllExportedNames();

}  // namespace kestrune::test
