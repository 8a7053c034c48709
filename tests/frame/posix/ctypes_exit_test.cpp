// Python's ctypes loads the library with dlopen and never unloads it; the
// interpreter must still end cleanly, also with a thread inside a library call.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "harness/child_process.h"
#include "harness/library_copy.h"
#include "harness/shared_record_view.h"
#include "harness/test_instance.h"

namespace kestrune::test {
namespace {

constexpr const char* kPython = "/usr/bin/python3";

// A sanitizer's runtime must come first in the process, which a plain
// interpreter cannot give a library built with it (GCC's macros, Clang's
// features).
#ifndef __has_feature
#define __has_feature(feature) 0
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || \
    __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif

// argv: LIBRARY MODE; answers "loaded", then ends when its input does.
constexpr const char* kScript = R"(
import ctypes, sys, threading
lib = ctypes.CDLL(sys.argv[1])
if sys.argv[2] == "busy":
    started = threading.Event()
    def calls():
        frame = ctypes.create_string_buffer(64)
        while True:
            lib.read_standard(frame)
            started.set()
    threading.Thread(target=calls, daemon=True).start()
    started.wait(20)
print("loaded", flush=True)
sys.stdin.readline()
)";

class CtypesHost : public ::testing::TestWithParam<const char*> {};

TEST_P(CtypesHost, ExitsCleanlyWithTheLibraryLoaded) {
  if (!std::filesystem::exists(kPython)) GTEST_SKIP() << kPython << " is not installed";
  if (kSanitizedBuild) GTEST_SKIP() << "the library is built with a sanitizer runtime";
  const FreshInstance instance;
  const LibraryCopy copy(CopyConfiguration::Quiet);
  ASSERT_TRUE(copy.ready()) << "KESTRUNE_TEST_LIBRARY names no library to copy";
  ChildProcess python(kPython, {"-c", kScript, copy.path(), GetParam()});
  ASSERT_TRUE(python.started());
  ASSERT_EQ(python.readLine(), "loaded");
  SharedRecordView record(instance.name());
  ASSERT_TRUE(record.mapped());
  EXPECT_EQ(record.attachCount(), 1u);
  ASSERT_TRUE(python.sendLine("done"));
  EXPECT_EQ(python.waitForExit(), 0) << "the interpreter did not end cleanly";
  EXPECT_EQ(record.attachCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, CtypesHost, ::testing::Values("idle", "busy"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace kestrune::test
