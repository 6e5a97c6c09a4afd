/*
 * Holds the measuring window's host in one file-local pointer, null until a window installs one.
 */
#include "MeasureHost.h"

namespace {
TMeasureHost *installed = nullptr;
}

// Returns whatever was installed last, so callers must check for null before each use.
TMeasureHost *MeasureHost() { return installed; }

void SetMeasureHost(TMeasureHost *host) { installed = host; }

// Without a host this yields an empty path rather than failing.
QString HostIniFile() { return installed ? installed->IniFile() : QString(); }
