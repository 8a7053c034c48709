// The simulated printer on a serial port opened through the system's serial
// backend, as the library opens a printer on COMn (Linux: the launcher's
// KESTRUNE_COMn; Windows under Wine: the prefix's COM link).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/thread.h"
#include "support/printer_client.h"

namespace kestrune {
namespace {

using platform::DeviceOwner;
using platform::OpenSerialDevice;
using platform::SerialTimeouts;
using test::PrinterClient;
using Lines = std::vector<std::string>;

const std::string kStatusRequest = "\x10\x04\x02";

class PrintersimSerialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(printer_.connected()) << "run me with with_printersim.sh";
    port_.reset(OpenSerialDevice(PrinterClient::PortNumber()));
    ASSERT_NE(port_, nullptr);
    // The printer port's read limits: 80 ms between bytes, 50 ms a byte plus 100 ms.
    SerialTimeouts timeouts{80, 50, 100, 500, 2000};
    ASSERT_TRUE(port_->methods->setTimeouts(port_.get(), &timeouts));
    ASSERT_TRUE(printer_.reset());
    ASSERT_TRUE(port_->methods->purge(port_.get(), platform::kPurgeAll));
  }

  void Write(const std::string& bytes) {
    ASSERT_EQ(port_->methods->write(port_.get(), bytes.data(), bytes.size()),
              static_cast<long>(bytes.size()));
  }
  // Up to `count` bytes, each read bounded by the port's time-outs.
  std::string Read(size_t count) {
    std::string bytes(count, '\0');
    long n = port_->methods->read(port_.get(), bytes.data(), count);
    bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return bytes;
  }

  PrinterClient printer_;
  DeviceOwner port_;
};

TEST_F(PrintersimSerialTest, AReceiptArrivesAsWritten) {
  const std::string receipt = std::string("\x1b@\x1b\x4e\x0a\x01", 6) + "\x1d!\x01" + "   SHOP" +
                              "\x0a\x0d\x1b@" + "Milk 0.99" + "\x1bm\x0a";
  Write(receipt);
  ASSERT_TRUE(printer_.sync());
  EXPECT_EQ(printer_.received(), receipt);
  EXPECT_EQ(printer_.decoded(), (Lines{"init", "width 58", "size 1", "text \"   SHOP\"", "lf", "cr",
                                       "init", "text \"Milk 0.99\"", "cut", "lf"}));
}

TEST_F(PrintersimSerialTest, TheStatusRequestIsAnswered) {
  // After the sync the answer is on its way, so a loaded machine cannot make
  // it miss the read's short time-out.
  Write(kStatusRequest);
  ASSERT_TRUE(printer_.sync());
  EXPECT_EQ(Read(1), "\x12");
  ASSERT_TRUE(printer_.setStatus("36"));
  Write(kStatusRequest);
  ASSERT_TRUE(printer_.sync());
  EXPECT_EQ(Read(3), "\x36") << "one byte, however many are asked for";
  ASSERT_TRUE(printer_.setStatus("none"));
  Write(kStatusRequest);
  ASSERT_TRUE(printer_.sync());
  EXPECT_EQ(Read(1), "") << "the read runs out its time-out";
  EXPECT_EQ(printer_.count("status"), 3);
  EXPECT_EQ(printer_.count("answers"), 2);
}

TEST_F(PrintersimSerialTest, AutomaticStatusBackTellsAChangeUnasked) {
  Write("\x1d\x61\xff");  // GS a: every status back on
  ASSERT_TRUE(printer_.sync());
  EXPECT_EQ(Read(4), std::string("\x10\x00\x00\x00", 4)) << "the state when enabled";
  ASSERT_TRUE(printer_.setStatus("32"));  // paper end
  EXPECT_EQ(Read(4), std::string("\x18\x00\x0c\x00", 4)) << "sent on its own";
  ASSERT_TRUE(printer_.setStatus("32"));
  EXPECT_EQ(Read(4), "") << "no change, nothing sent";
  Write(std::string("\x1d\x61\x00", 3));
  ASSERT_TRUE(printer_.sync());
  ASSERT_TRUE(printer_.setStatus("12"));
  EXPECT_EQ(Read(4), "") << "back off";
}

TEST_F(PrintersimSerialTest, AnImageInSeveralWrites) {
  std::string image = std::string("\x1dv0\x00\x30\x00\x64\x00", 8) + std::string(4800, '\xff');
  for (size_t at = 0; at < image.size(); at += 1000) Write(image.substr(at, 1000));
  ASSERT_TRUE(printer_.sync());
  EXPECT_EQ(printer_.decoded(), Lines{"raster 48x100"});
  EXPECT_EQ(printer_.count("bytes"), 4808);
}

// A held printer takes a pseudo-terminal's worth of bytes and then no more: a
// write runs out its time-out with some of its bytes out; released, the
// printer gets every byte that went out, in order.
TEST_F(PrintersimSerialTest, AHeldPrinterCutsAWriteShortAtItsTimeout) {
  SerialTimeouts timeouts{80, 50, 100, 0, 300};
  ASSERT_TRUE(port_->methods->setTimeouts(port_.get(), &timeouts));
  ASSERT_TRUE(printer_.hold());
  const std::string block(4 << 20, 'x');
  const long written = port_->methods->write(port_.get(), block.data(), block.size());
  EXPECT_GE(written, 0);
  EXPECT_LT(written, static_cast<long>(block.size()));
  ASSERT_TRUE(printer_.release());
  ASSERT_TRUE(printer_.sync());
  EXPECT_EQ(printer_.count("bytes"), written);
}

// The same write with a time-out of a minute, made by a platform thread: its
// stop request ends it at once, as an unloading library stops its worker.
TEST_F(PrintersimSerialTest, AStopRequestEndsAWriteToAHeldPrinter) {
  SerialTimeouts timeouts{80, 50, 100, 0, 60000};
  ASSERT_TRUE(port_->methods->setTimeouts(port_.get(), &timeouts));
  ASSERT_TRUE(printer_.hold());
  const std::string block(4 << 20, 'x');
  std::atomic<long> written{-2};
  std::atomic<bool> writing{false};
  platform::Thread writer;
  ASSERT_TRUE(writer.start([&] {
    writing = true;
    written = port_->methods->write(port_.get(), block.data(), block.size());
  }));
  while (!writing) platform::SleepUnlessStopped(1);
  platform::SleepUnlessStopped(100);  // well into the wait, most likely
  writer.requestStop();
  EXPECT_TRUE(writer.joinFor(10000)) << "the write waited for its time-out";
  writer.join();
  EXPECT_GE(written, 0);
  EXPECT_LT(written, static_cast<long>(block.size()));
  ASSERT_TRUE(printer_.release());
  ASSERT_TRUE(printer_.sync());
  EXPECT_EQ(printer_.count("bytes"), written) << "what went out arrived, nothing else";
}

}  // namespace
}  // namespace kestrune
