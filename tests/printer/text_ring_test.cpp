// The text ring and the task queue: what PrintText, BeginPrint and the other
// posting operations leave for the worker, and what the worker takes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/time.h"
#include "printer/print_queue.h"
#include "printer_fixture.h"
#include "support/test_thread.h"

namespace kestrune::test {
namespace {

using printer::PRN_RING_SIZE;
using printer::QueueResult;

using TextRingTest = PrinterBookkeepingTest;

TEST_F(TextRingTest, EntryZeroIsMarkedCircleInTheLog) {
  ASSERT_EQ(printer::gPrintQueue.text.Queue("first", 5), QueueResult::Queued);
  ASSERT_EQ(printer::gPrintQueue.text.Queue("second", 35), QueueResult::Queued);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "PrintText>>>Circle,Prepare to copy str data!",
                            "PrintText>>>Circle,Copy str data complete,str data length=5!",
                            "PrintText>>>Send Data to Buffer Complete!",
                            "PrintText>>>Prepare to copy str data!",
                            "PrintText>>>Copy str data complete,str data length=6!",
                            "PrintText>>>Send Data to Buffer Complete!",
                        }));
  printer::TextBlock entry = printer::gPrintQueue.text.Entry(1);
  EXPECT_EQ(std::string(entry.data, entry.length), "second");
  EXPECT_EQ(entry.fontSize, 35);
  EXPECT_EQ(entry.filled, 1u);
  EXPECT_EQ(printer::gPrintQueue.text.WriteNo(), 2u);
}

TEST_F(TextRingTest, EmptyTextIsAnEntryOfLengthZero) {
  ASSERT_EQ(printer::gPrintQueue.text.Queue("", 0), QueueResult::Queued);
  printer::TextBlock entry = printer::gPrintQueue.text.Entry(0);
  EXPECT_NE(entry.data, nullptr);
  EXPECT_EQ(entry.length, 0u);
  EXPECT_EQ(entry.filled, 1u);
}

// Queues lines named by the entry each goes into.
void QueueNamedByEntry(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i)
    ASSERT_EQ(printer::gPrintQueue.text.Queue(
                  std::to_string(printer::gPrintQueue.text.WriteNo()).c_str(), 0),
              QueueResult::Queued)
        << i;
}

std::vector<std::string> TakeTexts(std::vector<printer::StagedText>& stage, uint32_t count) {
  std::vector<std::string> texts;
  for (uint32_t i = 0; i < count; ++i) {
    texts.emplace_back(stage[i].data, stage[i].length);
    std::free(stage[i].data);
  }
  return texts;
}

// One entry always stays empty: with 10240 lines the range from the first to
// the write position would begin where it ends and hold none of them.
TEST_F(TextRingTest, FullRingKeepsOneEntryEmptyAndRefusesWithoutALogEntry) {
  config::SetSetting(config::Setting::PrinterAutolog, "Disable");
  QueueNamedByEntry(PRN_RING_SIZE - 1);
  EXPECT_EQ(printer::gPrintQueue.text.WriteNo(), PRN_RING_SIZE - 1);
  config::SetSetting(config::Setting::PrinterAutolog, "Enable");
  clock_.clearSleeps();
  EXPECT_EQ(printer::gPrintQueue.text.Queue("one too many", 0), QueueResult::RingFull);
  EXPECT_TRUE(LogLines().empty());
  EXPECT_EQ(clock_.sleeps(), std::vector<uint32_t>{17});
  EXPECT_EQ(printer::gPrintQueue.text.Entry(PRN_RING_SIZE - 1).filled, 0u);
  EXPECT_EQ(printer::gPrintQueue.text.WriteNo(), PRN_RING_SIZE - 1);

  // The task that BeginPrint would post now takes every line.
  std::vector<printer::StagedText> stage(PRN_RING_SIZE);
  ASSERT_EQ(printer::gPrintQueue.text.Collect(0, printer::gPrintQueue.text.WriteNo(), stage.data()),
            PRN_RING_SIZE - 1);
  const std::vector<std::string> texts = TakeTexts(stage, PRN_RING_SIZE - 1);
  EXPECT_EQ(texts.front(), "0");
  EXPECT_EQ(texts.back(), "10238");
  // The next lines go into entry 10239, then entry 0 with the Circle entries.
  ASSERT_EQ(printer::gPrintQueue.text.Queue("last", 0), QueueResult::Queued);
  ASSERT_EQ(printer::gPrintQueue.text.Queue("again", 0), QueueResult::Queued);
  EXPECT_EQ(printer::gPrintQueue.text.WriteNo(), 1u);
  EXPECT_EQ(LogLines()[3], "PrintText>>>Circle,Prepare to copy str data!");
}

