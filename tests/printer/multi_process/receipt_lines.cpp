#include "multi_process/receipt_lines.h"

#include <cstdio>

namespace kestrune::test {

std::string ReceiptLine(const LineTag& tag, std::size_t width) {
  char head[64];
  std::snprintf(head, sizeof head, "%s r%d l%d ", tag.tag.c_str(), tag.receipt, tag.line);
  std::string text = head;
  if (text.size() < width) text.append(width - text.size(), '.');
  return text;
}

bool ParseReceiptLine(const std::string& text, LineTag* tag) {
  char name[32];
  int receipt = 0;
  int line = 0;
  int used = 0;
  if (std::sscanf(text.c_str(), "%31s r%d l%d %n", name, &receipt, &line, &used) != 3 || used == 0)
    return false;
  // The rest is padding only: a line merged with another one is no line.
  if (text.find_first_not_of('.', static_cast<std::size_t>(used)) != std::string::npos)
    return false;
  *tag = LineTag{name, receipt, line};
  return true;
}

std::vector<std::string> DecodedTexts(const std::vector<std::string>& decoded) {
  std::vector<std::string> texts;
  const std::string prefix = "text \"";
  for (const auto& command : decoded) {
    if (command.rfind(prefix, 0) != 0 || command.size() < prefix.size() + 1) continue;
    texts.push_back(command.substr(prefix.size(), command.size() - prefix.size() - 1));
  }
  return texts;
}

}  // namespace kestrune::test
