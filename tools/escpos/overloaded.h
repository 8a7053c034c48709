#pragma once
// One visitor from several lambdas, for std::visit over a decoded command.

namespace kestrune::escpos {

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace kestrune::escpos
