// The kestrune-printersim program as a technician runs it, started by
// with_printersim.sh with --usb and --status 16: raw bytes written to its
// pseudo-terminal with plain POSIX calls, the control protocol over TCP, and
// the USB printer tree as the library's Linux backend lists it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/usb_printers.h"
#include "support/printer_client.h"

namespace kestrune {
namespace {

namespace fs = std::filesystem;
using test::PrinterClient;
using Lines = std::vector<std::string>;

using namespace std::string_literals;

const std::string kStatusRequest = "\x10\x04\x02";

// An unset variable and an empty one both come back as "", so callers need only one check.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Binary mode and the stream buffer copy keep the file's final newline, which the sysfs checks
// compare. A file that cannot be opened gives an empty string.
std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The printer's line as the library's Linux backend sees it: a device opened
// by path, written and read with plain calls.
class Line {
 public:
  // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal. If open
  // fails, fd_ is -1, which isOpen reports and the destructor respects.
  explicit Line(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
  ~Line() {
    if (fd_ >= 0) close(fd_);
  }
  // The object owns its descriptor; a copy would close the same number a second time.
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  bool write(const std::string& bytes) {
    // A short write counts as failure just like -1; nothing is retried.
    return ::write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  // What arrives within timeoutMs, up to `count` bytes.
  std::string read(size_t count, int timeoutMs) {
    std::string bytes;
    while (bytes.size() < count) {
      struct pollfd entry {
        fd_, POLLIN, 0
      };
      // The time-out starts anew for each chunk, so a read that gets its bytes in pieces can last
      // longer than timeoutMs in total. A time-out or an error ends the loop with what has come so
      // far.
      if (poll(&entry, 1, timeoutMs) <= 0) break;
      char buffer[64];
      // Never asks for more than is still wanted, so surplus bytes stay on the line for the next
      // read.
      ssize_t n = ::read(fd_, buffer, std::min(sizeof buffer, count - bytes.size()));
      if (n <= 0) break;
      bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
  }

 private:
  int fd_;
};

class PrintersimProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(printer_.connected()) << "run me with with_printersim.sh";
    ASSERT_FALSE(PrinterClient::UsbRoot().empty()) << "run me with with_printersim.sh --usb";
    ASSERT_FALSE(pty_.empty());
    ASSERT_TRUE(line_.isOpen());
    // The tests share one running program, so the status and the record that an earlier test left
    // behind are put back here. The clear must come before the test writes, or the counts would
    // include old bytes.
    ASSERT_TRUE(printer_.setStatus("16")) << "as started";
    ASSERT_TRUE(printer_.clear());
  }

  // The sync comes between write and query because the bytes travel over the pseudo-terminal and
  // the query over TCP, and nothing else puts the two in order. It uses EXPECT, as a fatal
  // assertion cannot stand in a function that returns a value.
  std::string WriteAndSync(const std::string& bytes) {
    EXPECT_TRUE(line_.write(bytes));
    EXPECT_TRUE(printer_.sync());
    return printer_.received();
  }

  PrinterClient printer_;
  // Must be declared before line_: members are initialised in order of declaration, and line_
  // opens this path.
  std::string pty_ = Environment(("KESTRUNE_" + PrinterClient::PortName()).c_str());
  Line line_{pty_};
};

TEST_F(PrintersimProgramTest, EveryByteIsRecordedAndDecoded) {
  const std::string receipt = std::string("\x1b@\x1d!\x02TOTAL\n\r\x1b@") + "Bread 1.20\n" +
                              "\x1bm\n" + std::string("\x1bp\0\xc8\xe8", 5);
  EXPECT_EQ(WriteAndSync(receipt), receipt);
  EXPECT_EQ(printer_.decoded(),
            (Lines{"init", "size 2", "text \"TOTAL\"", "lf", "cr", "init", "text \"Bread 1.20\"",
                   "lf", "cut", "lf", "pulse 0 200 232"}));
  EXPECT_EQ(printer_.count("cut"), 1);
  EXPECT_EQ(printer_.count("pulse"), 1);
  // A kind that does not exist gives -1, which tells it apart from a known kind that has not
  // occurred.
  EXPECT_EQ(printer_.count("nothing"), -1);
}

TEST_F(PrintersimProgramTest, TheLineIsRawBothWays) {
  // Line ends, flow-control and signal characters, erase and end-of-file
  // characters: a cooked line would translate, drop or act on each.
  std::string every;
  for (int value = 0; value < 256; ++value) every.push_back(static_cast<char>(value));
  // This covers the direction to the printer; the seven-byte status answer below covers the way
  // back.
  EXPECT_EQ(WriteAndSync(every), every);
  ASSERT_TRUE(printer_.setStatus("0d0a1113037f04"));
  EXPECT_TRUE(line_.write(kStatusRequest));
  EXPECT_EQ(line_.read(7, 2000), "\x0d\x0a\x11\x13\x03\x7f\x04");
}

TEST_F(PrintersimProgramTest, TheStatusAnswerFollowsTheSetting) {
  struct Case {
    const char* status;
    std::string answer;
  };
  const Case cases[] = {{"16", "\x16"}, {"12", "\x12"}, {"32", "\x32"}, {"36", "\x36"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(printer_.setStatus(c.status));
    ASSERT_TRUE(line_.write(kStatusRequest));
    // Reading the answer also keeps the rows in step: without it, the next setStatus could
    // overtake the request still on the line.
    EXPECT_EQ(line_.read(1, 2000), c.answer) << c.status;
  }
  EXPECT_EQ(printer_.count("answers"), 4);
}

// What status code written for ordinary printers asks, over the real line:
// each request its answer, in order, as the set status says.
TEST_F(PrintersimProgramTest, EveryStatusRequestIsAnswered) {
  const std::string requests = "\x10\x04\x01\x10\x04\x03\x10\x04\x04\x1dr\x01\x1dr\x02\x1dI\x01";
  ASSERT_TRUE(printer_.setStatus("12"));
  ASSERT_TRUE(line_.write(requests));
  // Six requests give one byte each: three DLE EOT answers, two GS r zeros and 0x20 for GS I 1.
  EXPECT_EQ(line_.read(6, 2000), "\x12\x12\x12"s + '\0' + '\0' + "\x20");
  ASSERT_TRUE(printer_.setStatus("32"));
  ASSERT_TRUE(line_.write(requests));
  // 0x32 is 0x12 plus the paper end bit 0x20. So DLE EOT 1 adds 0x08 for offline, DLE EOT 4 adds
  // 0x60, and GS r 1 turns to 0x0c, while the other three stay as they were.
  EXPECT_EQ(line_.read(6, 2000), "\x1a\x12\x72\x0c"s + '\0' + "\x20") << "paper out";
}

TEST_F(PrintersimProgramTest, NoneLeavesTheRequestUnanswered) {
  ASSERT_TRUE(printer_.setStatus("none"));
  WriteAndSync(kStatusRequest + kStatusRequest);
  // An answer would have been on the line before the sync came back.
  EXPECT_EQ(line_.read(1, 200), "");
  EXPECT_EQ(printer_.count("status"), 2);
  EXPECT_EQ(printer_.count("answers"), 0);
  ASSERT_TRUE(printer_.setStatus("12"));
  ASSERT_TRUE(line_.write(kStatusRequest));
  // Two bytes are asked for so that a late answer to the earlier requests would show up; with only
  // one coming, the read waits out its 500 ms.
  EXPECT_EQ(line_.read(2, 500), "\x12") << "exactly one answer, nothing stale";
}

TEST_F(PrintersimProgramTest, SyncWaitsForALongWrite) {
  // An image larger than the pseudo-terminal's buffers.
  std::string image = std::string("\x1dv0", 3) + std::string("\x00\x30\x00\xff\x08", 5);
  // The header's 0x30 is 48 bytes a row and its 0xff 0x08 is 0x08ff, or 2303 rows, so 110544 data
  // bytes must follow. With fewer, the decoder would take the tail's "END" as picture data.
  image += std::string(48 * 2303, '\x5a');
  std::string tail = "END\n";
  EXPECT_EQ(WriteAndSync(image + tail).size(), image.size() + tail.size());
  EXPECT_EQ(printer_.decoded(), (Lines{"raster 48x2303", "text \"END\"", "lf"}));
}

TEST_F(PrintersimProgramTest, TheUsbTreeIsTheKernelsUsblpLayout) {
  const fs::path root = PrinterClient::UsbRoot();
  EXPECT_EQ(Environment("KESTRUNE_SYSFS_ROOT"), (root / "sys").string());
  EXPECT_EQ(Environment("KESTRUNE_DEV_ROOT"), (root / "dev").string());
  const fs::path device = root / "sys/devices/pci0000:00/usb1/1-1";
  const fs::path lp = device / "1-1:1.0/usbmisc/lp0";
  EXPECT_EQ(FileText(device / "idVendor"), "0416\n");
  EXPECT_EQ(FileText(device / "idProduct"), "7540\n");
  EXPECT_EQ(FileText(device / "serial"), "KSIM0001\n");
  EXPECT_EQ(FileText(lp / "dev"), "180:0\n");
  // read_symlink checks the literal relative target, and canonical then checks that it leads to
  // the real directory.
  EXPECT_EQ(fs::read_symlink(root / "sys/class/usbmisc/lp0"),
            "../../devices/pci0000:00/usb1/1-1/1-1:1.0/usbmisc/lp0");
  EXPECT_EQ(fs::canonical(root / "sys/class/usbmisc/lp0"), fs::canonical(lp));
  EXPECT_EQ(fs::read_symlink(lp / "device"), "../..");
  EXPECT_EQ(fs::canonical(lp / "device"), fs::canonical(device / "1-1:1.0"));
  // The node is a link to the pseudo-terminal, so opening it reaches the same line that line_ has
  // open.
  EXPECT_EQ(fs::read_symlink(root / "dev/usb/lp0"), pty_);
}

TEST_F(PrintersimProgramTest, TheLibrarysUsbListingFindsThePrinter) {
  std::vector<platform::UsbPrinterDevice> devices;
  ASSERT_TRUE(platform::ListUsbPrinters(&devices));
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].devicePath, PrinterClient::UsbRoot() + "/dev/usb/lp0");
  EXPECT_EQ(devices[0].instanceId, "USB\\VID_0416&PID_7540\\KSIM0001");
  EXPECT_TRUE(devices[0].usable);

