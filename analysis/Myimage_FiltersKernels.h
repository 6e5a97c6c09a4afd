// Row kernels of the filters (Myimage_Filters.cpp) built for a wider
// instruction set in a unit of their own; each caller asks cpu::Has first.
#pragma once
#include "CpuLevel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace filterkernel {

#if defined(KAVR_CPU_X86)
// SplitMean3x3 of bytes p .. end - 1 of a row (every byte's neighbours three
// bytes to either side in rows[0..2] lie inside the rows), sixteen at a
// time; returns the first byte it left. level: per channel; AVX2 only.
size_t SplitMeanRowAvx2(const uint8_t *const rows[3], uint8_t *d, size_t p, size_t end, const int level[3],
                        int minCount);
#endif

} // namespace filterkernel
