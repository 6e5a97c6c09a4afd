// The same type name as in ProbeTargetsA.h, with other members.
#pragma once

struct TProbeTargets {
    const char *text = nullptr;
};
