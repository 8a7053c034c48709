// The device layer's seams: which opener a port number goes through, and
// what a failed open leaves behind.
#include "platform/device.h"

#include <gtest/gtest.h>

#include "platform/thread.h"
#include "platform/trace.h"
#include "support/fake_device.h"
#include "support/os_errors.h"
#include "support/scoped_environment.h"

namespace kestrune::platform {
namespace {

using test::FakeDevice;

// A port number well above what tests use, with no device behind it on
// either platform.
constexpr unsigned kNoSuchPort = 250;

TEST(DeviceOpenerTest, AFakeServesItsPortAndTheOthersReachTheSystem) {
  test::ScopedEnvironment missing("KESTRUNE_COM250", "/nonexistent/kestrune-com250");
  FakeDevice fake;
  test::FakePort port(fake, 5);
  DeviceOwner opened(OpenSerialDevice(5));
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(fake.openHandles(), 1);

  ClearOsError();
  EXPECT_EQ(OpenSerialDevice(kNoSuchPort), nullptr);
  EXPECT_EQ(LastOsError().code, test::MissingDeviceError()) << "the system's backend answered";
  EXPECT_EQ(fake.count(FakeDevice::Call::Open), 1);

  opened.reset();
  EXPECT_EQ(fake.openHandles(), 0);
}

TEST(DeviceOpenerTest, TwoPortsCanBeFakedAndEachGoesWhenItsFakeGoes) {
  FakeDevice scale;
  FakeDevice printer;
  test::FakePort scalePort(scale, 3);
  {
    test::FakePort printerPort(printer, 7);
    DeviceOwner a(OpenSerialDevice(3));
    DeviceOwner b(OpenSerialDevice(7));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    b->methods->write(b.get(), "P", 1);
    EXPECT_EQ(printer.written(), "P");
    EXPECT_EQ(scale.written(), "");
  }
  test::ScopedEnvironment missing("KESTRUNE_COM7", "/nonexistent/kestrune-com7");
  EXPECT_EQ(OpenSerialDevice(7), nullptr) << "port 7 is the system's again";
  EXPECT_EQ(printer.count(FakeDevice::Call::Open), 1);
  DeviceOwner again(OpenSerialDevice(3));
  EXPECT_NE(again, nullptr) << "port 3 is still faked";
}

Device* RefuseEverything(unsigned) {
  return nullptr;
}

TEST(DeviceOpenerTest, InstallingReturnsThePreviousOpener) {
  EXPECT_EQ(SetSerialOpener(RefuseEverything), nullptr);
  EXPECT_EQ(OpenSerialDevice(1), nullptr);
  EXPECT_EQ(SetSerialOpener(nullptr), &RefuseEverything);
}

TEST(DeviceErrorTest, AMissingPathDeviceKeepsTheCallTheErrorAndThePath) {
  ClearOsError();
  EXPECT_EQ(OpenPathDevice(test::MissingDevicePath()), nullptr);
  OsError error = LastOsError();
  EXPECT_EQ(error.code, test::MissingDeviceError());
  EXPECT_STREQ(error.call, test::OpenCallName());
  EXPECT_STREQ(error.path, test::MissingDevicePath());
}

TEST(DeviceErrorTest, AMissingSerialPortKeepsTheError) {
  test::ScopedEnvironment missing("KESTRUNE_COM250", "/nonexistent/kestrune-com250");
  ClearOsError();
  EXPECT_EQ(OpenSystemSerialDevice(kNoSuchPort), nullptr);
  OsError error = LastOsError();
  EXPECT_EQ(error.code, test::MissingDeviceError());
  EXPECT_STREQ(error.call, test::OpenCallName());
  EXPECT_NE(std::string(error.path).find("250"), std::string::npos) << error.path;
}

TEST(DeviceErrorTest, NumbersThatNameNoPortFailWithAnError) {
  for (unsigned number : {0u, 256u}) {
    ClearOsError();
    EXPECT_EQ(OpenSystemSerialDevice(number), nullptr) << number;
    EXPECT_EQ(LastOsError().code, test::MissingDeviceError()) << number;
  }
}

TEST(DeviceErrorTest, TheErrorBelongsToTheThreadThatFailed) {
  ClearOsError();
  EXPECT_EQ(OpenPathDevice(test::MissingDevicePath()), nullptr);
  OsError other;
  {
    platform::Thread thread;
    thread.start([&] { other = LastOsError(); });
  }
  EXPECT_EQ(other.code, 0);
  EXPECT_EQ(LastOsError().code, test::MissingDeviceError());
}

}  // namespace
}  // namespace kestrune::platform
