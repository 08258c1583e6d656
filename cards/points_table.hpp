// The hand table: the names of the hands by hand category, the same under
// every points system, and the points table a system gives them.
#pragma once

#include <array>

#include "cards/numbered_array.hpp"

namespace tally {

struct HandTableRow {
  const char* name;  // 15 characters
};

// Rows 1..10 by hand category; [0] unused.
extern const NumberedArray<HandTableRow, 11> kHandTable;

// Points by hand category 1..10 (RoyalFlush .. Nothing); [0] is always 0.
using PointsTable = NumberedArray<int, 11>;

}  // namespace tally
