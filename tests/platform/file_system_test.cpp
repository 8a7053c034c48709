// The platform's safe open and removal on what a test can make itself on both
// systems: a working file of ours is written over or replaced, a folder at
// its name is refused and kept (never removed, even empty), a folder is never
// opened as a file, and new working files are for their owner and group only.
// Links, FIFOs and other users' files: bitmap_working_files_test.
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/file_kind.h"
#include "support/temp_dir.h"

namespace kestrune::platform {
namespace {

namespace fs = std::filesystem;
using test::FileKind;

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Writes `bytes` through the opened file and closes it; false when refused.
bool WriteThrough(const fs::path& path, const char* mode, const std::string& bytes) {
  std::FILE* file = OpenFile(path.string(), mode, FileRole::Working);
  if (file == nullptr) return false;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  return std::fclose(file) == 0;
}

class FileSystemTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  fs::path file_ = dir_.Path() / "monochrome.bmp";
};

TEST_F(FileSystemTest, AWorkingFileOfOursIsWrittenOverOrReplaced) {
  EXPECT_FALSE(WriteThrough(file_, "r+b", "new")) << "r+b makes no file";
  EXPECT_EQ(test::KindAt(file_), FileKind::None);

  ASSERT_TRUE(WriteThrough(file_, "wb", "first"));
  EXPECT_EQ(Bytes(file_), "first");
  const int bits = test::PermissionBits(file_);
  if (bits != -1) {
    EXPECT_EQ(bits & ~0640, 0) << std::oct << bits;
  }

  ASSERT_TRUE(WriteThrough(file_, "r+b", "FI"));
  EXPECT_EQ(Bytes(file_), "FIrst") << "written over in place";
  ASSERT_TRUE(WriteThrough(file_, "wb", "x"));
  EXPECT_EQ(Bytes(file_), "x") << "replaced whole";
}

TEST_F(FileSystemTest, AFolderIsNeitherOpenedNorRemoved) {
  fs::create_directory(file_);  // empty: std::remove would take it
  for (const char* mode : {"rb", "r+b", "wb"}) {
    SCOPED_TRACE(mode);
    EXPECT_FALSE(WriteThrough(file_, mode, ""));
    EXPECT_EQ(test::KindAt(file_), FileKind::Directory);
  }
  EXPECT_EQ(OpenFile(file_.string(), "rb"), nullptr) << "a folder read as a file";
  RemoveWorkingFile(file_.string());
  EXPECT_EQ(test::KindAt(file_), FileKind::Directory);
}

TEST_F(FileSystemTest, OnlyAWorkingFileOfOursIsRemoved) {
  RemoveWorkingFile(file_.string());  // nothing there: nothing happens
  Write(file_, "ours");
  RemoveWorkingFile(file_.string());
  EXPECT_EQ(test::KindAt(file_), FileKind::None);
}

}  // namespace
}  // namespace kestrune::platform
