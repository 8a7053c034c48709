/* Kestrune: scale board, receipt printer and cash drawer of a point-of-sale terminal.
 *
 * Every operation exists twice: under its plain name with the C calling
 * convention and as NAME_stdcall with the standard Windows convention (on x64
 * Windows and on Linux both use the platform's only convention). A twin does
 * exactly what its plain name does and returns the same result. The integer
 * arguments and results are 32-bit ints; pointers have the width of the
 * process (32-bit in the 32-bit DLL, 64-bit in the x64 one); texts are
 * zero-terminated single-byte strings unless a fixed length is given. No
 * operation shows a message or lets an exception out: every failure is a result
 * code, and a line in the scale or printer log when that log is on.
 *
 * Synchronous or queued:
 * - The scale operations (OpenADCom, CloseADCom, read_standard, send_zero,
 *   send_tare, set_tare_bykey, send_pre_tare, clear_tare, and OpenCashDrawerEx
 *   on a KB1) run on the caller's thread and return when the scale board has
 *   answered or the wait for it has ended.
 * - The printer operations (PrintText, PrintTextByPaperWidth, BeginPrint,
 *   CutPaper, PrintBitmapFile, and OpenCashDrawerEx on the printer models) only
 *   queue work and return at once. One printer thread per process (the worker,
 *   started by the first successful OpenPrinter) sends it later, one task per
 *   cycle of about 250 ms. HS_OK means "queued", not "printed". Work still queued
 *   when the process ends or unloads the library is lost: a program must keep
 *   running until the worker has sent it.
 *
 * Threads and processes: any operation may be called from any thread. The scale
 * operations of a process run one at a time; the scale port is opened
 * exclusively, so while one process has it open the scale operations of other
 * processes cannot open it and fail. The printer operations may be called from
 * several threads and from several processes at once: each process has its own
 * queue and worker, and the workers take turns on the printer port.
 *
 * Settings (ports, terminal model, printing options) come from the file
 * DalvexKestrune.xml beside the library: docs/configuration.md. The full
 * reference, with a table of all operations: docs/api.md. */
#ifndef KESTRUNE_KESTRUNE_H
#define KESTRUNE_KESTRUNE_H

/* The release this header belongs to; the build refuses to run when it differs
 * from the project's version. */
#define KESTRUNE_VERSION_MAJOR 0
#define KESTRUNE_VERSION_MINOR 1
#define KESTRUNE_VERSION_PATCH 0
#define KESTRUNE_VERSION "0.1.0"

#if defined(_WIN32)
#define KESTRUNE_CDECL __cdecl
#define KESTRUNE_STDCALL __stdcall
#if defined(KESTRUNE_BUILDING)
#define KESTRUNE_API
#else
#define KESTRUNE_API __declspec(dllimport)
#endif
/* winspool.h maps OpenPrinter to OpenPrinterA; this library's export is the plain name. */
#ifdef OpenPrinter
#undef OpenPrinter
#endif
#else
#define KESTRUNE_CDECL
#define KESTRUNE_STDCALL
#define KESTRUNE_API __attribute__((visibility("default")))
#endif

/* Result codes. OpenADCom and CloseADCom return 1 or 0 instead. send_zero
 * returns -2 and send_tare and set_tare_bykey return -1 when the scale port
 * cannot be opened: the same numbers as HS_OVERLOAD and HS_UNDERLOAD, told apart
 * by the operation that returned them (clear_tare: see there). */
#define HS_OK 240          /* done, or queued for the printer thread */
#define HS_FAIL 255        /* failed (see each operation) */
#define HS_NO_ACK 1        /* the scale board did not acknowledge the command */
#define HS_UNDERLOAD (-1)  /* read_standard: the weight is below the range */
#define HS_OVERLOAD (-2)   /* read_standard: the weight is above the range */
#define HS_TARE_REJECTED 3 /* the scale board did not acknowledge the preset tare */
#define HS_BAD_TARE_TEXT 4 /* the tare text holds a character other than space, point, digit */
#define HS_NO_WEIGHT 5     /* no weight frame came after an acknowledged tare */

