#pragma once

#include "cards/hand_evaluation.hpp"

namespace tally {

// The work array of the game's hand evaluations: after the scoring it holds
// the sorted ranks of the last line scored. PlayGame clears it.
extern RankArray SortedRanks;

// Scores the full table's rows and then its columns in the Scoring box and
// yields the total.
int ComputeScores();
void DrawPositionList();
// Writes one hand's line on the screen row and returns the running total
// with its points added.
int ShowHandScore(int screen_row, int category, int running_total);

}  // namespace tally
