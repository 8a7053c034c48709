#pragma once
// A non-blocking pipe that wakes a simulator's thread out of poll(): other
// threads write a byte, the thread polls the reading end and drains it.
#include <string>

namespace kestrune::simcommon {

class WakePipe {
 public:
  WakePipe() = default;
  ~WakePipe();
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;

  // False with *error when the pipe cannot be made.
  bool open(std::string* error);
  void close();
  // Does nothing while closed; a full pipe wakes anyway.
  void wake() const;
  void drain() const;
  // The descriptor to poll for POLLIN; -1 while closed.
  int readEnd() const { return read_; }

 private:
  int read_ = -1;
  int write_ = -1;
};

}  // namespace kestrune::simcommon
