#include "platform/lock.h"

namespace kestrune::platform {

void RecursiveLock::lock() {
  pthread_mutex_lock(&mutex_);
}
void RecursiveLock::unlock() {
  pthread_mutex_unlock(&mutex_);
}

}  // namespace kestrune::platform
