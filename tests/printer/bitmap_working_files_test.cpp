// The working files and the pictures through the real library (dlopen, or
// LoadLibrary under Wine) against the printer simulator, where another local
// user has left things for a checkout to trip over (plant_working_files.sh):
// at the names of "jpgbmp24.bmp" and "monochrome.bmp", in folders that every
// user may write, links to the checkout's own files, a dangling link, an empty
// folder, a FIFO and a file of the other user's; and FIFOs and folders named
// as pictures. A print writes through none of them and leaves each as it was,
// and a picture that is not a regular file is refused at once.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "harness/library_copy.h"
#include "harness/loaded_library.h"
#include "harness/process_environment.h"
#include "kestrune/kestrune.h"
#include "printer_configuration.h"
#include "printer_sim_fixture.h"
#include "support/file_kind.h"
#include "support/printer_client.h"
#include "support/test_thread.h"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;
using test::FileKind;
using Entries = std::vector<std::string>;

constexpr const char* kEnd = "PrintBitmap-thread>>> -------Printing bitmap End -----";
constexpr const char* kWorkingNames[] = {"jpgbmp24.bmp", "monochrome.bmp"};

struct Library {
  explicit Library(const std::string& port)
      : copy(test::CopyConfiguration::None),
        written((std::ofstream(copy.directory() / test::kConfigurationFileName, std::ios::binary)
                     << PrinterConfiguration(port, copy.directory(), {}),
                 true)),
        loaded(copy.path()) {}

  Entries Log() const { return PrinterLogEntries(copy.directory()); }

  test::LibraryCopy copy;
  bool written;
  test::LoadedLibrary loaded;
};

// One library for the whole program: on Linux a second copy would be the same
// loaded object.
class BitmapWorkingFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::PrinterClient printer;
    ASSERT_TRUE(printer.reset());
    library_ = new Library(test::PrinterClient::PortName());
  }
  static void TearDownTestSuite() {
    delete library_;
    library_ = nullptr;
  }

  void SetUp() override {
    pictures_ = fs::current_path();
    planted_ = fs::absolute(test::PathFromEnvironment("KESTRUNE_TEST_PLANTED"));
    ASSERT_TRUE(library_->loaded.loaded()) << library_->loaded.error();
    print_ = library_->loaded.function<int (*)(const char*, int)>("PrintBitmapFile");
    ASSERT_NE(print_, nullptr);
    ASSERT_TRUE(printer_.connected()) << "run me with with_printersim.sh";
  }
  void TearDown() override { fs::current_path(pictures_); }

  // PrintBitmapFile in `folder` and, when it succeeds, the wait until the
  // worker has sent the image; `entries` gets what the call logged.
  int PrintIn(const fs::path& folder, const std::string& picture, Entries* entries = nullptr) {
    EXPECT_TRUE(printer_.sync());
    EXPECT_TRUE(printer_.clear());
    const Entries before = library_->Log();
    fs::current_path(folder);
    const int result = print_(picture.c_str(), 0);
    fs::current_path(pictures_);
    if (result == HS_OK) {
      EXPECT_TRUE(
          WaitUntil([&] { return CountOf(library_->Log(), kEnd) > CountOf(before, kEnd); }, 30000));
    }
    if (entries != nullptr) {
      const Entries after = library_->Log();
      entries->assign(after.begin() + static_cast<long>(before.size()), after.end());
    }
    return result;
  }
  std::string Printed() {
    EXPECT_TRUE(printer_.sync());
    return WithoutStatusRequests(printer_.received());
  }

  static Library* library_;
  int (*print_)(const char*, int) = nullptr;
  test::PrinterClient printer_;
  fs::path pictures_;
  fs::path planted_;
};

Library* BitmapWorkingFiles::library_ = nullptr;

std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool Contains(const Entries& entries, const std::string& entry) {
  return CountOf(entries, entry) > 0;
}

