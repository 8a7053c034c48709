// The printer's character tables as the C# example encodes text
// (Kestrune.CodePages), in code_page_dump.cpp's form.
using System;
using System.Text;
using Kestrune;

static class CodePageDump {
  static void Main() {
    var text = new StringBuilder();
    for (int c = 0; c < 0x10000; ++c)
      if (c < 0xD800 || c > 0xDFFF) text.Append((char)c);
    text.Append(char.ConvertFromUtf32(0x1F600));
    var output = new StringBuilder();
    foreach (CodePage page in new[] { CodePage.PC437, CodePage.PC858 }) {
      output.Append(page).Append(" decode");
      for (int b = 0; b < 256; ++b)
        output.Append(' ').Append(((int)CodePages.CharacterOf(page, (byte)b)).ToString("X4"));
      output.Append('\n').Append(page).Append(" encode ");
      int missing;
      foreach (byte b in CodePages.Encode(text.ToString(), page, out missing))
        output.Append(b.ToString("X2"));
      output.Append('\n');
    }
    Console.Out.Write(output.ToString());
  }
}
