// The texts that say how a tooth thickness is given (ThicknessInputKind),
// compared exactly and case-sensitively.
#pragma once

namespace vel::gear::thickness_kind {

inline constexpr const char* kNormalShift = "歯直転位係数";      // normal profile-shift coefficient xn
inline constexpr const char* kTransverseShift = "軸直転位係数";  // transverse coefficient xt = xn*cos b
inline constexpr const char* kOverBall = "OBD";                  // over-ball diameter; parameter: ball dp
inline constexpr const char* kSpan = "ﾏﾀｷﾞ歯厚";                 // span measurement; parameter: teeth k
inline constexpr const char* kCircular = "ﾋﾟｯﾁ円上円弧歯厚";      // circular thickness on the pitch circle

}  // namespace vel::gear::thickness_kind
