#pragma once
// A named memory block shared by the processes of the current user (and, on
// Windows, of the current session) that map it. The block is zero-filled
// whenever a process maps it while no other process has it mapped, so a block
// left behind by processes that were killed starts afresh.
//
// The object is constant-initialised and trivially destructible: it is mapped
// and unmapped only by explicit calls, never by a destructor that the C++
// runtime would run on its own schedule at exit while other threads may still
// use the block.
#include <cstddef>
#include <type_traits>

namespace kestrune::platform {

enum class MappingHealth { Intact, Short, Unlinked };

class SharedMemory {
 public:
  constexpr SharedMemory() = default;
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  // name: letters, digits, '-' and '_' only; the backend scopes it to the user.
  bool open(const char* name, std::size_t size);
  void close();
  void* data() const { return data_; }
  // Whether the block is still whole and still the one its name opens:
  // another program of the same user may cut it short (a use of a page past
  // the cut would fault) or remove its name (processes that open it later
  // get another block). One fstat on POSIX; always Intact on Windows, where a
  // mapping keeps its size and its name for as long as a handle is open.
  MappingHealth health() const;

 private:
  bool openOnce(const char* path, std::size_t size);

  void* data_ = nullptr;
  std::size_t size_ = 0;
  long long handle_ = -1;
};

static_assert(std::is_trivially_destructible_v<SharedMemory>);

}  // namespace kestrune::platform
