#include "settings/run_settings.hpp"

namespace tally {

ColourSchemeRecord ColourScheme = kColourValues;
bool QuietMode = false;
bool MousePresent = false;

}  // namespace tally
