/* A small checkout: weighs the goods, prints the receipt, cuts it and opens
 * the drawer, through the library's C API. It stays until its input ends
 * (Enter, then Ctrl-D), so that the printer thread can finish the receipt. */
#include <kestrune/kestrune.h>
#include <kestrune/kestrune_results.h>
#include <stdio.h>
#include <string.h>

static const char* ResultName(int result) {
  return KestruneResultName(result, "unknown");
}

int main(void) {
  printf("kestrune %s\n", KESTRUNE_VERSION);

  /* The frame: status digit, 7-character weight, "P", 7-character tare. */
  char frame[17] = {0};
  int result = read_standard(frame);
  printf("read_standard: %s \"%.16s\"\n", ResultName(result), frame);
  if (result != HS_OK) return 1;
  char weight[8] = {0};
  memcpy(weight, frame + 1, 7);

  char line[64];
  snprintf(line, sizeof line, "Apples %s kg", weight);
  const char* receipt[] = {"KESTRUNE MARKET", line, "Thank you"};
  const int sizes[] = {35, 0, 0};
  for (int i = 0; i < 3; ++i) {
    result = PrintText(receipt[i], sizes[i]);
    printf("PrintText: %s\n", ResultName(result));
    if (result != HS_OK) return 1;
  }
  /* These only queue; the library's printer thread prints in its own time,
   * while the checkout goes on: here it waits for the end of its input. */
  printf("BeginPrint: %s\n", ResultName(BeginPrint(0)));
  printf("CutPaper: %s\n", ResultName(CutPaper(0)));
  printf("OpenCashDrawerEx: %s\n", ResultName(OpenCashDrawerEx()));
  fflush(stdout);
  while (getchar() != EOF) {
  }
  return 0;
}
