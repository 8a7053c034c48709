#include "harness/quiet_configuration.h"

#include <initializer_list>

#include "support/default_configuration.h"

namespace kestrune::test {

namespace {

std::string WithPortsNone(std::initializer_list<const char*> ports) {
  std::string text = DefaultText();
  for (const char* port : ports)
    text.replace(text.find(port), std::char_traits<char>::length(port), ">none</PortName>");
  return text;
}

}  // namespace

std::string QuietConfiguration() {
  return WithPortsNone({">COM6</PortName>", ">USB</PortName>"});
}

std::string ScaleOnlyConfiguration() {
  return WithPortsNone({">USB</PortName>"});
}

}  // namespace kestrune::test
