// Queues its arguments as one receipt through the C# example's Terminal and
// stays until its input ends: PrintLines.exe [--code-page NAME] LINE...
using System;
using Kestrune;

static class PrintLines {
  static int Main(string[] arguments) {
    int first = 0;
    if (arguments.Length > 1 && arguments[0] == "--code-page") {
      Terminal.CodePage = CodePages.Parse(arguments[1]);
      first = 2;
    }
    for (int i = first; i < arguments.Length; ++i) {
      int missing;
      Terminal.PrinterText(arguments[i], out missing);
      if (missing > 0) Console.WriteLine("no code in {0}: {1}", Terminal.CodePage, missing);
      Result result = Terminal.PrintText(arguments[i], 0);
      if (result != Result.HS_OK) {
        Console.WriteLine("PrintText: {0}", result);
        return 1;
      }
    }
    Console.WriteLine("BeginPrint: {0}", Terminal.BeginPrint());
    Console.Out.Flush();
    Console.In.ReadToEnd();
    return 0;
  }
}
