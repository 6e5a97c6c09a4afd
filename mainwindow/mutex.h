// Single-instance guard: a lock file named after the program's mutex.
#pragma once
#include <QString>

// Takes the lock. False when it is not taken: problem (when given) is then
// empty when another instance holds the lock, else it says why the lock file
// could not be made and what to do.
bool AcquireSingleInstance(const QString &name = QStringLiteral("KAVR3PRO.exe"), QString *problem = nullptr);
// Releases it (also done at process exit).
void ReleaseSingleInstance();