TEST_F(TextRingTest, OnlyTheOldestLinesTakenOutMakeRoom) {
  config::SetSetting(config::Setting::PrinterAutolog, "Disable");
  QueueNamedByEntry(PRN_RING_SIZE - 1);
  std::vector<printer::StagedText> stage(PRN_RING_SIZE);
  ASSERT_EQ(printer::gPrintQueue.text.Collect(0, 2, stage.data()), 2u);
  TakeTexts(stage, 2);
  QueueNamedByEntry(2);  // entries 10239 and 0; entry 1 stays empty
  EXPECT_EQ(printer::gPrintQueue.text.Queue("one too many", 0), QueueResult::RingFull);
  EXPECT_EQ(printer::gPrintQueue.text.WriteNo(), 1u);
}

TEST_F(TextRingTest, CollectFollowsTheRangeAcrossTheWrap) {
  config::SetSetting(config::Setting::PrinterAutolog, "Disable");
  QueueNamedByEntry(PRN_RING_SIZE - 1);
  std::vector<printer::StagedText> stage(PRN_RING_SIZE);
  ASSERT_EQ(printer::gPrintQueue.text.Collect(0, 10238, stage.data()), 10238u);
  TakeTexts(stage, 10238);
  QueueNamedByEntry(3);  // entries 10239, 0 and 1

  ASSERT_EQ(printer::gPrintQueue.text.Collect(10238, 2, stage.data()), 4u);
  EXPECT_EQ(TakeTexts(stage, 4), (std::vector<std::string>{"10238", "10239", "0", "1"}));
  EXPECT_EQ(printer::gPrintQueue.text.Entry(10239).filled, 0u);
  EXPECT_EQ(printer::gPrintQueue.text.Entry(0).data, nullptr);
  EXPECT_EQ(printer::gPrintQueue.text.Collect(7, 7, stage.data()), 0u);
}

TEST_F(TextRingTest, LockedBufferHoldsQueueingBack) {
  printer::gPrintQueue.text.LockBuffer();
  std::atomic<bool> queued{false};
  TestThread writer([&] {
    printer::gPrintQueue.text.Queue("waits", 0);
    queued = true;
  });
  // Each wait of the writer is one instant 19 ms sleep; let it go round a few times.
  for (int i = 0; i < 1000 && clock_.sleeps().size() < 3; ++i) platform::SystemTime().sleepMs(1);
  EXPECT_FALSE(queued.load());
  EXPECT_EQ(printer::gPrintQueue.text.WriteNo(), 0u);
  printer::gPrintQueue.text.UnlockBuffer();
  writer.join();
  EXPECT_TRUE(queued.load());
  ASSERT_GE(clock_.sleeps().size(), 3u);
  EXPECT_EQ(clock_.sleeps().front(), 19u);
}

// Lines from several threads at once: no entry is taken twice, none is lost,
// each thread's lines keep their order, and the collect never takes an entry
// whose fields are still being stored.
constexpr int kQueuers = 8;

std::string LineOf(int thread, int number) {
  return std::to_string(thread) + ":" + std::to_string(number);
}

// Each thread's numbers in the order the lines were taken out; false on a
// text that is no thread's.
bool SortByThread(const std::vector<std::string>& texts, std::vector<std::vector<int>>* numbers) {
  numbers->assign(kQueuers, {});
  for (const std::string& text : texts) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    const int thread = std::stoi(text.substr(0, colon));
    if (thread < 0 || thread >= kQueuers) return false;
    (*numbers)[thread].push_back(std::stoi(text.substr(colon + 1)));
  }
  return true;
}

