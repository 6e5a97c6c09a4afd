// placeholder until the driver list lands: the video driver's name that the
// calibration entry hands to the driver list. The merge deletes this file
// and its includes.
#pragma once
#include <QString>

namespace qrload_pending {
inline QString VideoDriverName;
} // namespace qrload_pending
using namespace qrload_pending;
