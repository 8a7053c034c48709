#include "config/log.h"

namespace kestrune::config {

void WriteLog(int, const char*) {}
void WriteLogData(int, const void*, std::size_t) {}

}  // namespace kestrune::config