TEST_F(TextRingTest, ThreadsQueueingTogetherFillTheRingToItsLastFreeEntry) {
  config::SetSetting(config::Setting::PrinterAutolog, "Disable");
  constexpr int kTries = 1400;  // 11200 in all, 961 more than the ring takes
  std::atomic<int> queued{0};
  std::atomic<int> refused{0};
  {
    std::vector<std::unique_ptr<TestThread>> queuers;
    for (int t = 0; t < kQueuers; ++t)
      queuers.push_back(std::make_unique<TestThread>([&, t] {
        for (int i = 0; i < kTries; ++i) {
          const QueueResult result = printer::gPrintQueue.text.Queue(LineOf(t, i).c_str(), t);
          ++(result == QueueResult::Queued ? queued : refused);
        }
      }));
  }
  EXPECT_EQ(queued.load(), static_cast<int>(PRN_RING_SIZE - 1));
  EXPECT_EQ(refused.load(), kQueuers * kTries - static_cast<int>(PRN_RING_SIZE - 1));
  EXPECT_EQ(printer::gPrintQueue.text.WriteNo(), PRN_RING_SIZE - 1);
  EXPECT_EQ(printer::gPrintQueue.text.Entry(PRN_RING_SIZE - 1).filled, 0u);

  std::vector<printer::StagedText> stage(PRN_RING_SIZE);
  ASSERT_EQ(printer::gPrintQueue.text.Collect(0, printer::gPrintQueue.text.WriteNo(), stage.data()),
            PRN_RING_SIZE - 1);
  std::vector<std::vector<int>> numbers;
  ASSERT_TRUE(SortByThread(TakeTexts(stage, PRN_RING_SIZE - 1), &numbers));
  for (int t = 0; t < kQueuers; ++t)
    for (std::size_t i = 1; i < numbers[t].size(); ++i)
      ASSERT_LT(numbers[t][i - 1], numbers[t][i]) << "thread " << t;
  // Room again: the next line goes into the entry kept empty.
  EXPECT_EQ(printer::gPrintQueue.text.Queue("after", 0), QueueResult::Queued);
  EXPECT_EQ(printer::gPrintQueue.text.WriteNo(), 0u);
}

TEST_F(TextRingTest, RangesFixedWhileThreadsQueueHoldEveryLineOnceInEachThreadsOrder) {
  config::SetSetting(config::Setting::PrinterAutolog, "Disable");
  constexpr int kLines = 3000;  // 24000 in all: the ring wraps twice
  std::atomic<int> finished{0};
  std::vector<std::string> taken;
  bool complete = true;
  {
    std::vector<std::unique_ptr<TestThread>> queuers;
    for (int t = 0; t < kQueuers; ++t)
      queuers.push_back(std::make_unique<TestThread>([&, t] {
        for (int i = 0; i < kLines; ++i)
          while (printer::gPrintQueue.text.Queue(LineOf(t, i).c_str(), t) != QueueResult::Queued) {
          }
        ++finished;
      }));
    // BeginPrint's and the worker's steps, over and over while they queue.
    std::vector<printer::StagedText> stage(PRN_RING_SIZE);
    uint32_t begin = 0;
    for (bool last = false; !last;) {
      last = finished.load() == kQueuers;
      printer::gPrintQueue.text.LockBuffer();
      const uint32_t end = printer::gPrintQueue.text.WriteNo();
      printer::gPrintQueue.text.UnlockBuffer();
      const uint32_t count = printer::gPrintQueue.text.Collect(begin, end, stage.data());
      for (uint32_t i = 0; i < count; ++i) complete = complete && stage[i].data != nullptr;
      for (const std::string& text : TakeTexts(stage, count)) taken.push_back(text);
      begin = end;
    }
  }
  EXPECT_TRUE(complete);
  ASSERT_EQ(taken.size(), static_cast<std::size_t>(kQueuers * kLines));
  std::vector<std::vector<int>> numbers;
  ASSERT_TRUE(SortByThread(taken, &numbers));
  for (int t = 0; t < kQueuers; ++t) {
    ASSERT_EQ(numbers[t].size(), static_cast<std::size_t>(kLines)) << "thread " << t;
    for (int i = 0; i < kLines; ++i) ASSERT_EQ(numbers[t][i], i) << "thread " << t;
  }
}

using TaskQueueTest = PrinterBookkeepingTest;

