// A small checkout: weighs, prints the receipt, cuts it and opens the drawer.
// It stays until its input ends, so that the library's printer thread can
// finish the receipt. The text goes in the printer's character table,
// Terminal.CodePage (KESTRUNE_CODE_PAGE, else PC437).
using System;
using Kestrune;

static class Checkout {
  static int Main() {
    string frame;
    Result result = Terminal.ReadWeight(out frame);
    Console.WriteLine("read_standard: {0} \"{1}\"", result, frame);
    if (result != Result.HS_OK) return 1;
    string[] lines = { "KESTRUNE MARKET", "Apples " + frame.Substring(1, 7) + " kg", "Thank you",
                       "Merci, \u00e0 bient\u00f4t" };
    int[] sizes = { 35, 0, 0, 0 };
    for (int i = 0; i < lines.Length; ++i) {
      result = Terminal.PrintText(lines[i], sizes[i]);
      Console.WriteLine("PrintText: {0}", result);
      if (result != Result.HS_OK) return 1;
    }
    Console.WriteLine("BeginPrint: {0}", Terminal.BeginPrint());
    Console.WriteLine("CutPaper: {0}", Terminal.CutPaper());
    Console.WriteLine("OpenCashDrawerEx: {0}", Terminal.OpenCashDrawer());
    Console.Out.Flush();
    Console.In.ReadToEnd();
    return 0;
  }
}
