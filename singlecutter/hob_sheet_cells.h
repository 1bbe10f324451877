// Cells of ホブ創成図 that the single-cutter paths read, and the fixed
// arguments of the conversion to the cutter's flank angle.
#pragma once

namespace vel::singlecutter::hob_sheet {

inline constexpr const char* kTeethCell = "C5";
inline constexpr const char* kModuleCell = "C6";
inline constexpr const char* kPressureAngleCell = "C7";
inline constexpr const char* kHelixAngleCell = "C8";
inline constexpr const char* kOutsideDiameterCell = "C13";
inline constexpr const char* kHobAddendumCell = "C19";
inline constexpr const char* kHobThicknessCell = "C20";
inline constexpr const char* kHobWholeDepthCell = "C21";
inline constexpr const char* kHobTipRadiusCell = "C22";

// convertToPressureAngle takes the module and the helix angle of the
// converted gear with these fixed shift and tooth-count arguments.
inline constexpr double kConversionShift = 0;
inline constexpr double kConversionTeeth = 30;

}  // namespace vel::singlecutter::hob_sheet