TEST_F(TaskQueueTest, EachTaskCopiesTheRangesItDoesNotSet) {
  printer::gPrintQueue.tasks.Post(printer::TASK_PRINT_TEXT, 3);
  printer::gPrintQueue.tasks.Post(printer::TASK_CUT_PAPER);
  printer::gPrintQueue.tasks.Post(printer::TASK_PRINT_BITMAP, 9);
  printer::gPrintQueue.tasks.Post(printer::TASK_PRINT_TEXT, 5);
  printer::gPrintQueue.tasks.Post(printer::TASK_OPEN_DRAWER);
  EXPECT_EQ(printer::gPrintQueue.tasks.PendingCount(), 5u);
  const printer::Task expected[] = {
      {printer::TASK_PRINT_TEXT, 0, 3, 0, 0},   {printer::TASK_CUT_PAPER, 0, 3, 0, 0},
      {printer::TASK_PRINT_BITMAP, 0, 3, 0, 9}, {printer::TASK_PRINT_TEXT, 3, 5, 0, 9},
      {printer::TASK_OPEN_DRAWER, 3, 5, 0, 9},
  };
  for (const printer::Task& want : expected) {
    auto task = printer::gPrintQueue.tasks.Take();
    ASSERT_TRUE(task.has_value());
    EXPECT_EQ(task->kind, want.kind);
    EXPECT_EQ(task->textBegin, want.textBegin);
    EXPECT_EQ(task->textEnd, want.textEnd);
    EXPECT_EQ(task->bitmapBegin, want.bitmapBegin);
    EXPECT_EQ(task->bitmapEnd, want.bitmapEnd);
  }
  EXPECT_FALSE(printer::gPrintQueue.tasks.Take().has_value());
  EXPECT_EQ(printer::gPrintQueue.tasks.PendingCount(), 0u);
}

TEST_F(TaskQueueTest, TheHundredAndFirstTaskWaitsForSlotZero) {
  for (uint32_t i = 0; i < printer::kTaskSlots; ++i)
    printer::gPrintQueue.tasks.Post(printer::TASK_PRINT_TEXT, i + 1);
  std::atomic<bool> posted{false};
  TestThread poster([&] {
    printer::gPrintQueue.tasks.Post(printer::TASK_PRINT_TEXT, 101);
    posted = true;
  });
  for (int i = 0; i < 1000 && clock_.sleeps().size() < 3; ++i) platform::SystemTime().sleepMs(1);
  EXPECT_FALSE(posted.load());
  auto first = printer::gPrintQueue.tasks.Take();
  poster.join();
  EXPECT_TRUE(posted.load());
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->textEnd, 1u);
  for (uint32_t i = 1; i < printer::kTaskSlots; ++i)
    ASSERT_TRUE(printer::gPrintQueue.tasks.Take().has_value());
  auto wrapped = printer::gPrintQueue.tasks.Take();  // slot 0 again, after slot 99
  ASSERT_TRUE(wrapped.has_value());
  EXPECT_EQ(wrapped->textBegin, 100u);
  EXPECT_EQ(wrapped->textEnd, 101u);
}

// A post that keeps its slot before it takes a lock the worker needs never
// waits once it holds that lock; a post without a slot waits for the kept
// ones as for posted tasks, and a slot dropped unused is free again.
TEST_F(TaskQueueTest, AKeptSlotIsFilledWithoutWaitingAndADroppedOneIsFreeAgain) {
  auto& tasks = printer::gPrintQueue.tasks;
  for (uint32_t i = 0; i + 2 < printer::kTaskSlots; ++i) tasks.Post(printer::TASK_PRINT_TEXT, 1);
  auto dropped = std::make_optional(tasks.Reserve());
  auto kept = tasks.Reserve();
  ASSERT_TRUE(kept);
  std::atomic<bool> posted{false};
  TestThread poster([&] {
    tasks.Post(printer::TASK_CUT_PAPER);
    posted = true;
  });
  for (int i = 0; i < 1000 && clock_.sleeps().size() < 3; ++i) platform::SystemTime().sleepMs(1);
  EXPECT_FALSE(posted.load());  // 98 tasks and two kept slots: the queue is full
  dropped.reset();
  poster.join();
  EXPECT_TRUE(posted.load());
  tasks.Post(kept, printer::TASK_PRINT_BITMAP, 7);
  EXPECT_FALSE(kept);
  EXPECT_EQ(tasks.PendingCount(), printer::kTaskSlots);
  for (uint32_t i = 0; i + 2 < printer::kTaskSlots; ++i) ASSERT_TRUE(tasks.Take().has_value());
  const auto cut = tasks.Take();
  const auto bitmap = tasks.Take();
  ASSERT_TRUE(cut.has_value() && bitmap.has_value());
  EXPECT_EQ(cut->kind, printer::TASK_CUT_PAPER);
  EXPECT_EQ(bitmap->kind, printer::TASK_PRINT_BITMAP);
  EXPECT_EQ(bitmap->bitmapBegin, 0u);
  EXPECT_EQ(bitmap->bitmapEnd, 7u);
  EXPECT_FALSE(tasks.Take().has_value());
}

}  // namespace
}  // namespace kestrune::test
