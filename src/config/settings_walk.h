#pragma once
// Takes the 26 setting texts out of a parsed configuration document.
#include <pugixml.hpp>

#include "config/settings.h"

namespace kestrune::config {

// Every setting is assigned, found or not: a missing element repeats the text
// of the element found before it in its group (empty when there is none).
SettingValues ReadSettingValues(const pugi::xml_document& document);

}  // namespace kestrune::config
