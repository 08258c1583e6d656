// A screen as text for a failure message: each row between bars.
#pragma once

#include <string>
#include <vector>

namespace tally::testing {

// "\n<title>:\n|row 1|\n|row 2|\n..."
std::string ScreenDump(const std::vector<std::string>& rows, const std::string& title = "the pane");

}  // namespace tally::testing
