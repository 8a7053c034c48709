#pragma once
// C runtime file handle that closes itself. The configuration file and the logs
// go through C stdio, which is the runtime's own file layer on both platforms.
#include <cstdio>
#include <memory>
#include <string>

namespace kestrune::config {

struct CFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using CFile = std::unique_ptr<std::FILE, CFileCloser>;

inline CFile OpenCFile(const std::string& path, const char* mode) {
  return CFile(std::fopen(path.c_str(), mode));
}

}  // namespace kestrune::config
