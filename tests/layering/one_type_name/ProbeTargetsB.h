// The same type name as in ProbeTargetsA.h, with other members.
#pragma once
#include <QString>

struct TProbeTargets {
    QString text;
};

// Types of the same name in different namespaces are different types.
namespace probe {
struct TProbeTargets {
    QString other;
};
} // namespace probe
