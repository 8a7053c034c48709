#include "harness/quiet_configuration.h"

#include "support/default_configuration.h"

namespace kestrune::test {

std::string QuietConfiguration() {
  std::string text = DefaultText();
  for (const char* port : {">COM6</PortName>", ">USB</PortName>"})
    text.replace(text.find(port), std::char_traits<char>::length(port), ">none</PortName>");
  return text;
}

}  // namespace kestrune::test