// Owner and group may read; others nothing (0640, less what the umask takes).
void ExpectOwnerAndGroupOnly(const fs::path& file) {
  const int bits = test::PermissionBits(file);
  if (bits == -1) return;  // Windows: the folder's rights decide
  EXPECT_EQ(bits & ~0640, 0) << file << " mode " << std::oct << bits;
  EXPECT_EQ(bits & 0600, 0600) << file << " mode " << std::oct << bits;
}

TEST_F(BitmapWorkingFiles, TheWorkingFilesAndTheLogAreForTheirOwnerAndGroup) {
  const fs::path clean = planted_ / "clean";
  ASSERT_EQ(PrintIn(clean, (pictures_ / "colour.jpg").string()), HS_OK);
  for (const char* name : kWorkingNames) {
    SCOPED_TRACE(name);
    EXPECT_EQ(test::KindAt(clean / name), FileKind::Regular);
    EXPECT_TRUE(test::OwnedByUs(clean / name));
    ExpectOwnerAndGroupOnly(clean / name);
  }
  bool logFound = false;
  for (const fs::directory_entry& entry : fs::directory_iterator(library_->copy.directory())) {
    if (entry.path().filename().string().rfind("printer", 0) != 0) continue;
    logFound = true;
    ExpectOwnerAndGroupOnly(entry.path());
  }
  EXPECT_TRUE(logFound);
}

enum class Victim { None, SameLength, OtherLength, NeverMade };

struct PlantCase {
  const char* kind;  // the folder's name before "-<working file name>"
  FileKind planted;
  Victim victim;  // what the planted link leads to
};

// At each working-file name in turn, each thing planted. The JPEG's 24-bit
// file is written for the caller to look at and its result is not examined,
// so the picture still prints; "monochrome.bmp" is what the print stands on,
// so it fails with the conversion's refusal. Nothing planted changes, nor any
// file a link leads to.
TEST_F(BitmapWorkingFiles, NothingButAFileOfOursIsWrittenAtAWorkingName) {
  const std::string picture = (pictures_ / "colour.jpg").string();
  ASSERT_EQ(PrintIn(planted_ / "clean", picture), HS_OK);
  const std::string reference = Printed();
  ASSERT_FALSE(reference.empty());

  const PlantCase cases[] = {
      {"link_same", FileKind::Link, Victim::SameLength},
      {"link_other", FileKind::Link, Victim::OtherLength},
      {"dangling", FileKind::Link, Victim::NeverMade},
      {"directory", FileKind::Directory, Victim::None},
      {"fifo", FileKind::Fifo, Victim::None},
      {"other_user", FileKind::Regular, Victim::None},
  };
  for (const char* name : kWorkingNames) {
    const auto length = fs::file_size(planted_ / "clean" / name);
    const std::string sameLength(length, 'v');
    for (const PlantCase& c : cases) {
      const std::string folderName = std::string(c.kind) + "-" + name;
      SCOPED_TRACE(folderName);
      const fs::path folder = planted_ / folderName;
      const fs::path entry = folder / name;
      const fs::path victim = planted_ / "victims" / folderName;
      if (c.planted == FileKind::Regular && test::KindAt(entry) == FileKind::None) {
        std::cout << "[ SKIPPED  ] " << folderName << ": another user's file needs root\n";
        continue;
      }
      // The bytes that must stay: the link's target, or the other user's file.
      const fs::path kept = c.planted == FileKind::Regular ? entry : victim;
      std::string keptBytes;
      if (c.victim == Victim::SameLength || c.planted == FileKind::Regular) keptBytes = sameLength;
      if (c.victim == Victim::OtherLength) keptBytes = "the checkout's own file\n";
      if (c.planted == FileKind::Regular)  // written over in place: its owner stays
        std::fstream(kept, std::ios::in | std::ios::out | std::ios::binary) << keptBytes;
      else if (!keptBytes.empty())
        std::ofstream(kept, std::ios::binary) << keptBytes;
      if (!keptBytes.empty()) {
        ASSERT_TRUE(ReadWholeFile(kept) == keptBytes) << kept;
      }

      Entries entries;
      const int result = PrintIn(folder, picture, &entries);
      if (std::string(name) == "jpgbmp24.bmp") {
        EXPECT_EQ(result, HS_OK);
        if (result == HS_OK) {
          EXPECT_TRUE(Printed() == reference) << "printed otherwise than in a clean folder";
        }
      } else {
        EXPECT_EQ(result, HS_FAIL);
        EXPECT_TRUE(
            Contains(entries, "ConvertToMonochrome>>>Refused: monochrome.bmp cannot be written"));
      }

      // Wine shows a dangling link as nothing at all: it must at least not
      // have become a file.
      if (c.victim == Victim::NeverMade) {
        EXPECT_NE(test::KindAt(entry), FileKind::Regular);
        EXPECT_EQ(test::KindAt(victim), FileKind::None) << "made through the link";
      } else {
        EXPECT_EQ(test::KindAt(entry), c.planted);
      }
      if (!keptBytes.empty()) {
        EXPECT_TRUE(ReadWholeFile(kept) == keptBytes) << kept << " written over";
      }
      if (c.planted == FileKind::Regular) {
        EXPECT_FALSE(test::OwnedByUs(entry));
      }
    }
  }
}

