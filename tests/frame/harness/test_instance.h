#pragma once
#include <string>

namespace kestrune::test {

// Sets KESTRUNE_INSTANCE to a name no other test process uses, so that the
// libraries this test loads (and the helpers it starts) share a record of their
// own. When the object goes, the record's name is removed again.
class FreshInstance {
 public:
  FreshInstance();
  ~FreshInstance();
  FreshInstance(const FreshInstance&) = delete;
  FreshInstance& operator=(const FreshInstance&) = delete;

  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

}  // namespace kestrune::test
