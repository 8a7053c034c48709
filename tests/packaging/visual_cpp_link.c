/* Linked as Visual C++ links (clang for the MSVC target, lld-link, /SAFESEH as
 * link.exe does for x86) against the kit's kestrune.lib, with nothing but the
 * header: both conventions reach their export and return the stubs' fixed
 * values. A wrong convention leaves the stack unbalanced and the program
 * crashes instead of returning 0. No C runtime: the entry point's result is
 * the exit code. */
#include <kestrune/kestrune.h>

int KestruneEntry(void) {
  int failures = 0;
  for (int i = 0; i < 1000; ++i) {
    failures += ShowProduct(i, 2, 3, 4, 5, 6) != HS_FAIL;
    failures += ShowProduct_stdcall(i, 2, 3, 4, 5, 6) != HS_OK;
    failures += ShowBalance(i, 2, 3) != HS_OK;
    failures += ShowBalance_stdcall(i, 2, 3) != HS_OK;
  }
  return failures == 0 ? 0 : 1;
}
