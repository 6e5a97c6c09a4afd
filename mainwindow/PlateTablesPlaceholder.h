// placeholder until plates lands: the per-page mirror and flip of the camera
// (only the Dot Shape image is neither mirrored nor flipped).
#pragma once

inline constexpr bool PageMirror[10] = {true, true, false, true, true, true, true, true, true, true};
inline constexpr bool PageFlip[10] = {true, true, false, true, true, true, true, true, true, true};
