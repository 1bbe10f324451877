// The main NC program in column B of NCﾌﾟﾛｸﾞﾗﾑ and the create command that
// writes all three programs.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "nc/nc_state.h"

namespace vel::nc {

// Clears the program area, reads the settings, loads every path and checks
// the program numbers, then writes the main, G100 and G65 programs and
// brings NCﾌﾟﾛｸﾞﾗﾑ to the front. A refusal ends the run before the first
// line, with the program area empty.
// Path 1 is always written without the profile and bias correction.
void createNcPrograms();

// Writes column B from the module state; needs readNcSettings first and the
// sheet unprotected, and checks neither. Every path is loaded before the
// first line, so a refused path leaves the column as it was.
void writeMainNcProgram();

// The fixed header of the main program, rows 3 to 33, as (row, text).
std::vector<std::pair<int, std::string>> mainProgramHeader(const NcState& st);

// The five lines that open a section (rows R+1 to R+5): the block number,
// the process counter, the title, the spindle speed and the feed.
std::vector<std::string> sectionOpening(const NcState& st, int counter, const std::string& title,
                                        double spindleSpeed, double feed);

}  // namespace vel::nc
