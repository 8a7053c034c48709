#include "simcommon/device_link.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kestrune::simcommon {

DeviceLink::DeviceLink(std::string path, std::string target)
    : path_(std::move(path)), target_(std::move(target)) {}

DeviceLink::~DeviceLink() {
  if (!created_) return;
  char current[4096];
  ssize_t n = readlink(path_.c_str(), current, sizeof current - 1);
  if (n > 0 && std::string(current, static_cast<size_t>(n)) == target_) unlink(path_.c_str());
}

bool DeviceLink::create(std::string* error) {
  char old[8];
  if (readlink(path_.c_str(), old, sizeof old) >= 0) unlink(path_.c_str());
  if (symlink(target_.c_str(), path_.c_str()) == 0) {
    created_ = true;
    return true;
  }
  *error = "cannot link " + path_ + ": " + std::strerror(errno);
  return false;
}

}  // namespace kestrune::simcommon
