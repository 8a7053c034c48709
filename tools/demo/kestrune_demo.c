/* An example checkout: the library through its C API only. Each step is one
 * run, as a checkout does it at the counter:
 *
 *   kestrune-demo weigh WHAT       read the scale once
 *   kestrune-demo tare             take what lies on the plate as the tare
 *   kestrune-demo receipt LOGO N   weigh, then print a receipt with the logo,
 *                                  the three text sizes and lines centred on
 *                                  N columns, and cut it
 *   kestrune-demo drawer           open the cash drawer
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "kestrune/kestrune.h"
#include "kestrune/kestrune_results.h"

/* The font sizes the printer tells apart: normal, GS ! 1 and GS ! 2. */
enum { kNormal = 0, kTall = 30, kLarge = 40 };

static const char* ResultName(int result) {
  return KestruneResultName(result, "another result");
}

static void Pause(int ms) {
  struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&pause, NULL);
}

/* The net weight in kg from the 16-character frame, or -1 when none is usable. */
static double Weigh(const char* what) {
  char frame[17] = {0};
  int result = read_standard(frame);
  printf("  read_standard (%s): %s, frame \"%.16s\"\n", what, ResultName(result), frame);
  if (result != HS_OK) return -1;
  char weight[8] = {0};
  memcpy(weight, frame + 1, 7);
  return atof(weight);
}

static int Tare(void) {
  char tare[7] = {0};
  int result = send_tare(tare);
  printf("  send_tare: %s, tare \"%.6s\" kg\n", ResultName(result), tare);
  return result == HS_OK ? 0 : 1;
}

static int Print(const char* text, int size) {
  int result = PrintText(text, size);
  if (result != HS_OK) printf("  PrintText \"%s\": %s\n", text, ResultName(result));
  return result == HS_OK;
}

/* Normal-size lines are centred by the checkout; the printer's settings
 * centre the large ones. */
static int Centred(const char* text, int columns) {
  char line[128];
  int length = (int)strlen(text);
  int pad = length < columns ? (columns - length) / 2 : 0;
  snprintf(line, sizeof line, "%*s%s", pad, "", text);
  return Print(line, kNormal);
}

static int Receipt(const char* logo, int columns) {
  double kg = Weigh("the goods for the receipt");
  if (kg < 0) return 1;
  const double pricePerKg = 2.40;
  char line[128];
  int ok = OpenPrinter() == HS_OK;
  printf("  OpenPrinter: %s\n", ok ? "HS_OK" : "HS_FAIL");
  int image = PrintBitmapFile(logo, 0);
  printf("  PrintBitmapFile (the logo): %s\n", ResultName(image));
  ok = ok && Print("KESTRUNE MARKET", kLarge) && Print("Fresh every day", kTall);
  ok = ok && Centred("12 Harbour Street", columns) && Centred("Till 1", columns);
  ok = ok && Print("", kNormal);
  snprintf(line, sizeof line, "Apples %.3f kg x %.2f/kg", kg, pricePerKg);
  ok = ok && Print(line, kNormal);
  snprintf(line, sizeof line, "TOTAL %.2f", kg * pricePerKg);
  ok = ok && Print(line, kTall);
  ok = ok && Centred("Thank you!", columns);
  int begin = BeginPrint(0);
  int cut = CutPaper(0);
  printf("  PrintText x 8, BeginPrint: %s, CutPaper: %s\n", ResultName(begin), ResultName(cut));
  /* A checkout goes on while its receipt prints; this one stays for the
   * printer thread, which takes one task a cycle and waits a second before
   * the cut. */
  Pause(4000);
  return ok && begin == HS_OK && cut == HS_OK ? 0 : 1;
}

static int Drawer(void) {
  int result = OpenCashDrawerEx();
  printf("  OpenCashDrawerEx: %s\n", ResultName(result));
  Pause(1000); /* on printer models the printer thread sends the pulse */
  return result == HS_OK ? 0 : 1;
}

int main(int argc, char** argv) {
  const char* step = argc > 1 ? argv[1] : "";
  if (strcmp(step, "weigh") == 0) return Weigh(argc > 2 ? argv[2] : "") < 0;
  if (strcmp(step, "tare") == 0) return Tare();
  if (strcmp(step, "receipt") == 0 && argc > 3) return Receipt(argv[2], atoi(argv[3]));
  if (strcmp(step, "drawer") == 0) return Drawer();
  fprintf(stderr, "usage: kestrune-demo weigh WHAT | tare | receipt LOGO COLUMNS | drawer\n");
  return 2;
}
