#include "escpos/command_length.h"

#include "escpos/overloaded.h"

namespace kestrune::escpos {
namespace {

size_t CutLength(const Cut& cut) {
  switch (cut.form) {
    case CutForm::EscM:
      return 2;  // ESC m
    case CutForm::Full:
    case CutForm::Partial:
      return 3;  // GS V m
    case CutForm::FullAfterFeed:
    case CutForm::PartialAfterFeed:
      return 4;  // GS V m n
  }
  return 2;
}

}  // namespace

size_t EncodedLength(const Command& command) {
  return std::visit(Overloaded{
                        [](const Initialize&) -> size_t { return 2; },
                        [](const CharacterSize&) -> size_t { return 3; },
                        [](const Text& t) { return t.bytes.size(); },
                        [](const LineFeed&) -> size_t { return 1; },
                        [](const CarriageReturn&) -> size_t { return 1; },
                        [](const Cut& c) { return CutLength(c); },
                        [](const DrawerPulse&) -> size_t { return 5; },
                        [](const PaperWidth&) -> size_t { return 4; },
                        [](const CodeTable&) -> size_t { return 3; },
                        [](const StatusRequest&) -> size_t { return 3; },
                        [](const RasterImage& r) { return 8 + r.bits.size(); },
                        [](const Known& k) { return k.bytes.size(); },
                        [](const Unknown& u) { return u.bytes.size(); },
                    },
                    command);
}

}  // namespace kestrune::escpos
