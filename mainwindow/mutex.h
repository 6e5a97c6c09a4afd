// Single-instance guard: a lock file named after the program's mutex.
#pragma once
#include <QString>

// Takes the lock. False when another instance holds it.
bool AcquireSingleInstance(const QString &name = QStringLiteral("KAVR3PRO.exe"));
// Releases it (also done at process exit).
void ReleaseSingleInstance();
