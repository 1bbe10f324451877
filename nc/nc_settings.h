// Reading the NC settings, the path table and the profile and bias
// corrections into the NC module state (nc/nc_state.h).
#pragma once

#include <string>

#include "nc/nc_number_text.h"
#include "nc/nc_state.h"

namespace vel::nc {

// Creates the module arrays (the fixed arrays cleared, the correction arrays
// empty); run once when the library binds.
void initNcModuleArrays();

// Selects 調整&NCプログラム出力, reads the NC settings from it, the path
// names, call words and macro-variable names from 設定, and the path table
// and semi-top switch from ｼﾝｸﾞﾙｶｯﾀｰ創成図. Leaves 調整&NCプログラム出力 active.
void readNcSettings();

// Two questions; sets profileBiasCorrectionOn only after two Yes answers.
// A No to the second ends the run.
void confirmProfileBiasCorrection();

// Sizes the correction arrays to 0..pointCount and reads H6:I(pointCount+5)
// of 歯形&ﾊﾞｲｱｽ修正 (micrometres).
void readProfileBiasCorrections();

// ---- pure parts ---------------------------------------------------------------

// A subprogram number made a call word: every capital "O" becomes "P".
std::string callWordOf(const std::string& cellText);

}  // namespace vel::nc
