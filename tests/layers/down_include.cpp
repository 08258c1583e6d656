// Compiled as the high scores are: a header of the console services below.
#include "console/message_line.hpp"

int LayerProbeDown() { return tally::kMessageLine; }
