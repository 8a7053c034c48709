#pragma once
// The symlink of --link to the pseudo-terminal; removed again only while it
// still points to it.
#include <string>

namespace kestrune::simcommon {

class DeviceLink {
 public:
  DeviceLink(std::string path, std::string target);
  ~DeviceLink();
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  // An old symlink left by a killed simulator is replaced; anything else stays.
  bool create(std::string* error);

 private:
  std::string path_;
  std::string target_;
  bool created_ = false;
};

}  // namespace kestrune::simcommon
