/* Kestrune result names: the text of each HS_ result code, for programs that
 * print or log what a call returned. Header only (nothing more is exported);
 * valid C89, C99 and C++. */
#ifndef KESTRUNE_KESTRUNE_RESULTS_H
#define KESTRUNE_KESTRUNE_RESULTS_H

#include "kestrune.h"

#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 199901L)
#define KESTRUNE_RESULTS_INLINE static inline
#elif defined(__GNUC__)
#define KESTRUNE_RESULTS_INLINE static __inline__
#elif defined(_MSC_VER)
#define KESTRUNE_RESULTS_INLINE static __inline
#else
#define KESTRUNE_RESULTS_INLINE static
#endif

/* "HS_OK" for HS_OK and so on; `otherwise` for any other value (which may be
 * NULL). Operations that return -1 or -2 for a scale port that cannot be opened
 * share those values with HS_UNDERLOAD and HS_OVERLOAD: tell them apart by the
 * operation. */
KESTRUNE_RESULTS_INLINE const char* KestruneResultName(int result, const char* otherwise) {
  switch (result) {
    case HS_OK:
      return "HS_OK";
    case HS_FAIL:
      return "HS_FAIL";
    case HS_NO_ACK:
      return "HS_NO_ACK";
    case HS_UNDERLOAD:
      return "HS_UNDERLOAD";
    case HS_OVERLOAD:
      return "HS_OVERLOAD";
    case HS_TARE_REJECTED:
      return "HS_TARE_REJECTED";
    case HS_BAD_TARE_TEXT:
      return "HS_BAD_TARE_TEXT";
    case HS_NO_WEIGHT:
      return "HS_NO_WEIGHT";
    default:
      return otherwise;
  }
}

#undef KESTRUNE_RESULTS_INLINE

#endif /* KESTRUNE_KESTRUNE_RESULTS_H */
