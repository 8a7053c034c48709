// kestrune-receipt: the picture of a raw ESC/POS byte file, or a session
// folder's page made again.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "escpos/decoder.h"
#include "receipt/png_file.h"
#include "receipt/receipt_renderer.h"
#include "receipt/session_page.h"

namespace {

constexpr char kUsage[] =
    "usage: kestrune-receipt [--model CODE] [--paper 80|58] [--code-page NAME]\n"
    "                        [--font FILE] IN.bin OUT.png\n"
    "       kestrune-receipt --page DIR\n"
    "Renders the bytes a receipt printer received (IN.bin) as the picture of the\n"
    "paper (OUT.png): cuts as torn edges, drawer pulses and what is not drawn\n"
    "as notes beside the paper; OUT.txt beside it is the receipt's text as printed,\n"
    "with its barcodes, pictures, cuts and drawer pulses on lines of their own.\n"
    "--model picks the character grid (default\n"
    "KC1), --paper the paper width in mm (default 80; a paper-width command in the\n"
    "bytes wins), --code-page the printer's character table: PC437 (the default),\n"
    "PC850, PC852, PC858, PC866 or WPC1252 (ESC t in the bytes selects another).\n"
    "--page rewrites the session page DIR/index.html from the folder.\n";

struct Arguments {
  std::string model = "KC1";
  unsigned millimetres = 80;
  kestrune::escpos::CodePage table = kestrune::escpos::CodePage::kPc437;
  std::string font = kestrune::receipt::DefaultFontPath();
  std::string page;
  std::string input;
  std::string output;
};

bool Parse(int argc, char** argv, Arguments* arguments, std::string* error) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string_view option = argv[i];
    bool takesValue = option == "--model" || option == "--paper" || option == "--font" ||
                      option == "--page" || option == "--code-page";
    if (!takesValue) {
      if (option.rfind("--", 0) == 0) {
        *error = "unknown option " + std::string(option);
        return false;
      }
      files.emplace_back(option);
      continue;
    }
    if (i + 1 >= argc) {
      *error = "missing value for " + std::string(option);
      return false;
    }
    std::string value = argv[++i];
    if (option == "--model") arguments->model = value;
    if (option == "--font") arguments->font = value;
    if (option == "--page") arguments->page = value;
    if (option == "--code-page") {
      auto table = kestrune::escpos::CodePageNamed(value);
      if (!table) {
        *error = "code page is " + kestrune::escpos::CodePageList() + ", not " + value;
        return false;
      }
      arguments->table = *table;
    }
    if (option == "--paper") {
      if (value != "80" && value != "58") {
        *error = "paper width is 80 or 58, not " + value;
        return false;
      }
      arguments->millimetres = static_cast<unsigned>(std::stoul(value));
    }
  }
  if (!arguments->page.empty() && files.empty()) return true;
  if (files.size() != 2 || !arguments->page.empty()) {
    *error = "give an input and an output file, or --page DIR alone";
    return false;
  }
  arguments->input = files[0];
  arguments->output = files[1];
  return true;
}

int Render(const Arguments& arguments) {
  using namespace kestrune::receipt;
  std::ifstream file(arguments.input, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "kestrune-receipt: cannot read %s\n", arguments.input.c_str());
    return 1;
  }
  std::ostringstream bytes;
  bytes << file.rdbuf();
  std::string error;
  auto renderer = ReceiptRenderer::Open(arguments.font, &error);
  if (renderer) {
    auto commands = kestrune::escpos::DecodeAll(bytes.str());
    unsigned width = PaperWidthAfter(commands, arguments.millimetres);
    Layout layout = LayOut(commands, GeometryFor(arguments.model, width), arguments.table);
    Canvas picture = renderer->render(layout);
    std::string transcript = TranscriptPath(arguments.output);
    if (WritePng(picture, arguments.output, &error)) {
      std::ofstream out(transcript, std::ios::binary);
      out << TranscriptText(layout);
      if (out.flush()) return 0;
      error = "cannot write " + transcript;
    }
  }
  std::fprintf(stderr, "kestrune-receipt: %s\n", error.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  std::string error;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  if (!Parse(argc, argv, &arguments, &error)) {
    std::fprintf(stderr, "kestrune-receipt: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (arguments.page.empty()) return Render(arguments);
  if (kestrune::receipt::WriteSessionPage(arguments.page, &error)) return 0;
  std::fprintf(stderr, "kestrune-receipt: %s\n", error.c_str());
  return 1;
}
