/*
 * Flattens the operation table into single names: operation i fills entries 2i and 2i + 1, both
 * pointing back to its row in the table.
 */
#include "export_table.h"

namespace kestrune::test {

std::array<ExportedName, kExportCount> AllExportedNames() {
  std::array<ExportedName, kExportCount> names;
  std::size_t next = 0;
  for (const ExportedOperation& operation : kExportedOperations) {
    names[next++] = {operation.name, operation.plainOrdinal, false, &operation};
    names[next++] = {operation.stdcallName(), operation.stdcallOrdinal, true, &operation};
  }
  return names;
}

}  // namespace kestrune::test
