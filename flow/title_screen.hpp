#pragma once

#include "console/console.hpp"
#include "settings/run_settings.hpp"

namespace tally {

enum class MenuChoice { kInstructions, kAmerican, kEnglish };

void DrawTitleScreen(TextScreen& console, const ColourSchemeRecord& colours);
MenuChoice TitleMenu(Console& console, const RunSettings& settings);
void ShowInstructions(Console& console, const ColourSchemeRecord& colours);

}  // namespace tally
