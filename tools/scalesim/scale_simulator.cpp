#include "scalesim/scale_simulator.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "scalesim/control_commands.h"
#include "simcommon/control_text.h"

namespace kestrune::scalesim {
namespace {

uint64_t NowMs() {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec / 1000000);
}

int Until(uint64_t dueMs, uint64_t nowMs) {
  return dueMs <= nowMs ? 0 : static_cast<int>(std::min<uint64_t>(dueMs - nowMs, 60000));
}

constexpr unsigned kSyncTimeoutMs = 5000;
constexpr unsigned kSyncRoundMs = 100;

}  // namespace

ScaleSimulator::ScaleSimulator() : board_(static_cast<uint32_t>(NowMs())) {}

ScaleSimulator::~ScaleSimulator() {
  stop();
}

bool ScaleSimulator::start(std::string* error) {
  if (thread_.joinable()) return true;
  pty_ = simcommon::PseudoTerminal::Open(error);
  if (!pty_) return false;
  if (!wake_.open(error)) {
    pty_.reset();
    return false;
  }
  stopping_ = false;
  nextTickMs_ = NowMs();
  thread_ = std::thread(&ScaleSimulator::run, this);
  return true;
}

void ScaleSimulator::stop() {
  if (!thread_.joinable()) return;
  stopping_ = true;
  wake_.wake();
  thread_.join();
  wake_.close();
  pty_.reset();
  if (log_ != nullptr) log_->streamStopped();
}

std::string ScaleSimulator::ptyPath() const {
  return pty_ ? pty_->slavePath() : std::string();
}

std::string ScaleSimulator::apply(const std::string& commandLine) {
  std::string_view line = simcommon::WithoutLineEnd(commandLine);
  bool drain = line == "sync" || line == "clear" || line == "reset";
  if (drain && !sync(kSyncTimeoutMs)) return "error the line did not drain";
  if (line == "sync") return "ok";
  std::string reply;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    StreamMode before = board_.settings().mode;
    reply = ApplyControlCommand(board_, commandLine, &quit_);
    // A shorter interval takes effect at once, not after the old one ran out,
    // and so does a new mode: its first frame does not wait for a long
    // interval set just before it.
    nextTickMs_ = std::min(nextTickMs_, NowMs() + board_.settings().intervalMs);
    if (board_.settings().mode != before) nextTickMs_ = NowMs();
  }
  if (log_ != nullptr) log_->controlled(line, reply);
  wake_.wake();
  return reply;
}

// A purge of the library's line also drops what the board has not read yet, a
// marker included, and a line being purged may refuse a write for a moment; so
// the marker is written again every round until one comes back. Any of them
// will do: a later one comes out behind the earlier bytes.
bool ScaleSimulator::sync(unsigned timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!pty_ || !thread_.joinable()) return true;  // not streaming: nothing on the line
  uint32_t first = syncAsked_ + 1;
  auto done = [&] { return static_cast<int32_t>(syncDone_ - first) >= 0; };
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    // A line that has no room at this moment takes the next round's marker.
    pty_->writeAsLibrary(SyncMarker(++syncAsked_));
    synced_.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(kSyncRoundMs)),
                       done);
  }
  return true;
}

bool ScaleSimulator::quitRequested() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return quit_;
}

void ScaleSimulator::run() {
  bool masterHungUp = false;
  while (!stopping_) {
    uint64_t now = NowMs();
    sendDue(now);
    struct pollfd fds[2] = {{wake_.readEnd(), POLLIN, 0},
                            {pty_->master(), static_cast<short>(masterHungUp ? 0 : POLLIN), 0}};
    if (poll(fds, 2, waitMs(now)) < 0 && errno != EINTR) break;
    if (fds[0].revents & POLLIN) wake_.drain();
    if (fds[1].revents & POLLIN) {
      readInput(NowMs());
    } else if (fds[1].revents & (POLLHUP | POLLERR)) {
      // No slave open besides ours cannot hang up; stay robust all the same and
      // look again on the next tick instead of spinning.
      masterHungUp = true;
    }
    if (masterHungUp && waitMs(NowMs()) == 0) masterHungUp = false;
  }
}

int ScaleSimulator::waitMs(uint64_t nowMs) const {
  std::lock_guard<std::mutex> guard(mutex_);
  int wait = Until(nextTickMs_, nowMs);
  uint64_t due = 0;
  if (board_.nextAnswerDue(&due)) wait = std::min(wait, Until(due, nowMs));
  return wait;
}

void ScaleSimulator::readInput(uint64_t nowMs) {
  char buffer[512];
  for (;;) {
    ssize_t n = read(pty_->master(), buffer, sizeof buffer);
    if (n <= 0) return;  // EAGAIN, or EIO while no one else has the line open
    std::lock_guard<std::mutex> guard(mutex_);
    std::string bytes = markers_.take(std::string_view(buffer, static_cast<size_t>(n)), &syncSeen_);
    board_.receive(bytes, nowMs);
    if (log_ != nullptr) log_->received(bytes);
  }
}

// A marker read back before the answers were taken is done once they are out.
void ScaleSimulator::sendDue(uint64_t nowMs) {
  std::string out;
  uint32_t seen = 0;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    seen = syncSeen_;
    out = board_.takeDueAnswers(nowMs);
    if (log_ != nullptr) log_->replied(out);
    if (nowMs >= nextTickMs_) {
      std::string tick = board_.tick();
      if (log_ != nullptr) log_->streamed(tick, board_.settings().mode == StreamMode::Noise);
      out += tick;
      nextTickMs_ = nowMs + board_.settings().intervalMs;
    }
  }
  send(out);
  std::lock_guard<std::mutex> guard(mutex_);
  if (seen != syncDone_) {
    syncDone_ = seen;
    synced_.notify_all();
  }
}

// Only a whole write counts as sent: the time is that of its last byte.
void ScaleSimulator::send(const std::string& bytes) {
  if (bytes.empty() || pty_->writeAsDevice(bytes) < bytes.size()) return;
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  lastSendMicros_.store(std::chrono::duration_cast<std::chrono::microseconds>(now).count(),
                        std::memory_order_release);
}

}  // namespace kestrune::scalesim
