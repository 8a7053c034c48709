/* A checkout's view of the library: weigh, tare, zero, print a receipt and open
 * the drawer on whatever scale board and printer the configuration names (the
 * simulators in the demo). */
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "kestrune/kestrune.h"

static const char* ResultName(int result) {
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
      return "";
  }
}

static void Weigh(const char* what) {
  char frame[17] = {0};
  int result = read_standard(frame);
  printf("read_standard (%s): %-12s frame \"%.16s\"\n", what, ResultName(result), frame);
}

int main(int argc, char** argv) {
  const char* step = argc > 1 ? argv[1] : "all";
  if (strcmp(step, "stubs") == 0 || strcmp(step, "all") == 0) {
    printf("ShowProduct %d, ShowProduct_stdcall %d, read_baseinfo %d, SetPrintSpeed %d\n",
           ShowProduct(0, 0, 0, 0, 0, 0), ShowProduct_stdcall(0, 0, 0, 0, 0, 0), read_baseinfo(0),
           SetPrintSpeed(3));
  }
  if (strcmp(step, "open") == 0 || strcmp(step, "all") == 0)
    printf("OpenADCom: %d\n", OpenADCom(6, 9600));
  if (strcmp(step, "weigh") == 0 || strcmp(step, "all") == 0) Weigh(argc > 2 ? argv[2] : "");
  if (strcmp(step, "tare") == 0 || strcmp(step, "all") == 0) {
    char tare[7] = {0};
    int result = send_tare(tare);
    printf("send_tare: %s, tare \"%.6s\"\n", ResultName(result), tare);
    strcpy(tare, "1.5000");
    result = send_pre_tare(tare);
    printf("send_pre_tare(\"1.5000\"): %s, tare \"%.6s\"\n", ResultName(result), tare);
    result = clear_tare(tare);
    printf("clear_tare: %s, tare \"%.6s\"\n", ResultName(result), tare);
  }
  if (strcmp(step, "zero") == 0 || strcmp(step, "all") == 0)
    printf("send_zero: %s\n", ResultName(send_zero()));
  if (strcmp(step, "receipt") == 0 || strcmp(step, "all") == 0) {
    /* Each call only queues; the library's printer thread prints the receipt. */
    printf("OpenPrinter: %s\n", ResultName(OpenPrinter()));
    printf("PrintText (large): %s\n", ResultName(PrintText("KESTRUNE MARKET", 45)));
    printf("PrintText (tall): %s\n", ResultName(PrintText("Receipt 0042", 35)));
    printf("PrintText: %s\n", ResultName(PrintText("Apples 1.235 kg x 2.40   2.96", 0)));
    printf("PrintText: %s\n", ResultName(PrintText("Total                    2.96", 0)));
    printf("BeginPrint: %s\n", ResultName(BeginPrint(0)));
    printf("CutPaper: %s\n", ResultName(CutPaper(0)));
    /* A checkout keeps running while its receipt prints; the demo stays a
     * few seconds for the printer thread, which needs a cycle for the text
     * and one for the cut (with its second of wait). */
    struct timespec pause = {3, 0};
    nanosleep(&pause, NULL);
  }
  if (strcmp(step, "drawer") == 0 || strcmp(step, "all") == 0) {
    printf("OpenCashDrawerEx: %s\n", ResultName(OpenCashDrawerEx()));
    /* On the printer models the pulse is sent by the printer thread. */
    struct timespec pause = {1, 0};
    nanosleep(&pause, NULL);
  }
  return 0;
}
