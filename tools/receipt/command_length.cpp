#include "receipt/command_length.h"

namespace kestrune::receipt {
namespace {

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

size_t CutLength(const escpos::Cut& cut) {
  switch (cut.form) {
    case escpos::CutForm::EscM:
      return 2;  // ESC m
    case escpos::CutForm::Full:
    case escpos::CutForm::Partial:
      return 3;  // GS V m
    case escpos::CutForm::FullAfterFeed:
    case escpos::CutForm::PartialAfterFeed:
      return 4;  // GS V m n
  }
  return 2;
}

}  // namespace

size_t EncodedLength(const escpos::Command& command) {
  return std::visit(Overloaded{
                        [](const escpos::Initialize&) -> size_t { return 2; },
                        [](const escpos::CharacterSize&) -> size_t { return 3; },
                        [](const escpos::Text& t) { return t.bytes.size(); },
                        [](const escpos::LineFeed&) -> size_t { return 1; },
                        [](const escpos::CarriageReturn&) -> size_t { return 1; },
                        [](const escpos::Cut& c) { return CutLength(c); },
                        [](const escpos::DrawerPulse&) -> size_t { return 5; },
                        [](const escpos::PaperWidth&) -> size_t { return 4; },
                        [](const escpos::CodeTable&) -> size_t { return 3; },
                        [](const escpos::StatusRequest&) -> size_t { return 3; },
                        [](const escpos::RasterImage& r) { return 8 + r.bits.size(); },
                        [](const escpos::Unknown& u) { return u.bytes.size(); },
                    },
                    command);
}

}  // namespace kestrune::receipt
