// Single-instance guard: a lock file named after the program's mutex.
#pragma once
#include <QString>

// Takes the lock. False when it is not taken: problem (when given) is then
// empty when another instance holds the lock, else it says why the lock file
// could not be made and what to do. A lock another instance holds is tried
// again for a moment (that instance may have begun to end), and for as long
// as that instance says it is ending, up to SingleInstanceEndingWaitMs.
bool AcquireSingleInstance(const QString &name = QStringLiteral("KAVR3PRO.exe"), QString *problem = nullptr);
// Releases it (also done at process exit).
void ReleaseSingleInstance();
// The instance holding the lock has begun to end: a start meanwhile waits for
// the lock instead of saying that the program is running. Nothing when this
// process holds no lock.
void MarkSingleInstanceEnding();
// How long a start tries a lock held by a running instance; and how long at
// most it waits for an instance that has said it is ending.
inline constexpr int SingleInstanceGraceMs = 1000;
inline constexpr int SingleInstanceEndingWaitMs = 30000;
