// Writes the configuration document the library writes beside itself when it
// finds none, so that the packages can carry it as an example from one source.
#include <fstream>
#include <iostream>

#include "config/default_document.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_default_configuration FILE\n";
    return 2;
  }
  const std::string_view document = kestrune::config::DefaultDocument();
  std::ofstream file(argv[1], std::ios::binary);
  file.write(document.data(), static_cast<std::streamsize>(document.size()));
  file.close();
  if (!file) {
    std::cerr << "write_default_configuration: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
