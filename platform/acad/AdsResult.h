// Result codes of the host's editor and alert functions.
#pragma once

namespace acad {

inline constexpr int RTNONE = 5000;
inline constexpr int RTNORM = 5100;
inline constexpr int RTERROR = -5001;
inline constexpr int RTCAN = -5002;
inline constexpr int RTREJ = -5003;
inline constexpr int RTKWORD = -5005;

}  // namespace acad