#ifdef __cplusplus
extern "C" {
#endif

/* Declares NAME with the C convention and NAME_stdcall with the standard one. */
#define KESTRUNE_OP(ret, name, params)         \
  KESTRUNE_API ret KESTRUNE_CDECL name params; \
  KESTRUNE_API ret KESTRUNE_STDCALL name##_stdcall params;

/* Receipt printer */
/* OpenPrinter: makes the receipt printer usable by this process. Synchronous.
 * The printer operations call it themselves the first time, so a program need
 * not; calling it again applies an edited configuration file to the printer.
 * It waits (in 43 ms steps, without limit) while another process holds the
 * printer port, reloads DalvexKestrune.xml, publishes the printer settings to
 * every process of the terminal, reopens the port (and sends the printer's
 * initialise and paper-width commands) only when the file changed since its
 * last load, and starts the printer thread the first time (then waits 200 ms).
 * Returns HS_OK, or HS_FAIL when: the configuration file can be neither loaded
 * nor written (no settings); a printer setting is 20 characters or longer; the
 * file changed and the printer port cannot be opened; all 64 process slots of
 * the terminal are taken; the printer thread cannot be started. With an
 * unchanged file the port is not opened here, so HS_OK does not mean that a
 * printer answers: the worker keeps trying, and queued work waits for it. */
KESTRUNE_OP(int, OpenPrinter, (void))
/* ClosePrinterEx: returns HS_OK. Synchronous and brief. Despite its name it
 * closes nothing: it does not wait for queued work, does not close the port and
 * does not stop the printer thread; work queued before or after it is printed
 * as usual. Kept for applications that call it. */
KESTRUNE_OP(int, ClosePrinterEx, (void))
/* PrintText: queues one line of text for the next receipt. Queued: nothing is
 * printed until BeginPrint. text: zero-terminated, its bytes go to the printer
 * as they are (an empty text is a line of length 0). fontSize: below 30 normal
 * size, with no line end added unless POSPrinter/Auto0D0A is Enable (end the
 * text in "\n" yourself otherwise); 30 to 39 double height (GS ! 1); 40 and more
 * triple height (GS ! 2); each big line ends in a line end and resets the size,
 * and is centred when AutoCenter30 or AutoCenter40 is Enable (models KA1, KA2,
 * KB1, KC1, KC2, KD1). Opens the printer first when this process has not
 * (OpenPrinter, then 100 ms).
 * Returns HS_OK when queued, or HS_FAIL when: the printer cannot be opened (see
 * OpenPrinter); the printer thread found the printer not ready (cover open, out
 * of paper: KA1, KA2, KC1, KC2 with the status check on), until it is ready
 * again; text is NULL; no memory; 10239 lines are queued and not yet printed.
 * Safe from several threads and processes. */
KESTRUNE_OP(int, PrintText, (const char* text, int fontSize))
/* BeginPrint: makes every line queued by PrintText since the previous
 * BeginPrint one receipt, a task for the printer thread, which prints it in one
 * of its next cycles (a BeginPrint with no new line prints nothing). Queued.
 * unused: ignored. Opens the printer first when this process has not
 * (OpenPrinter, then 200 ms). Returns HS_OK when queued, or HS_FAIL when the
 * printer cannot be opened or reports a fault. While 100 tasks are waiting it
 * waits (in 19 ms steps) for the worker to take one. */
KESTRUNE_OP(int, BeginPrint, (int unused))
/* PrintTextByPaperWidth: PrintText(text, fontSize); unused is ignored. */
KESTRUNE_OP(int, PrintTextByPaperWidth, (const char* text, int fontSize, int unused))
/* PrintBitmapFile: queues a picture. path: a JPEG, a 24-bit BMP or a one-bit
 * BMP, chosen by the name's last four characters (".jpg" or ".bmp", letters in
 * either case). unused: ignored. The picture is converted on the caller's thread
 * (a JPEG leaves "jpgbmp24.bmp" and "monochrome.bmp", a 24-bit BMP
 * "monochrome.bmp", in the process's current folder, which must be writable);
 * printing is queued for the printer thread. Opens the printer first when this
 * process has not (OpenPrinter, then 200 ms). Returns HS_OK when queued, or
 * HS_FAIL when: the printer cannot be opened or is not ready (as for PrintText);
 * path is NULL, 260 characters or longer, or ends otherwise (".jpeg", ".png");
 * the file cannot be read or decoded; the BMP is of a kind not taken (not 24-bit
 * or one-bit, compressed, top-down: docs/api.md); the picture is wider than 4096
 * dots, taller than 32768 rows or over 16777216 pixels; "monochrome.bmp" cannot
 * be written; with other processes attached, another process converted a
 * picture for all of 101 checks 49 ms apart (about 5 s). Safe from several
 * threads and processes (one conversion at a time). */
KESTRUNE_OP(int, PrintBitmapFile, (const char* path, int unused))
/* CutPaper: queues a paper cut (ESC m), sent by the printer thread after the
 * tasks queued before it and a 1 s wait. Queued. unused: ignored. Opens the
 * printer first when this process has not (OpenPrinter, then 200 ms). Returns
 * HS_OK when queued, or HS_FAIL when the printer cannot be opened or reports a
 * fault. */
KESTRUNE_OP(int, CutPaper, (int unused))

/* Scale board */
/* send_zero: sets the scale's zero point (ZERO, then CALZ when ZERO was not
 * acknowledged). Synchronous, 200 to 300 ms. Returns HS_OK when acknowledged (and
 * on a KG1, where nothing is sent), HS_NO_ACK when neither command was, or -2
 * when the scale port cannot be opened or no scale board answers on it. */
KESTRUNE_OP(int, send_zero, (void))
/* send_tare: takes the load on the plate as tare. Synchronous, a few hundred
 * milliseconds.
 * tare: a buffer of at least 6 bytes, or NULL (then nothing is written back).
 * It is first set to "00.000" and, on models with a preset tare (KC1, KC2, KD1,
 * KE1, KF1), a zero preset tare is sent (" 0.000" on the others); then TARE. On
 * HS_OK it holds the tare of the board's next weight frame: 6 characters, or 5
 * and its old sixth byte when the board's tare text begins with a space; no
 * terminating zero is written. Returns HS_OK (also on a KG1: nothing is sent,
 * the buffer is untouched), HS_NO_ACK when TARE was not acknowledged,
 * HS_NO_WEIGHT when no weight frame followed, or -1 when the scale port cannot
 * be opened or no scale board answers on it. */
KESTRUNE_OP(int, send_tare, (char* tare))
/* read_standard: the weight now on the plate, judged against the model's range.
 * Synchronous: one purge and the board's next frame (a first call also opens and
 * probes the port, at least 200 ms). frame: a buffer of at least 16 bytes, which
 * receives the weight frame: status digit, 7-character weight, "P", 7-character
 * tare ("101.2350P00.0000"), no terminating zero (use 17 bytes to make it a
 * string). Status "1", "3", "5", "7" are stable readings.
 * Returns HS_OK (in range), HS_UNDERLOAD (below the range: a negative weight),
 * HS_OVERLOAD (above the range), each with the frame written; or HS_FAIL when
 * the scale port cannot be opened or no scale board answers, when no weight
 * frame came (a silent or garbled board: never reported as a zero weight), when
 * frame is NULL, or when the weight text is unusable (frame written). The range:
 * KC1, KC2, KD1, KE1 up to 15.045 kg gross; KF1 up to 60 kg gross; KG1 the
 * board's own range code; KA1, KA2, KB1 and other models a weight up to 15.045,
 * a negative one under, the board's overload text ("--O") over, and any other
 * weight text (20 kg too) unusable. */
KESTRUNE_OP(int, read_standard, (char* frame))
/* clear_tare: removes the tare. tare: a buffer of at least 6 bytes, or NULL;
 * it is set to "00.000", then KC1, KC2, KE1 send a zero preset tare and return
 * what send_pre_tare returns; the other models run send_tare and return what it
 * returns (-1 included). On a KG1: HS_OK, nothing sent, buffer untouched.
 * Synchronous. */
KESTRUNE_OP(int, clear_tare, (char* tare))
/* OpenADCom: opens the scale port and checks that a scale board answers there.
 * Synchronous, at least 200 ms when it probes. The scale operations call it
 * themselves, so a program need not. port, baudRate: ignored; the port
 * (Scale/PortName, COM1 to COM255) and the rate (Scale/BaudRate) come from
 * DalvexKestrune.xml, which it reloads at every call. Returns 1 when a board
 * answered on the port (now or before), 0 when: the port name does not begin
 * with "COM"; the port cannot be opened (missing, or in use by another program
 * or process); nothing arrives on it; what arrives is no weight frame. */
KESTRUNE_OP(int, OpenADCom, (int port, int baudRate))
/* CloseADCom: closes the scale port; returns 1, also when it was not open. The
 * next scale operation opens it again. Synchronous. */
KESTRUNE_OP(int, CloseADCom, (void))
/* set_tare_bykey: the same operation as send_tare, with the same results. */
KESTRUNE_OP(int, set_tare_bykey, (char* tare))
/* send_pre_tare: sets a tare given as text. Synchronous, a few hundred
 * milliseconds.
 * tare: a buffer of at least 6 bytes. In: 6 characters, each a space, a point
 * or a digit, in kilograms ("12.345", or "1.5000", sent as " 1.500"); NULL
 * sends " 0.000". Out, on HS_OK: the tare of the board's next weight frame, as
 * for send_tare. Returns HS_OK (also on a KG1, where nothing is sent; and on
 * models without a preset tare, KA1, KA2, KB1 and unknown ones, where the
 * buffer is set to " 0.000" and nothing is sent), HS_FAIL when the scale port
 * cannot be opened or no scale board answers, HS_BAD_TARE_TEXT when the text
 * holds another character, HS_TARE_REJECTED when the board did not acknowledge
 * the tare, HS_NO_WEIGHT when no weight frame followed. */
KESTRUNE_OP(int, send_pre_tare, (char* tare))

/* Cash drawer */
/* OpenCashDrawerEx: opens the cash drawer. KB1 (drawer on the scale board):
 * synchronous OPEN exchange, HS_OK when the board acknowledged it, HS_FAIL when
 * it did not or the scale port cannot be opened. KA1, KA2, KC1, KC2, KD1 (drawer
 * on the printer): queues the drawer pulse for the printer thread, HS_OK when
 * queued, HS_FAIL when the printer cannot be opened or reports a fault. Other
 * models (KE1, KF1, KG1, an unknown or empty model): HS_FAIL. */
KESTRUNE_OP(int, OpenCashDrawerEx, (void))

/* Stubs, kept for applications written for older terminals: each takes its
 * arguments, does nothing, touches no state and returns the fixed value given. */
/* Stub: returns 255 (HS_FAIL); ShowProduct_stdcall returns 240 (HS_OK). */
KESTRUNE_OP(int, ShowProduct, (int, int, int, int, int, int))
/* Stub: returns 255 (HS_FAIL), under both names. */
KESTRUNE_OP(int, read_baseinfo, (int))
/* Stub: returns 240 (HS_OK). */
KESTRUNE_OP(int, SetInvoiceParameter, (int, int))
/* Stub: returns 240 (HS_OK). */
KESTRUNE_OP(int, ShowBalance, (int, int, int))
/* Stub: returns 240 (HS_OK). */
KESTRUNE_OP(int, PrintLabelImage, (int, int, int, int))
/* Stub: returns 240 (HS_OK). */
KESTRUNE_OP(int, ShowDisplayText, (int, int, int, int))
/* Stub: returns 240 (HS_OK). */
KESTRUNE_OP(int, SetUSBPrinterDirection, (int))
/* Stub: returns 240 (HS_OK). */
KESTRUNE_OP(int, SetTakeupMotorDirection, (int))
/* Stub: returns 240 (HS_OK). */
KESTRUNE_OP(int, SetRealPrintHeaderWidth, (int))
/* Stub: returns 240 (HS_OK). */
KESTRUNE_OP(int, SetHeaderReserveRows, (int))
/* Stub: returns 240 (HS_OK). */
KESTRUNE_OP(int, SetDataRows, (int))
/* Stub: returns 240 (HS_OK). */
KESTRUNE_OP(int, SetPrintContrast, (int))
/* Stub: returns 240 (HS_OK). */
KESTRUNE_OP(int, SetPrintSpeed, (int))
/* Stub: returns 240 (HS_OK). */
KESTRUNE_OP(int, SetPrintOffset, (int))
/* Stub: returns 240 (HS_OK). */
KESTRUNE_OP(int, SetDefaultPaperWidth, (int))
/* Stub: returns 240 (HS_OK). */
KESTRUNE_OP(int, SetTakeLabelSensor, (int))
/* Stub: returns 240 (HS_OK). */
KESTRUNE_OP(int, SetScaleType, (int))
/* Stub: returns 240 (HS_OK). */
KESTRUNE_OP(int, switchResolution, (int))
/* Stub: returns 240 (HS_OK). */
KESTRUNE_OP(int, OpenDisplay, (int))
/* Stub: returns 240 (HS_OK). */
KESTRUNE_OP(int, ShowOrHideForm, (int))
/* Stub: returns 240 (HS_OK). */
KESTRUNE_OP(int, IncreaseResolution, (int))
/* Stub: returns 240 (HS_OK). */
KESTRUNE_OP(int, SetDTRControl, (int))
/* Stub: returns 240 (HS_OK). */
KESTRUNE_OP(int, SetUnitPrice, (int))
/* Stub: returns 240 (HS_OK). */
KESTRUNE_OP(int, DisplayUpdate, (void))
/* Stub: returns 240 (HS_OK). */
KESTRUNE_OP(int, ClearDTRControl, (void))
/* Stub: returns nothing. */
KESTRUNE_OP(void, DisaplayWeight, (int))
/* Stub: returns nothing. */
KESTRUNE_OP(void, DisplayTare, (int))
/* Stub: returns nothing. */
KESTRUNE_OP(void, DisplayUnitPrice, (int))
/* Stub: returns nothing. */
KESTRUNE_OP(void, DisplayTotalPrice, (int))
/* Stub: returns nothing. */
KESTRUNE_OP(void, DisplayText, (int))

#undef KESTRUNE_OP

#ifdef __cplusplus
}
#endif

#endif
