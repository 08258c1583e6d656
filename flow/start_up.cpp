#include "flow/start_up.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "console/console_operations.hpp"
#include "console/mouse_services.hpp"
#include "settings/run_settings.hpp"

namespace tally {

ScreenImage StartupImage{};
ScreenImage GameImage{};

void StartUp() {
  StartupImage = ScreenImage{};
  GameImage = ScreenImage{};
  SaveRectangle(1, 1, 25, 80, StartupImage.data());
  SeedRandom();
  std::string tail = CommandTail();
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  QuietMode = tail.find("/Q") != std::string::npos;
  const bool monochrome = tail.find("/M") != std::string::npos ||
                          ReadBiosByte(MachineDevice::kCrtPortOffset) == 0xB4;
  ColourScheme = monochrome ? kMonochromeValues : kColourValues;
  MousePresent = ResetMouse() != 0;
}

}  // namespace tally
