// The platform's thread: a stop request wakes a long wait at once, join waits
// for the body, and many threads come and go. Every wait is bounded.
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
