#pragma once
// The raster blocks' memory, kept from one print to the next: a block the
// worker has sent (or a rollback has emptied) waits here for a later block
// that fits it, so that a print neither allocates its blocks nor first touches
// their pages (a fault per page, a tenth of a large print, and on Windows a
// fresh mapping for every block above half a megabyte). At most kKeptBlocks
// blocks and kKeptBytes bytes are kept; what does not fit is freed. Guarded by
// a lock of its own, innermost: the worker gives blocks back holding no other.
#include <cstddef>

namespace kestrune::printer {

inline constexpr std::size_t kKeptBlocks = 16;
// The blocks of the largest picture that is printed (bitmap/bmp_format.h's bounds:
// 2 MiB of one-bit rows) and a little more.
inline constexpr std::size_t kKeptBytes = std::size_t{4} << 20;

// A block of at least `length` bytes: a kept one of the smallest capacity that
// fits without wasting more than its length again, else a new one from the
// installed allocator (BlockAllocator below). While a test's
// allocator is installed every block comes from it, so that its count of
// allocations stays exact. Null when there is no memory.
void* TakeBlock(std::size_t length);
// Gives a block of TakeBlock back (null is ignored).
void GiveBackBlock(void* block);
// Frees every kept block (unload).
void FreeKeptBlocks();
// Forgets the kept blocks without freeing them (process attach: nothing is
// kept yet, whatever the memory holds).
void ForgetKeptBlocks();

// Allocator of new blocks (std::malloc unless a test sets another to make the
// n-th allocation fail; while one is set, every block comes from it rather than
// from the kept ones); blocks are freed with std::free.
using BlockAllocator = void* (*)(std::size_t);
void SetBlockAllocator(BlockAllocator allocator);  // null: std::malloc

// Test view: how many blocks and bytes are kept.
std::size_t KeptBlockCount();
std::size_t KeptBlockBytes();

}  // namespace kestrune::printer
