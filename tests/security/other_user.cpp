#include "other_user.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include "support/posix/child_process.h"

namespace kestrune::test {
namespace {

gid_t NogroupGid() {
  const group* entry = getgrnam("nogroup");
  return entry != nullptr ? entry->gr_gid : 65534;
}

}  // namespace

unsigned NobodyUid() {
  const passwd* entry = getpwnam("nobody");
  return entry != nullptr ? entry->pw_uid : 65534;
}

bool CanSwitchUsers(const char** why) {
  if (geteuid() == 0) return true;
  *why = "needs root, to run a second process as nobody";
  return false;
}

int RunAsNobody(const std::function<int()>& body) {
  const uid_t uid = NobodyUid();
  const gid_t gid = NogroupGid();
  return RunInChildProcess([&] {
    if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 ||
        setresuid(uid, uid, uid) != 0)
      return 100;
    return body();
  });
}

}  // namespace kestrune::test
