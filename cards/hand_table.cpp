#include "cards/points_table.hpp"

namespace tally {

const NumberedArray<HandTableRow, 11> kHandTable = {{{
    {""},
    {"  Royal Flush  "},
    {"Straight Flush "},
    {"Four Of A Kind "},
    {"  Full House   "},
    {"     Flush     "},
    {"   Straight    "},
    {"Three Of A Kind"},
    {"   Two Pairs   "},
    {"   One Pair    "},
    {"    Nothing    "},
}}};

}  // namespace tally
