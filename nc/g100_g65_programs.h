// The G100 and G65 programs of NCﾌﾟﾛｸﾞﾗﾑ: column D sets three macro
// variables and calls G100 with the machining parameters, column F sets the
// coolant variable and calls macro program 9000. Both are built from the NC
// module state (nc/nc_state.h) that readNcSettings filled; neither reads a cell.
//
// Units as in the state: lengths in mm, angles in degrees, spindle speed in
// 1/min. Number words are either plain decimal texts (never an exponent) or
// fixed patterns ("0", "0.000").
#pragma once

#include <string>
#include <vector>

#include "nc/nc_state.h"

namespace vel::nc {

// Lines of the G100 program from row 3 downward (pure; fails when F4, F5 or
// F6 carries no usable O-number).
std::vector<std::string> g100ProgramLines(const NcState& state);

// Lines of the G65 program from row 3 downward (pure).
std::vector<std::string> g65ProgramLines(const NcState& state);

// Refuses the run, naming the cells, when F4, F5 or F6 gives no O-number
// that the G100 block's J, Q and T words can carry.
void requireUsableProgramNumbers(const NcSettings& settings);

// Write the programs into columns D and F of NCﾌﾟﾛｸﾞﾗﾑ from row 3. The sheet
// must be unprotected. writeG100Program's row counter is the main program's
// process counter (NcState::processCounter): it is left at the row of the
// "#627=" line (4, or 5 after a "#130=" line). writeG100Program refuses
// unusable program numbers before it writes.
void writeG100Program();
void writeG65Program();

}  // namespace vel::nc
