/* The checkout of examples/c as a Visual C++ program is built: windows.h
 * first (Wine's headers, as the Windows SDK's), then the kit's header; clang
 * for the MSVC target and lld-link against the kit's kestrune.lib, x86 or x64.
 * It weighs, prints the receipt, cuts it and opens the drawer on the virtual
 * terminal, and says so as examples/c/checkout.c does. No C runtime: the
 * console through kernel32, and the entry point ends the process. */
/* windows.h before the kit's header, as a Windows program has them: winspool.h
 * makes OpenPrinter a macro there, which kestrune.h takes back. */
/* clang-format off */
#include <windows.h>
/* clang-format on */
#include <kestrune/kestrune.h>
#include <kestrune/kestrune_results.h>

static HANDLE output;

static void Say(const char* text, DWORD length) {
  DWORD written = 0;
  WriteFile(output, text, length, &written, NULL);
}

static DWORD Length(const char* text) {
  DWORD length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

static void SayResult(const char* operation, int result) {
  const char* name = KestruneResultName(result, "unknown");
  Say(operation, Length(operation));
  Say(": ", 2);
  Say(name, Length(name));
  Say("\n", 1);
}

void KestruneEntry(void) {
  output = GetStdHandle(STD_OUTPUT_HANDLE);
  Say("kestrune " KESTRUNE_VERSION "\n", Length("kestrune " KESTRUNE_VERSION "\n"));

  char frame[17] = {0};
  int result = read_standard(frame);
  const char* name = KestruneResultName(result, "unknown");
  Say("read_standard: ", 15);
  Say(name, Length(name));
  Say(" \"", 2);
  Say(frame, 16);
  Say("\"\n", 2);
  if (result != HS_OK) ExitProcess(1);

  char line[] = "Apples 0000000 kg";
  for (int i = 0; i < 7; ++i) line[7 + i] = frame[1 + i];
  const char* receipt[] = {"KESTRUNE MARKET", line, "Thank you"};
  const int sizes[] = {35, 0, 0};
  for (int i = 0; i < 3; ++i) {
    result = PrintText(receipt[i], sizes[i]);
    SayResult("PrintText", result);
    if (result != HS_OK) ExitProcess(1);
  }
  SayResult("BeginPrint", BeginPrint(0));
  SayResult("CutPaper", CutPaper(0));
  SayResult("OpenCashDrawerEx", OpenCashDrawerEx_stdcall());

  /* The printer thread prints in its own time: stay until the input ends. */
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  char byte;
  DWORD got = 0;
  while (ReadFile(input, &byte, 1, &got, NULL) && got == 1) {
  }
  ExitProcess(0);
}
