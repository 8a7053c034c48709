// The platform's thread: a stop request wakes a long wait at once, also one
// deep inside the body, join waits for the body (or a bounded time), the last
// resort ends a body that will not, and many threads come and go. Every wait
// is bounded.
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace kestrune::platform {
namespace {

using Clock = std::chrono::steady_clock;

long MsSince(Clock::time_point start) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

TEST(ThreadTest, AStopWakesALongWaitAtOnce) {
  Thread worker;
  std::atomic<bool> waiting{false};
  std::atomic<bool> woken{false};
  ASSERT_TRUE(worker.start([&] {
    waiting = true;
    woken = worker.waitForStop(60000);
  }));
  for (int i = 0; i < 2000 && !waiting; ++i) worker.waitForStop(1);  // bounded: about 2 s
  ASSERT_TRUE(waiting);
  Clock::time_point start = Clock::now();
  worker.requestStop();
  worker.join();
  EXPECT_TRUE(woken);
  EXPECT_LT(MsSince(start), 10000) << "the 60 s wait was cut short";
}

TEST(ThreadTest, AWaitWithoutStopRunsOutAndAWaitAfterItReturnsAtOnce) {
  Thread worker;  // never started: its stop request is still usable
  EXPECT_FALSE(worker.waitForStop(20));
  EXPECT_FALSE(worker.stopRequested());
  worker.requestStop();
  EXPECT_TRUE(worker.stopRequested());
  Clock::time_point start = Clock::now();
  EXPECT_TRUE(worker.waitForStop(60000));
  EXPECT_LT(MsSince(start), 10000);
}

TEST(ThreadTest, JoinWaitsForTheBody) {
  std::atomic<int> steps{0};
  Thread worker;
  ASSERT_TRUE(worker.start([&] {
    for (int i = 0; i < 5; ++i) {
      worker.waitForStop(2);
      ++steps;
    }
  }));
  EXPECT_TRUE(worker.started());
  EXPECT_FALSE(worker.start([] {})) << "one body at a time";
  worker.join();
  EXPECT_EQ(steps, 5);
  EXPECT_FALSE(worker.started());
  worker.join();  // harmless twice
}

TEST(ThreadTest, AJoinedThreadStartsAgainWithTheStopCleared) {
  Thread worker;
  worker.requestStop();
  std::atomic<bool> stopSeen{true};
  ASSERT_TRUE(worker.start([&] { stopSeen = worker.stopRequested(); }));
  worker.join();
  EXPECT_FALSE(stopSeen);
}

TEST(ThreadTest, DestructionStopsAndJoins) {
  std::atomic<bool> ended{false};
  {
    Thread worker;
    ASSERT_TRUE(worker.start([&] {
      worker.waitForStop(60000);
      ended = true;
    }));
  }
  EXPECT_TRUE(ended);
}

TEST(ThreadTest, AStopCutsShortTheSleepsOfTheBodyOnly) {
  EXPECT_FALSE(StopRequestedHere()) << "this thread is no Thread's";
  EXPECT_FALSE(SleepUnlessStopped(5));
  Thread worker;
  std::atomic<bool> sleeping{false};
  std::atomic<bool> cutShort{false};
  std::atomic<bool> seenAfter{false};
  ASSERT_TRUE(worker.start([&] {
    sleeping = true;
    cutShort = SleepUnlessStopped(60000);
    seenAfter = StopRequestedHere() && SleepUnlessStopped(60000);
  }));
  for (int i = 0; i < 2000 && !sleeping; ++i) SleepUnlessStopped(1);  // bounded: about 2 s
  Clock::time_point start = Clock::now();
  worker.requestStop();
  EXPECT_FALSE(StopRequestedHere()) << "the request is the body's, not its owner's";
  EXPECT_TRUE(worker.joinFor(10000));
  EXPECT_LT(MsSince(start), 10000) << "the 60 s sleeps were cut short";
  EXPECT_TRUE(cutShort);
  EXPECT_TRUE(seenAfter) << "a sleep after the request returns at once";
}

TEST(ThreadTest, ABoundedJoinRunsOutWhileTheBodyGoesOnThenJoins) {
  Thread worker;
  EXPECT_TRUE(worker.joinFor(0)) << "nothing runs";
  std::atomic<bool> release{false};
  ASSERT_TRUE(worker.start([&] {
    while (!release) SleepUnlessStopped(1);  // heeds no stop
  }));
  worker.requestStop();
  EXPECT_FALSE(worker.joinFor(30));
  EXPECT_TRUE(worker.started());
  release = true;
  EXPECT_TRUE(worker.joinFor(10000));
  EXPECT_FALSE(worker.started());
}

// Windows ends the body where it is; POSIX cannot, and the body ends when it
// lets itself.
TEST(ThreadTest, TheLastResortEndsABodyThatWillNotEnd) {
  auto worker = std::make_unique<Thread>();
  std::atomic<bool> release{false};
  std::atomic<bool> running{false};
  std::atomic<bool> ended{false};
  ASSERT_TRUE(worker->start([&] {
    running = true;
    while (!release) SleepUnlessStopped(1);
    ended = true;
  }));
  for (int i = 0; i < 2000 && !running; ++i) SleepUnlessStopped(1);
  worker->requestStop();
  if (worker->terminate()) {
    EXPECT_FALSE(worker->started());
    worker.reset();  // nothing left to join
    release = true;
    SleepUnlessStopped(20);
    EXPECT_FALSE(ended) << "the body was ended where it was";
  } else {
    release = true;
    EXPECT_TRUE(worker->joinFor(10000));
    EXPECT_TRUE(ended);
  }
}

TEST(ThreadTest, ManyThreadsStartAndJoin) {
  constexpr int kThreads = 64;
  std::atomic<int> ran{0};
  std::vector<std::unique_ptr<Thread>> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.push_back(std::make_unique<Thread>());
    ASSERT_TRUE(threads.back()->start([&] { ++ran; })) << i;
  }
  for (auto& thread : threads) thread->join();
  EXPECT_EQ(ran, kThreads);
  for (int round = 0; round < 3; ++round) {
    for (auto& thread : threads) ASSERT_TRUE(thread->start([&] { ++ran; }));
    threads.clear();  // destruction joins
    for (int i = 0; i < kThreads; ++i) threads.push_back(std::make_unique<Thread>());
  }
  EXPECT_EQ(ran, 4 * kThreads);
}

}  // namespace
}  // namespace kestrune::platform
