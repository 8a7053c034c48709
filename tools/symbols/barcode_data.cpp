#include "symbols/barcode_data.h"

#include <algorithm>
#include <string_view>

namespace kestrune::symbols {
namespace {

std::nullopt_t Refuse(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return std::nullopt;
}

bool AllDigits(std::string_view data) {
  return std::all_of(data.begin(), data.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool AllIn(std::string_view data, std::string_view allowed) {
  return std::all_of(data.begin(), data.end(),
                     [&](char c) { return allowed.find(c) != std::string_view::npos; });
}

bool Digits(std::string_view name, std::string_view data, std::initializer_list<size_t> counts,
            std::string* why) {
  if (!AllDigits(data)) {
    Refuse(why, std::string(name) + " carries digits only");
    return false;
  }
  if (std::find(counts.begin(), counts.end(), data.size()) == counts.end()) {
    Refuse(why, std::string(name) + " does not take " + std::to_string(data.size()) + " digits");
    return false;
  }
  return true;
}

std::optional<std::string> UpcE(const std::string& data, std::string* why) {
  if (!Digits("UPC-E", data, {6, 7, 8, 11, 12}, why)) return std::nullopt;
  if (data.size() == 6) return "0" + data;
  if (data[0] != '0') return Refuse(why, "UPC-E takes number system 0 only");
  if (data.size() <= 8) return data;
  auto compressed = UpcEFromUpcA(data);
  if (!compressed) Refuse(why, "UPC-A number " + data + " has no UPC-E form");
  return compressed;
}

std::optional<std::string> Code39(const std::string& data, std::string* why) {
  std::string_view body = data;
  // A printer takes the start and stop character '*' when the data brings them.
  if (body.size() >= 2 && body.front() == '*' && body.back() == '*')
    body = body.substr(1, body.size() - 2);
  if (body.empty()) return Refuse(why, "CODE39 without characters");
  if (!AllIn(body, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%+-./"))
    return Refuse(why, "CODE39 carries 0-9, A-Z, space and $%+-./ only");
  return std::string(body);
}

std::optional<std::string> Codabar(const std::string& data, std::string* why) {
  std::string upper = data;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](char c) { return c >= 'a' && c <= 'd' ? char(c - 'a' + 'A') : c; });
  auto start_stop = [](char c) { return c >= 'A' && c <= 'D'; };
  if (upper.size() < 3 || !start_stop(upper.front()) || !start_stop(upper.back()))
    return Refuse(why, "CODABAR needs its start and stop characters A-D around the data");
  if (!AllIn(std::string_view(upper).substr(1, upper.size() - 2), "0123456789$+-./:"))
    return Refuse(why, "CODABAR carries 0-9 and $+-./: between start and stop");
  return upper;
}

std::optional<std::string> Itf(const std::string& data, std::string* why) {
  if (!AllDigits(data) || data.empty()) return Refuse(why, "ITF carries digits only");
  if (data.size() % 2 != 0) return Refuse(why, "ITF takes an even number of digits");
  return data;
}

std::optional<std::string> Code93(const std::string& data, std::string* why) {
  if (data.empty()) return Refuse(why, "CODE93 without characters");
  if (!std::all_of(data.begin(), data.end(), [](char c) { return (unsigned char)c < 0x80; }))
    return Refuse(why, "CODE93 carries bytes 0x00-0x7F only");
  return data;
}

// The check digit of a UPC or EAN number: the digits weighed 3 and 1 in turn
// from the right.
char GtinCheckDigit(const std::string& digits) {
  int sum = 0;
  for (size_t i = 0; i < digits.size(); ++i)
    sum += (digits[digits.size() - 1 - i] - '0') * (i % 2 == 0 ? 3 : 1);
  return char('0' + (10 - sum % 10) % 10);
}

// The byte range of a CODE128 code set, or how code set C takes a pair of digits.
bool InCodeSet(char set, unsigned char byte) {
  if (set == 'A') return byte <= 0x5F;
  if (set == 'B') return byte >= 0x20 && byte <= 0x7F;
  return byte <= 99;
}

void AppendInSet(char set, unsigned char byte, std::string* out) {
  if (set != 'C') {
    out->push_back(char(byte));
    return;
  }
  out->push_back(char('0' + byte / 10));
  out->push_back(char('0' + byte % 10));
}

}  // namespace

std::optional<std::string> BarcodeInput(SymbolKind kind, const std::string& data,
                                        std::string* why) {
  switch (kind) {
    case SymbolKind::kUpcA:
      if (!Digits("UPC-A", data, {11, 12}, why)) return std::nullopt;
      return data;
    case SymbolKind::kUpcE:
      return UpcE(data, why);
    case SymbolKind::kEan13:
      if (!Digits("EAN-13", data, {12, 13}, why)) return std::nullopt;
      return data;
    case SymbolKind::kEan8:
      if (!Digits("EAN-8", data, {7, 8}, why)) return std::nullopt;
      // libzint takes an EAN-8 number without its check digit only.
      if (data.size() == 8 && data[7] != GtinCheckDigit(data.substr(0, 7)))
        return Refuse(why, "EAN-8 check digit " + data.substr(7) + " is not " +
                               GtinCheckDigit(data.substr(0, 7)));
      return data.substr(0, 7);
    case SymbolKind::kCode39:
      return Code39(data, why);
    case SymbolKind::kItf:
      return Itf(data, why);
    case SymbolKind::kCodabar:
      return Codabar(data, why);
    case SymbolKind::kCode93:
      return Code93(data, why);
    case SymbolKind::kCode128:
      return Code128Characters(data, why);
    default:
      return Refuse(why, "not a barcode");
  }
}

std::optional<std::string> Code128Characters(const std::string& data, std::string* why) {
  if (data.size() < 2 || data[0] != '{' || data[1] < 'A' || data[1] > 'C')
    return Refuse(why, "CODE128 data begins with a code set: {A, {B or {C");
  std::string out;
  char set = data[1];
  for (size_t i = 2; i < data.size(); ++i) {
    unsigned char byte = data[i];
    if (byte != '{') {
      if (!InCodeSet(set, byte))
        return Refuse(
            why, std::string("CODE128 code set ") + set + " has no byte " + std::to_string(byte));
      AppendInSet(set, byte, &out);
      continue;
    }
    if (++i == data.size()) return Refuse(why, "CODE128 data ends inside a prefix");
    char code = data[i];
    if (code >= 'A' && code <= 'C') {
      set = code;
    } else if (code == '{' && set == 'B') {
      out.push_back('{');
    } else if (code == 'S' && set != 'C' && i + 1 < data.size()) {
      // One character of the other of the sets A and B.
      char other = set == 'A' ? 'B' : 'A';
      unsigned char shifted = data[++i];
      if (!InCodeSet(other, shifted))
        return Refuse(why, "CODE128 shift to a byte its code set has not");
      out.push_back(char(shifted));
    } else if (code >= '1' && code <= '4') {
      return Refuse(why, "CODE128 function characters FNC1-FNC4 are not drawn");
    } else {
      return Refuse(why, std::string("CODE128 has no prefix {") + code + " in code set " + set);
    }
  }
  if (out.empty()) return Refuse(why, "CODE128 without characters");
  return out;
}

std::optional<std::string> UpcEFromUpcA(const std::string& digits) {
  if ((digits.size() != 11 && digits.size() != 12) || digits[0] != '0') return std::nullopt;
  std::string_view maker = std::string_view(digits).substr(1, 5);
  std::string_view item = std::string_view(digits).substr(6, 5);
  std::string e;
  if (maker.substr(3) == "00" && maker[2] <= '2' && item.substr(0, 2) == "00")
    e = std::string(maker.substr(0, 2)) + std::string(item.substr(2)) + maker[2];
  else if (maker.substr(3) == "00" && item.substr(0, 3) == "000")
    e = std::string(maker.substr(0, 3)) + std::string(item.substr(3)) + "3";
  else if (maker[4] == '0' && item.substr(0, 4) == "0000")
    e = std::string(maker.substr(0, 4)) + item[4] + "4";
  else if (maker[4] != '0' && item.substr(0, 4) == "0000" && item[4] >= '5')
    e = std::string(maker) + item[4];
  else
    return std::nullopt;
  std::string out = "0" + e;
  if (digits.size() == 12) out += digits[11];
  return out;
}

}  // namespace kestrune::symbols
