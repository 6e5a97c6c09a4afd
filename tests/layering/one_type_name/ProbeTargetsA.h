// A type that ProbeTargetsB.h defines again: the check must refuse the pair.
#pragma once

struct TProbeTargets {
    int count = 0;
};