// A FIFO (held open by a writer that sends nothing, so that a read would wait)
// or a folder named as a picture: refused at once with the entries of a file
// that cannot be opened or decoded, and the reason in the trace.
TEST_F(BitmapWorkingFiles, APictureThatIsNotARegularFileIsRefusedAtOnce) {
  const Entries jpegFailed = {"PrintBitmapFile>>>Start to send jpg image into the bitmap task.",
                              "PrintBitmapFile>>>The jpg format image load failed!"};
  const Entries bmpFailed = {"PrintBitmapFile>>Can not open bitmap image file"};
  struct InputCase {
    const char* name;
    const Entries& entries;
  };
  const InputCase cases[] = {
      {"fifo.jpg", jpegFailed},
      {"fifo.bmp", bmpFailed},
      {"folder.jpg", jpegFailed},
      {"folder.bmp", bmpFailed},
  };
  const fs::path trace = planted_ / "clean" / "trace.txt";
  test::SetEnvironmentValue("KESTRUNE_DEBUG", trace.string());
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = planted_ / "pictures" / c.name;
    fs::remove(trace);
    std::unique_ptr<test::FifoWriter> writer;
    if (test::KindAt(path) == FileKind::Fifo) {
      writer = std::make_unique<test::FifoWriter>(path);
      ASSERT_TRUE(writer->opened());
    }
    ASSERT_TRUE(printer_.clear());
    const std::size_t logged = library_->Log().size();
    fs::current_path(planted_ / "clean");
    std::atomic<int> result{-1};
    test::TestThread caller([&] { result = print_(path.string().c_str(), 0); });
    const bool returned = WaitUntil([&] { return result != -1; }, 5000);
    if (writer) writer->close();  // the end of the FIFO lets a waiting read return
    caller.join();
    fs::current_path(pictures_);
    const Entries log = library_->Log();
    Entries entries(log.begin() + static_cast<long>(logged), log.end());
    EXPECT_TRUE(returned) << "waited on the file";
    EXPECT_EQ(result, HS_FAIL);
    Entries intake = EntriesOf(entries, "PrintBitmapFile>");
    ASSERT_FALSE(intake.empty());
    EXPECT_EQ(intake.front(), "PrintBitmapFile>>>BmpFileName:" + path.string());
    intake.erase(intake.begin());
    EXPECT_EQ(intake, c.entries);
    EXPECT_NE(ReadWholeFile(trace).find(path.string() + " refused: not a regular file"),
              std::string::npos)
        << ReadWholeFile(trace);
  }
  test::SetEnvironmentValue("KESTRUNE_DEBUG", "");
}

}  // namespace
}  // namespace kestrune::testing
