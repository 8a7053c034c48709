#pragma once
// C runtime file handle that closes itself. The configuration file and the logs
// go through C stdio, which is the runtime's own file layer on both platforms,
// opened by the platform's safe open (no link planted in a shared folder is
// followed).
#include <cstdio>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace kestrune::config {

struct CFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using CFile = std::unique_ptr<std::FILE, CFileCloser>;

inline CFile OpenCFile(const std::string& path, const char* mode,
                       platform::FileRole role = platform::FileRole::Named) {
  return CFile(platform::OpenFile(path, mode, role));
}

}  // namespace kestrune::config
