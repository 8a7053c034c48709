#pragma once
// Marks the functions that every weight reading runs. The compiler gathers
// them in one stretch of code (the hot text section of GCC and Clang), so that
// a call coming back from its wait for the board, with caches that other
// programs took over meanwhile, finds its code on fewer pages.
#if defined(__GNUC__)
#define KESTRUNE_HOT_PATH [[gnu::hot]]
#else
#define KESTRUNE_HOT_PATH
#endif