  // Opened as the library opens a USB printer node.
  platform::DeviceOwner usb(platform::OpenPathDevice(devices[0].devicePath.c_str()));
  ASSERT_NE(usb, nullptr);
  // With 50 ms a byte plus 2000 ms, the one-byte read below may take up to 2050 ms.
  platform::SerialTimeouts timeouts{80, 50, 2000, 500, 2000};
  ASSERT_TRUE(usb->methods->setTimeouts(usb.get(), &timeouts));
  const std::string bytes = "USB\n" + kStatusRequest;
  ASSERT_EQ(usb->methods->write(usb.get(), bytes.data(), bytes.size()),
            static_cast<long>(bytes.size()));
  // Once the sync returns, the request has been handled, so the read does not race the printer.
  ASSERT_TRUE(printer_.sync());
  char answer = 0;
  EXPECT_EQ(usb->methods->read(usb.get(), &answer, 1), 1);
  EXPECT_EQ(answer, '\x16');
  EXPECT_EQ(printer_.decoded(), (Lines{"text \"USB\"", "lf", "status 2"}));
}

TEST_F(PrintersimProgramTest, SeveralControlClientsAreServed) {
  PrinterClient second;
  ASSERT_TRUE(second.connected());
  // The second connection sees the same printer, with the status and empty record that SetUp made
  // through the first.
  EXPECT_EQ(second.state(), "ok status=16 bytes=0 pending=0");
  EXPECT_EQ(printer_.command("bogus"), "error unknown command");
  EXPECT_EQ(second.command("set status x"), "error hex bytes or none expected");
  // A refused command leaves the connection usable.
  EXPECT_TRUE(second.sync());
}

}  // namespace
}  // namespace kestrune
